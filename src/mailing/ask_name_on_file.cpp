// The question of the name form when the key of the name typed is held by an entry of
// another name: two customers whose names share the key's letters ("Jim Q Smithson"
// typed, "John Q Smithers" on file). The pop-up names the customer on file by name and
// city only, the least that tells the clerk whether it is this customer, and offers the
// three ways on; the highlight starts on the one that writes nothing.
#include <cctype>
#include <string>

#include "data/context.h"
#include "mailing/mailing.h"
#include "output/popup_frame.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "runtime/keys.h"
#include "runtime/wrap_lines.h"

namespace rs {

namespace {

// A name as the report prints it: first name, initial, last name, blanks between.
std::string name_line(const MaiRecord& m) {
    std::string line = m.FIRST_NAME.clip();
    if (!m.INITIAL.blank()) line += (line.empty() ? "" : " ") + m.INITIAL.clip();
    if (!m.LAST_NAME.blank()) line += (line.empty() ? "" : " ") + m.LAST_NAME.clip();
    return line;
}

// A text field without its outer blanks, in capitals, for comparing names.
std::string plain(std::string_view text) {
    const std::size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const std::size_t e = text.find_last_not_of(' ');
    std::string out(text.substr(b, e - b + 1));
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

constexpr const char* kKeepTyped = "Keep the name typed, for this report only";
constexpr const char* kUseOnFile = "Use the entry on file";
constexpr const char* kAddAnother = "Add as another customer";

NameOnFile::Choice chosen(const Str<45>& choice) {
    if (choice == kUseOnFile) return NameOnFile::UseOnFile;
    if (choice == kAddAnother) return NameOnFile::AddAnother;
    return NameOnFile::KeepTyped;
}

}  // namespace

bool same_name(const MaiRecord& a, const MaiRecord& b) {
    return plain(a.FIRST_NAME.str()) == plain(b.FIRST_NAME.str()) && plain(a.INITIAL.str()) == plain(b.INITIAL.str()) &&
           plain(a.LAST_NAME.str()) == plain(b.LAST_NAME.str());
}

NameOnFile ask_name_on_file(Context& ctx, const MaiRecord& on_file) {
    // Over the worksheet's help box, above the name form: the customer on file in
    // words (rows 2 to 4), the three answers below (rows 5 to 7).
    Form form(ctx.rt, {4, 8, 9, 66}, 0x4F, help::MAILING);
    declare_popup_frame(form, 8, 65);
    Str<45> choice(kKeepTyped);
    std::string who = "Another customer is on file as " + name_line(on_file);
    if (!on_file.CITY.blank()) who += ", " + on_file.CITY.clip();
    const std::vector<std::string> lines = wrap_lines(who, 61, 3);
    for (std::size_t i = 0; i < lines.size(); ++i)
        form.text(wrow(form, 2 + static_cast<int>(i)), wcol(form, 3), lines[i]);
    form.area({wrow(form, 5), wcol(form, 3), 3, 61}, 0x71);
    form.placeholder(wrow(form, 7), wcol(form, 63));
    form.menu(choice,
              {{wrow(form, 5), wcol(form, 4), kKeepTyped},
               {wrow(form, 6), wcol(form, 4), kUseOnFile},
               {wrow(form, 7), wcol(form, 4), kAddAnother}},
              0x1F, 59);
    form.placeholder(wrow(form, 7), wcol(form, 2));
    form.open();
    ctx.rt.screen.cursor_off();
    for (;;) {
        // A typed character is no answer to pick by its letter (an address typed on
        // must not choose the other customer's entry): it keeps the name typed and is
        // handed on, so that nothing typed is lost.
        form.reset_alerts();
        form.alert(key::Accept);
        form.alert(key::Reject);
        for (int c = 32; c <= 255; ++c) form.alert(c);
        const int field = form.accept();
        const int k = form.last_key();
        if (k == key::Reject) return {NameOnFile::Reject};
        if (key::is_char(k)) return {NameOnFile::KeepTyped, k};
        if (k == key::Accept) {
            form.take_all();
            return {chosen(choice)};
        }
        if (field == 1 && k == key::Esc) return {NameOnFile::Back};
        if (field == 2) return {chosen(choice)};
    }
}

}  // namespace rs

// The question of the name form when the key of the name typed is held by an entry of
// another name: two customers whose names share the key's letters ("John Q Smithers"
// typed, "John Q Smithson" on file). The pop-up names the entry on file by its name and
// city only, the least that tells the clerk whether it is this customer, and offers the
// two ways on; the highlight starts on the one that leaves the entry on file as it is.
#include <cctype>
#include <string>

#include "data/context.h"
#include "mailing/mailing.h"
#include "output/popup_frame.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "runtime/keys.h"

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

}  // namespace

bool same_name(const MaiRecord& a, const MaiRecord& b) {
    return plain(a.FIRST_NAME.str()) == plain(b.FIRST_NAME.str()) && plain(a.INITIAL.str()) == plain(b.INITIAL.str()) &&
           plain(a.LAST_NAME.str()) == plain(b.LAST_NAME.str());
}

NameOnFile ask_name_on_file(Context& ctx, const MaiRecord& on_file) {
    // Over the worksheet's help box, above the name form.
    Form form(ctx.rt, {4, 12, 9, 58}, 0x4F, help::MAILING);
    declare_popup_frame(form, 8, 57);
    Str<45> choice(kKeepTyped);
    form.area({wrow(form, 6), wcol(form, 3), 2, 53}, 0x71)
        .text(wrow(form, 1), wcol(form, 3), "Another name is on file under this key")
        .text(wrow(form, 3), wcol(form, 3), "On file: " + name_line(on_file))
        .text(wrow(form, 4), wcol(form, 12), on_file.CITY.clip());
    form.placeholder(wrow(form, 7), wcol(form, 55));
    form.menu(choice, {{wrow(form, 6), wcol(form, 4), kKeepTyped}, {wrow(form, 7), wcol(form, 4), kUseOnFile}}, 0x1F,
              51);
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
            return {choice == kUseOnFile ? NameOnFile::UseOnFile : NameOnFile::KeepTyped};
        }
        if (field == 1 && k == key::Esc) return {NameOnFile::Back};
        if (field == 2) return {choice == kUseOnFile ? NameOnFile::UseOnFile : NameOnFile::KeepTyped};
    }
}

}  // namespace rs

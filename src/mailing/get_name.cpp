// GET_NAME: the name and address form of the mailing list. Once the last name is
// entered the entry is looked up by the key built from the name: an entry on file
// fills the form (and will be rewritten), otherwise what was typed stays (and will be
// added). Passing the pause prompt sets NAME_GIVEN, so that the printed report carries
// the name; the end point writes the entry. A key already held by another entry sends
// input back to the first name; any other write error stops the program. Esc or the
// reject key before the end point write nothing.
#include <string>

#include "data/context.h"
#include "mailing/mailing.h"
#include "output/popup_frame.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "runtime/keys.h"

namespace rs {

namespace {

enum Field : int { Start = 1, FirstName = 2, LastName = 4, Prompt = 10, End = 11 };

void declare_name_form(Form& f, MaiRecord& mai) {
    auto R = [&](int r) { return wrow(f, r); };
    auto C = [&](int c) { return wcol(f, c); };
    declare_popup_frame(f, 11, 50);
    f.text(R(2), C(4), "First Name")
        .text(R(3), C(4), "Initial")
        .text(R(4), C(4), "Last Name")
        .text(R(5), C(4), "Address")
        .text(R(7), C(4), "City")
        .text(R(8), C(4), "State")
        .text(R(9), C(4), "Zip");
    EntryOptions text;
    text.attr = 0x71;  // blue on light grey
    EntryOptions capitals = text;
    capitals.upper = true;
    f.placeholder(R(9), C(7));                                           // 1
    f.entry(R(2), C(16), Picture::string(15), mai.FIRST_NAME, text);     // 2
    f.entry(R(3), C(16), Picture::string(1), mai.INITIAL, capitals);     // 3
    f.entry(R(4), C(16), Picture::string(25), mai.LAST_NAME, text);      // 4
    f.entry(R(5), C(16), Picture::string(25), mai.ADDRESS, text);        // 5
    f.entry(R(6), C(16), Picture::string(25), mai.ADDRESS2, text);       // 6
    f.entry(R(7), C(16), Picture::string(20), mai.CITY, text);           // 7
    f.entry(R(8), C(16), Picture::string(2), mai.STATE, capitals);       // 8
    f.entry(R(9), C(16), Picture::number("zzzzz"), mai.ZIP, text);       // 9
    f.pause(R(10), C(25), "Press Enter to Continue", 0x4E);              // 10
    f.placeholder(R(10), C(48));                                         // 11
}

}  // namespace

void GET_NAME(Context& ctx) {
    MaiRecord& mai = ctx.MAI;
    Form form(ctx.rt, {13, 26, 12, 51}, 0x4F, help::MAILING);
    declare_name_form(form, mai);
    ctx.NAME_GIVEN = 0;
    ctx.MAILLIST.clear();
    form.open();
    ctx.rt.screen.cursor_off();
    for (;;) {
        const int field = form.accept_screen();
        if (field == 0) return;
        const int k = form.last_key();
        switch (field) {
            case Start:
                if (k == key::Esc) return;
                break;
            case LastName:
                // An entry on file replaces what was typed; otherwise the typed name stays.
                mai.MAIL_KEY = mail_key(mai);
                ctx.ACTION = ctx.MAILLIST.get(key::MAI_KEY1) ? 2 : 1;
                form.draw();
                break;
            case Prompt:
                if (k != key::Enter && k != key::Accept && k != key::None) {
                    ctx.rt.bell();
                    form.select(Prompt);
                }
                ctx.NAME_GIVEN = 1;
                break;
            case End: {
                // An entry without a last name is not kept: it would head the report
                // with a blank name and share its key with every other blank form.
                if (mai.LAST_NAME.blank()) {
                    ctx.NAME_GIVEN = 0;
                    ctx.rt.bell();
                    ctx.rt.screen.put_text(wrow(form, 10), wcol(form, 3), "A last name is needed", 0x4E);
                    form.select(LastName);
                    break;
                }
                const bool adding = ctx.ACTION != 2;
                if (adding ? ctx.MAILLIST.add() : ctx.MAILLIST.change()) {
                    ctx.ACTION = 0;
                    return;
                }
                if (ctx.MAILLIST.error_code() == ferr::Duplicate) {
                    form.select(FirstName);
                    break;
                }
                ctx.rt.stop("Error: " + ctx.MAILLIST.error_text() + " " +
                            (adding ? "Adding to MAILLIST" : "Changing MAILLIST"));
            }
        }
    }
}

}  // namespace rs

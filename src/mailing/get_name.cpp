// GET_NAME: the name and address form of the mailing list. Once the last name is
// entered the entry is looked up by the key built from the name: an entry on file
// fills the form (and will be rewritten), otherwise what was typed stays (and will be
// added). An entry under the same key that holds another name is another customer's:
// the form asks whether it is this customer's after all, or a customer to add under a
// numbered key of their own (found there again next time), or a name to keep for this
// report without writing anything (ask_name_on_file). Passing the pause
// prompt sets NAME_GIVEN, so that the printed report carries the name; the end point
// writes the entry. A key already held by another entry sends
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
    // The ZIP with its leading zeros (02134), blank while none is given.
    f.entry(R(9), C(16), Picture::number("99999").blank_when_zero(), mai.ZIP, text);  // 9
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
    bool from_file = false;    // the form holds an entry found on file
    bool report_only = false;  // the name typed is kept for the report alone: nothing is written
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
            case LastName: {
                // The entry on file of this customer replaces what was typed; otherwise
                // the typed name stays (and is added). An entry of another name under
                // the same key is never taken without the clerk's word: the name typed
                // may then head this report alone, the entry on file left as it is.
                mai.MAIL_KEY = mail_key(mai);
                MaiRecord typed = mai;
                if (from_file) {
                    // The address on the form came from an entry on file: it goes with
                    // that entry, not with whatever name is typed now.
                    typed.ADDRESS = "";
                    typed.ADDRESS2 = "";
                    typed.CITY = "";
                    typed.STATE = "";
                    typed.ZIP = 0;
                }
                report_only = false;
                from_file = ctx.MAILLIST.get(key::MAI_KEY1);
                ctx.ACTION = from_file ? 2 : 1;
                if (!from_file) {
                    mai = typed;
                } else if (!same_name(mai, typed)) {
                    const MaiRecord on_file = mai;
                    const NumberedKeys numbered = look_up_numbered_keys(ctx, typed, on_file.MAIL_KEY);
                    if (numbered.found) {
                        // This customer, added before as another customer: found again
                        // (and read again, as the record the end point rewrites).
                        mai = numbered.entry;
                        ctx.MAILLIST.get(key::MAI_KEY1);
                        form.draw();
                        break;
                    }
                    mai = typed;  // nothing of the entry on file shows but in the question
                    mai.MAIL_KEY = "";
                    from_file = false;
                    const NameOnFile answer = ask_name_on_file(ctx, on_file);
                    switch (answer.choice) {
                        case NameOnFile::UseOnFile:
                            mai = on_file;
                            from_file = ctx.MAILLIST.get(key::MAI_KEY1);  // the record to rewrite
                            break;
                        case NameOnFile::AddAnother:
                            // Filed under a numbered key of its own, so that both are
                            // mailed; with none left, kept for this report only.
                            if (numbered.any_free)
                                mai.MAIL_KEY = numbered.free;
                            else
                                report_only = true;
                            break;
                        case NameOnFile::KeepTyped:
                            report_only = true;
                            // An address typed on goes into the address (the accept key's
                            // run through the form waits nowhere to take it).
                            if (answer.passed_on != 0 && !form.completing()) ctx.rt.put_back(answer.passed_on);
                            break;
                        case NameOnFile::Back:
                            form.select(LastName);
                            break;
                        case NameOnFile::Reject:
                            return;
                    }
                    ctx.ACTION = from_file ? 2 : 1;
                }
                form.draw();
                break;
            }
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
                if (report_only) {
                    // The name heads this report only: the entry under its key is
                    // another customer's and stays as it is.
                    ctx.ACTION = 0;
                    return;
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

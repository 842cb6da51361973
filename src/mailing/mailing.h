// The mailing list: the question at the end of a selection and the name and address form.
#pragma once

#include "data/records.h"
#include "runtime/types.h"

namespace rs {

struct Context;

void CS_GET_MAIL(Context& ctx);  // "Are you on our mailing list?"
void GET_NAME(Context& ctx);     // the name and address form; adds or rewrites the entry

// Forgets the name the form took (NAME_GIVEN 0, the MAILLIST buffer blank): a customer's
// name heads that customer's reports and goes into their history only. The worksheet
// keeps it for every try of one visit and forgets it when it is left.
void forget_customer(Context& ctx);

// The answer to the name form's question when the key of the name typed is held by an
// entry of another name (ask_name_on_file).
struct NameOnFile {
    enum Choice {
        KeepTyped,  // the name typed heads this report; the entry on file stays as it is
        UseOnFile,  // the entry on file is this customer's: it fills the form
        AddAnother, // another customer: the name typed is added under a key of its own
        Back,       // Esc: back to the last name
        Reject,     // the reject key: the form is left at once
    } choice = KeepTyped;
    int passed_on = 0;  // KeepTyped by a typed character: that character, for the form
};
// Shows the entry on file by its name and city only ("Another customer is on file as
// John Q Smithers, Dayton") and asks which way to go on; Enter takes the highlighted
// answer, which starts on KeepTyped.
NameOnFile ask_name_on_file(Context& ctx, const MaiRecord& on_file);
// Whether two entries hold the same name: first name, initial and last name alike
// but for case and outer blanks.
bool same_name(const MaiRecord& a, const MaiRecord& b);

// The look-up key of a name: the first 5 characters of the last name, the first
// character of the first name and the initial, left-justified (leading blanks moved to
// the end). The same name always gives the same key.
Str<7> mail_key(const MaiRecord& name);

// The keys under which customers whose names give a key already held are filed: the
// key with its last character replaced by 1 to 9 ("SmithJQ": "SmithJ1" ... "SmithJ9"),
// then its last two by 10 to 99, then its last three by 100 to 999. n from 1 to 999.
Str<7> numbered_key(const Str<7>& key, int n);
constexpr int kNumberedKeys = 999;

// The numbered keys of `key` looked through in order, up to the first not on file (they
// are taken in that order and never given up): the entry among them that holds the
// name of `typed`, if any, and the first key free, if any. The MAILLIST buffer is left
// as it was.
struct NumberedKeys {
    bool found = false;  // `entry` holds the name typed, filed under a numbered key
    MaiRecord entry;
    bool any_free = false;
    Str<7> free;
};
NumberedKeys look_up_numbered_keys(Context& ctx, const MaiRecord& typed, const Str<7>& key);

}  // namespace rs

// The mailing list: the question at the end of a selection and the name and address form.
#pragma once

#include "data/records.h"
#include "runtime/types.h"

namespace rs {

struct Context;

void CS_GET_MAIL(Context& ctx);  // "Are you on our mailing list?"
void GET_NAME(Context& ctx);     // the name and address form; adds or rewrites the entry

// The look-up key of a name: the first 5 characters of the last name, the first
// character of the first name and the initial, left-justified (leading blanks moved to
// the end). The same name always gives the same key.
Str<7> mail_key(const MaiRecord& name);

}  // namespace rs

// How the worksheet's capture procedures send input back: "back to field k" after a
// list or pop-up that gave no choice. A list that closed without the user leaving it
// (an empty list, or one with no entry of the type asked for) is treated as if the
// user had pressed Esc, so that the placeholder before walks back to the previous
// answer instead of running the list again at once, for ever.
#pragma once

#include "data/context.h"
#include "runtime/form.h"
#include "runtime/keys.h"

namespace rs {

inline void worksheet_back_to(Context& ctx, Form& worksheet, int field) {
    const int k = ctx.rt.last_key();
    if (k != key::Esc && k != key::Reject) ctx.rt.set_last_key(key::Esc);
    worksheet.select(field);
}

}  // namespace rs

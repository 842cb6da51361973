// The numbered keys of a name's key: where customers are filed whose names give a key
// already held by another name ("Jim Q Smithson" under "SmithJ1" while "John Q
// Smithers" holds "SmithJQ"). The form takes them in order and never frees one, so the
// first key not on file ends the search.
#include "data/context.h"
#include "mailing/mailing.h"

namespace rs {

NumberedKeys look_up_numbered_keys(Context& ctx, const MaiRecord& typed, const Str<7>& key) {
    const MaiRecord kept = ctx.MAI;
    NumberedKeys out;
    for (int n = 1; n <= kNumberedKeys; ++n) {
        ctx.MAI.MAIL_KEY = numbered_key(key, n);
        if (!ctx.MAILLIST.get(key::MAI_KEY1)) {
            out.any_free = true;
            out.free = numbered_key(key, n);
            break;
        }
        if (same_name(ctx.MAI, typed)) {
            out.found = true;
            out.entry = ctx.MAI;
            break;
        }
    }
    ctx.MAI = kept;
    return out;
}

}  // namespace rs

// The name a customer gave is theirs alone: forgotten when the worksheet is left.
#include "data/context.h"
#include "mailing/mailing.h"

namespace rs {

void forget_customer(Context& ctx) {
    ctx.NAME_GIVEN = 0;
    ctx.MAILLIST.clear();
}

}  // namespace rs

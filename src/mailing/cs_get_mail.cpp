// CS_GET_MAIL: the mailing-list question and form (not built yet: returns at once).
#include "data/context.h"
#include "mailing/mailing.h"

namespace rs {

void CS_GET_MAIL(Context&) {}

}  // namespace rs

// LOAD_MSG7 and LOAD_MSG8: one message of the MESSAGES file copied over one of the two
// four-line areas (the worksheet's help box, the calculators' message panel).
#include "data/context.h"
#include "data/procedures.h"

namespace rs {

namespace {
// Reads message n; nullptr when there is none (the buffer then keeps its last record).
const MesRecord* read_message(Context& ctx, std::int16_t n) {
    ctx.MES.MSG_NO = n;
    if (!ctx.MESSAGES.get(key::MES_KEY1)) return nullptr;
    return &ctx.MES;
}
}  // namespace

int LOAD_MSG7(Context& ctx, std::int16_t n) {
    const MesRecord* m = read_message(ctx, n);
    if (!m) return 1;
    ctx.MSG7_TEXT = m->TEXT_LINE;
    return 0;
}

int LOAD_MSG8(Context& ctx, std::int16_t n) {
    const MesRecord* m = read_message(ctx, n);
    if (!m) return 1;
    ctx.MSG8_TEXT = m->TEXT_LINE;
    return 0;
}

}  // namespace rs

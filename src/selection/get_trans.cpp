// GET_TRANS: the transmission answer through the pop-up CS_ASK_TRANS. "AUTO" continues
// the worksheet at the converter stall speed, "MANUAL" clears the stall speed and
// continues at the carburettor (the stall speed is skipped, its test passes); no choice
// sends the worksheet back one field.
#include "data/context.h"
#include "data/procedures.h"
#include "runtime/form.h"
#include "selection/selection.h"
#include "selection/worksheet_moves.h"

namespace rs {

void GET_TRANS(Context& ctx, Form& worksheet) {
    const std::int16_t saved = ctx.ACTION;
    const int here = worksheet.field();
    ctx.ACTION = 4;
    CS_ASK_TRANS(ctx);
    const bool chosen = ctx.ACTION == 0;
    ctx.ACTION = saved;
    if (!chosen) {
        worksheet_back_to(ctx, worksheet, here - 1);
        return;
    }
    if (ctx.WORKSHEET.TRANS_TYPE == "AUTO") {
        ctx.RET_VAL = LOAD_MSG7(ctx, 16);
        worksheet.select(here + 2);
    } else {
        ctx.WORKSHEET.STALL_RPM = 0;
        // The stall field and its test are skipped, but a manual passes the stall test:
        // a failure left by an automatic answered before must not stay behind.
        CS_STAL_TEST(ctx);
        ctx.RET_VAL = LOAD_MSG7(ctx, 12);
        worksheet.select(here + 4);
    }
}

}  // namespace rs

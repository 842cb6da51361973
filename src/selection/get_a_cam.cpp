// GET_A_CAM: the catalogue cam for the engine model, the lifter type and the duration
// class of the row in DUR: the first cam at or above the class, else the highest below
// it; a cam whose intake advertised duration exceeds the class by more than
// CONFIG_DUR_LIMIT, or no cam at all, gives the custom grind offer.
#include "data/context.h"
#include "selection/selection.h"
#include "selection/suitability.h"

namespace rs {

void offer_custom_grind(Context& ctx) {
    ctx.CAM_MSG = CUSTOM_GRIND_MSG;
    ctx.WORKSHEET.CAM_FOUND = 0;
    ctx.WORKSHEET.CAM_PART_NO = "";
}

void GET_A_CAM(Context& ctx) {
    WorksheetGroup& ws = ctx.WORKSHEET;
    ws.CAM_FOUND = 0;
    ctx.CAM.MODEL_NO = ws.MODEL_NO;
    ctx.CAM.LIFTER_CODE = ws.LIFTER_CODE;
    ctx.CAM.DURATION = ctx.DUR.DURATION;
    ctx.CAMFILE.set_at(key::CAM_KEY1);

    auto ours = [&] { return ctx.CAM.MODEL_NO == ws.MODEL_NO && ctx.CAM.LIFTER_CODE == ws.LIFTER_CODE; };
    // No cam of this model and lifter type at or above the class (another one follows,
    // or the file ends there): the one just below, when there is one.
    if (!ctx.CAMFILE.next() || !ours()) {
        if (!ctx.CAMFILE.previous() || !ours()) {
            offer_custom_grind(ctx);
            return;
        }
    }
    // A cam below the class gives a negative excess and is accepted.
    if (ctx.CAM.INT_ADV_DUR - ctx.DUR.DURATION > ctx.CONFIG.CONFIG_DUR_LIMIT) {
        offer_custom_grind(ctx);
        return;
    }
    ws.CAM_PART_NO = ctx.CAM.PART_NO;
    ctx.CAM_MSG = "Part no.  " + ctx.CAM.PART_NO.clip();
    ws.CAM_FOUND = 1;
}

}  // namespace rs

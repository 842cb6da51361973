// The parameter capture family: GET_LIFT, GET_CARB, GET_INTAKE and GET_EXHAUST. Each
// asks the in-memory parameter list for one type, copies the entry picked into the
// worksheet answer and loads the help of the next answer. Nothing picked sends the
// worksheet back one field (see worksheet_moves.h for a list with nothing to offer).
#include "data/context.h"
#include "data/procedures.h"
#include "selection/selection.h"
#include "selection/worksheet_moves.h"

namespace rs {

namespace {
enum ParmType : std::int16_t { Carburettor = 1, Intake = 2, Lifter = 3, Exhaust = 4 };

// Returns true when an entry was picked (the answer is then replaced).
bool capture(Context& ctx, Form& worksheet, std::int16_t type, std::int16_t& code, std::int16_t* sub,
             Str<25>& desc, std::int16_t next_message) {
    ctx.PARM_TYPE = type;
    CS_DSP_MEM3(ctx);
    const bool picked = ctx.PARM_CODE != 0;
    if (!picked) {
        worksheet_back_to(ctx, worksheet, worksheet.field() - 1);
    } else {
        code = ctx.PARM_CODE;
        if (sub) *sub = ctx.PARM_SUB;
        desc = ctx.PARM_DESC;
        ctx.PARM_DESC = "";
    }
    ctx.RET_VAL = LOAD_MSG7(ctx, next_message);
    return picked;
}
}  // namespace

void GET_CARB(Context& ctx, Form& worksheet) {
    WorksheetGroup& w = ctx.WORKSHEET;
    capture(ctx, worksheet, Carburettor, w.CARB_CODE, &w.CARB_SUB, w.CARB_DESC, 13);
}

void GET_INTAKE(Context& ctx, Form& worksheet) {
    WorksheetGroup& w = ctx.WORKSHEET;
    capture(ctx, worksheet, Intake, w.INTAKE_CODE, &w.INTAKE_SUB, w.INTAKE_DESC, 14);
}

// The list offers only the lifter types of the chosen engine model.
void GET_LIFT(Context& ctx, Form& worksheet) {
    WorksheetGroup& w = ctx.WORKSHEET;
    capture(ctx, worksheet, Lifter, w.LIFTER_CODE, nullptr, w.LIFTER_DESC, 9);
}

void GET_EXHAUST(Context& ctx, Form& worksheet) {
    WorksheetGroup& w = ctx.WORKSHEET;
    capture(ctx, worksheet, Exhaust, w.EXHAUST_CODE, &w.EXHAUST_SUB, w.EXHAUST_DESC, 17);
    ctx.TEST_STATE = 0;
}

}  // namespace rs

// The six suitability tests: each compares one worksheet answer with the lower and upper
// limit of the duration row in DUR and writes its position of TEST_RESULTS: "0" below,
// "2" above, "1" when its switch in the row is off. A passing answer leaves the
// position as it is (the callers reset the string to "111111" before a pass), except
// the engine speed, which is recomputed outside a pass too and so always writes its
// own result.
#include "data/context.h"
#include "runtime/var_ref.h"
#include "selection/selection.h"
#include "selection/suitability.h"

namespace rs {

namespace {

// The common form of the limit tests. Comparisons are strict: a limit itself passes.
template <class T, class L>
void limit_test(Str<1>& result, std::uint8_t flag, T value, L low, L high) {
    if (flag == 0) {
        result = "1";
        return;
    }
    if (value < low) result = "0";
    if (value > high) result = "2";
}

}  // namespace

double engine_speed_at_60(double pi, double tire_diam, double miles_per_inch, double gear_ratio) {
    const double miles_per_rev = pi * tire_diam * miles_per_inch;
    if (miles_per_rev == 0) return 0;
    // 60 miles an hour, 60 minutes an hour: both factors kept as the formula has them.
    return ((1 / miles_per_rev) * 60 * (1 / 60.0)) * gear_ratio;
}

void CS_RPM_TEST(Context& ctx) {
    WorksheetGroup& ws = ctx.WORKSHEET;
    const double rpm = engine_speed_at_60(ctx.PI, ws.TIRE_DIAM, ctx.MILES_PER_INCH, ws.GEAR_RATIO);
    VarRef(ws.RPM_AT_60).set_number(rpm);  // the whole-number store of every computed value
    ctx.TEST_RESULTS.RES_RPM = "1";
    if (ws.RPM_AT_60 < ctx.DUR.RPM_MIN) ctx.TEST_RESULTS.RES_RPM = "0";
    if (ws.RPM_AT_60 > ctx.DUR.RPM_MAX) ctx.TEST_RESULTS.RES_RPM = "2";
}

void CS_STAL_TEST(Context& ctx) {
    if (ctx.WORKSHEET.TRANS_TYPE == "MANUAL") {
        ctx.TEST_RESULTS.RES_STALL = "1";
        return;
    }
    limit_test(ctx.TEST_RESULTS.RES_STALL, ctx.DUR.STALL_FLAG, ctx.WORKSHEET.STALL_RPM, ctx.DUR.STALL_MIN,
               ctx.DUR.STALL_MAX);
}

void CS_CARB_TEST(Context& ctx) {
    limit_test(ctx.TEST_RESULTS.RES_CARB, ctx.DUR.CARB_FLAG, ctx.WORKSHEET.CARB_CODE, ctx.DUR.CARB_MIN,
               ctx.DUR.CARB_MAX);
}

void CS_INT_TEST(Context& ctx) {
    limit_test(ctx.TEST_RESULTS.RES_INTAKE, ctx.DUR.INTAKE_FLAG, ctx.WORKSHEET.INTAKE_CODE, ctx.DUR.INTAKE_MIN,
               ctx.DUR.INTAKE_MAX);
}

void CS_COMP_TEST(Context& ctx) {
    limit_test(ctx.TEST_RESULTS.RES_COMP, ctx.DUR.COMP_FLAG, ctx.WORKSHEET.COMP_RATIO, ctx.DUR.COMP_MIN,
               ctx.DUR.COMP_MAX);
}

void CS_EXH_TEST(Context& ctx) {
    limit_test(ctx.TEST_RESULTS.RES_EXHAUST, ctx.DUR.EXHAUST_FLAG, ctx.WORKSHEET.EXHAUST_CODE,
               ctx.DUR.EXHAUST_MIN, ctx.DUR.EXHAUST_MAX);
}

WorksheetLink worksheet_link() { return WorksheetLink{CS_RPM_TEST}; }

}  // namespace rs

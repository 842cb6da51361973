// HIST_SAV: appends the selection to the history, DATA/HISTORY.DAT (created when
// missing): one 155-byte record with the selection's number, the date and time of the
// last print-out, the answers as codes, the cam, the test results, the configuration
// that steered the choice and the customer's mailing-list key. The record and then its
// check value (DATA/HISTORY.CHK) are written and flushed before HIST_SAV returns; a
// partial record left at the end by an append that was cut short is replaced by the
// next one. A history that cannot be written does not stop the selection: a pop-up says
// so and a key carries on.
#include <string>

#include "data/context.h"
#include "data/history_file.h"
#include "data/history_record.h"
#include "output/output.h"

namespace rs {

namespace {

HisRecord history_record(const Context& ctx) {
    const WorksheetGroup& w = ctx.WORKSHEET;
    const ConfigGroup& c = ctx.CONFIG;
    HisRecord h;
    h.RECORD_NO = ctx.RECORD_NO;
    h.RUN_DATE = ctx.RUN_DATE;
    h.RUN_TIME = ctx.RUN_TIME;
    h.VEH_YEAR_MAKE = w.VEH_YEAR_MAKE.view();
    h.CAM_PART_NO = w.CAM_PART_NO.view();
    h.MFR_NO = w.MFR_NO;
    h.DISPLACEMENT = w.DISPLACEMENT;
    h.MODEL_NO = w.MODEL_NO;
    h.LIFTER_CODE = w.LIFTER_CODE;
    h.WEIGHT_CLASS = w.WEIGHT_CLASS;
    h.USAGE_NO = w.USAGE_NO;
    h.TIRE_DIAM = w.TIRE_DIAM;
    h.GEAR_RATIO = w.GEAR_RATIO;
    h.TRANS_TYPE = w.TRANS_TYPE.view();
    h.STALL_RPM = w.STALL_RPM;
    h.CARB_CODE = w.CARB_CODE;
    h.INTAKE_CODE = w.INTAKE_CODE;
    h.COMP_RATIO = w.COMP_RATIO;
    h.EXHAUST_CODE = w.EXHAUST_CODE;
    h.DURATION_NO = w.DURATION_NO;
    h.CID_RANGE = w.CID_RANGE;
    h.TEST_RESULTS = ctx.TEST_RESULTS.str();
    h.CONFIG_1 = c.CONFIG_1.view();
    h.CONFIG_DUR_LIMIT = c.CONFIG_DUR_LIMIT;
    h.CONFIG_TIRE_MIN = c.CONFIG_TIRE_MIN;
    h.CONFIG_TIRE_MAX = c.CONFIG_TIRE_MAX;
    h.CONFIG_GEAR_RATIO = c.CONFIG_GEAR_RATIO;
    h.CONFIG_COMP_RATIO = c.CONFIG_COMP_RATIO;
    h.CONFIG_STALL_RPM = c.CONFIG_STALL_RPM;
    h.MAIL_KEY = ctx.MAI.MAIL_KEY.view();
    return h;
}

}  // namespace

void HIST_SAV(Context& ctx) {
    std::uint8_t record[HISTORY_RECORD_SIZE];
    pack(history_record(ctx), record);
    std::string why;
    if (!append_history(ctx.data_dir, record, &why))
        ctx.rt.notify("This selection could not be saved in the history: " +
                      (why.empty() ? std::string("the file could not be written") : why));
    else if (!why.empty())
        ctx.rt.notify("This selection was saved in the history, but its check value was not: " + why +
                      ". The history will be said to fail its check at the next start.");
}

}  // namespace rs

// A small catalogue for the worksheet's screen tests: two makers with one model each,
// one displacement range, two usages with their duration rows, a few parameters,
// three vehicle weights, a tyre, a cam, the help messages 1 to 20 ("Help n") and the
// custom-grind message 32. Also helpers that read the worksheet as the user sees it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/context.h"
#include "selection/selection.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"

namespace rs::testing {

// ASSERT_TRUE needs a void function and returns only from this helper, so after a failed add the
// caller carries on with the next record while the test is already marked as failed.
inline void add_or_fail(TableBase& t) { ASSERT_TRUE(t.add()) << t.name() << ": " << t.error_text(); }

// The record goes through the shared buffer ctx.MES, which still holds it on return. Lines not
// passed are stored as empty strings.
inline void add_message(Context& ctx, std::int16_t no, const std::string& line1, const std::string& line2 = "",
                        const std::string& line3 = "", const std::string& line4 = "") {
    ctx.MES = {};
    ctx.MES.MSG_NO = no;
    ctx.MES.TEXT_LINE[0] = line1;
    ctx.MES.TEXT_LINE[1] = line2;
    ctx.MES.TEXT_LINE[2] = line3;
    ctx.MES.TEXT_LINE[3] = line4;
    add_or_fail(ctx.MESSAGES);
}

// Types as loaded below: 1 carburettors, 2 intakes, 3 lifters, 4 exhausts. A row with code 0 and
// sub 0 carries the list's heading, the others its choices.
inline void add_parm(Context& ctx, std::int16_t type, std::int16_t code, std::int16_t sub, const std::string& desc) {
    ctx.PAR = {};
    ctx.PAR.PARM_TYPE = type;
    ctx.PAR.PARM_CODE = code;
    ctx.PAR.PARM_SUB = sub;
    ctx.PAR.PARM_DESC = desc;
    add_or_fail(ctx.PARAMETR);
}

inline void add_weight(Context& ctx, std::int32_t weight, const std::string& type, std::uint8_t cls) {
    ctx.VEH = {};
    ctx.VEH.WEIGHT = weight;
    ctx.VEH.VEH_TYPE = type;
    ctx.VEH.WEIGHT_CLASS = cls;
    add_or_fail(ctx.VEHWEIGH);
}

// Every row gets the same wide limits, with all switches on, so that ordinary answers pass: a
// 26.00 tyre with 3.08 gives about 2390 rpm, inside 1500 to 3500, and a stall speed of 1800 lies
// inside 1200 to 3000.
inline void add_duration(Context& ctx, std::int16_t range, std::int16_t usage, std::int16_t duration) {
    ctx.DUR = {};
    ctx.DUR.CID_RANGE = range;
    ctx.DUR.USAGE_NO = usage;
    ctx.DUR.DURATION = duration;
    ctx.DUR.RPM_MIN = 1500;
    ctx.DUR.RPM_MAX = 3500;
    ctx.DUR.STALL_MIN = 1200;
    ctx.DUR.STALL_MAX = 3000;
    ctx.DUR.STALL_FLAG = 1;
    ctx.DUR.CARB_MIN = 1;
    ctx.DUR.CARB_MAX = 9;
    ctx.DUR.CARB_FLAG = 1;
    ctx.DUR.INTAKE_MIN = 1;
    ctx.DUR.INTAKE_MAX = 9;
    ctx.DUR.INTAKE_FLAG = 1;
    ctx.DUR.COMP_MIN = 8.0;
    ctx.DUR.COMP_MAX = 11.0;
    ctx.DUR.COMP_FLAG = 1;
    ctx.DUR.EXHAUST_MIN = 1;
    ctx.DUR.EXHAUST_MAX = 9;
    ctx.DUR.EXHAUST_FLAG = 1;
    add_or_fail(ctx.DURATION);
}

// The fixture cam for model 11, hydraulic lifters (1), class 270.
inline CamRecord fixture_cam() {
    // Only builds the record; the caller puts it into ctx.CAM and adds it. Model 11 and duration
    // 270 must agree with the model and the usage 1 duration row in load_fixture_catalogue. Usage
    // 2, with duration 300, has no cam of its own class.
    CamRecord c;
    c.MODEL_NO = 11;
    c.DURATION = 270;
    c.LIFTER_CODE = 1;
    c.PART_NO = "HL11-270H";
    c.RPM_LOW = 1200;
    c.RPM_HIGH = 5200;
    c.INT_ADV_DUR = 270;
    c.EXH_ADV_DUR = 276;
    c.INT_DUR_050 = 212;
    c.EXH_DUR_050 = 218;
    c.INT_LIFT = 0.447;
    c.EXH_LIFT = 0.454;
    c.LOBE_SEP = 112;
    c.KIT_PARTS[0] = "C11-270H";
    c.DESC_LINE[0] = "Strong low-end torque, smooth idle,";
    c.DESC_LINE[1] = "works with stock converter and gears.";
    c.DESC_LINE[2] = "Street and towing.";
    return c;
}

// Fills the tables through their record buffers, then builds the parameter table in memory, and
// blanks the buffers last so that no test starts with a leftover record.
inline void load_fixture_catalogue(Context& ctx) {
    for (std::int16_t n = 1; n <= 20; ++n) add_message(ctx, n, "Help " + std::to_string(n));
    add_message(ctx, 32, "We will grind a cam for your combination.", "Call us with your answers.");

    ctx.MAK = {};
    ctx.MAK.MFR_NO = 1;
    ctx.MAK.MFR_NAME = "Chevrolet";
    add_or_fail(ctx.ENGMAKE);
    ctx.MAK.MFR_NO = 2;
    ctx.MAK.MFR_NAME = "Ford";
    add_or_fail(ctx.ENGMAKE);

    ctx.MOD = {};
    ctx.MOD.MFR_NO = 1;
    ctx.MOD.MODEL_NO = 11;
    ctx.MOD.MODEL_NAME = "Small Block V8";
    // Codes of the lifter types (parameter type 3) offered for this model: 1 and 2 match the two
    // lifter rows below. Zeros fill the unused places.
    ctx.MOD.PARM_CODES = {1, 2, 0, 0, 0};
    ctx.MOD.DISPLACEMENTS = {305, 350, 0};
    ctx.MOD.DISP_UNITS = "CI";
    ctx.MOD.DISP_DIVISOR = 1;
    ctx.MOD.ROCKER_RATIO = 1.5;
    add_or_fail(ctx.ENGMODL);
    // The buffer is not cleared between the two models, so the second keeps DISP_UNITS "CI" and
    // DISP_DIVISOR 1 from the first. A field added to the first model carries over too unless it
    // is set again here.
    ctx.MOD.MFR_NO = 2;
    ctx.MOD.MODEL_NO = 21;
    ctx.MOD.MODEL_NAME = "Windsor V8";
    ctx.MOD.PARM_CODES = {1, 0, 0, 0, 0};
    ctx.MOD.DISPLACEMENTS = {302, 351, 0};
    ctx.MOD.ROCKER_RATIO = 1.6;
    add_or_fail(ctx.ENGMODL);

    ctx.CID = {};
    // The range 250 to 400 holds every displacement listed for both models, 302 to 351.
    ctx.CID.RANGE_NO = 1;
    ctx.CID.LOW_CID = 250;
    ctx.CID.HIGH_CID = 400;
    add_or_fail(ctx.CIDRANGE);

    ctx.USE = {};
    ctx.USE.USAGE_NO = 1;
    ctx.USE.USAGE_DESC = "Street";
    add_or_fail(ctx.USAGE);
    ctx.USE.USAGE_NO = 2;
    ctx.USE.USAGE_DESC = "Racing";
    add_or_fail(ctx.USAGE);
    add_duration(ctx, 1, 1, 270);
    add_duration(ctx, 1, 2, 300);

    add_parm(ctx, 1, 0, 0, "Carburetors");
    add_parm(ctx, 1, 4, 1, "4-bbl 650 vac. sec.");
    add_parm(ctx, 2, 0, 0, "Intakes");
    add_parm(ctx, 2, 2, 0, "Dual plane low rise");
    add_parm(ctx, 3, 0, 0, "Lifter Types");
    add_parm(ctx, 3, 1, 0, "Hyd. flat tappet");
    add_parm(ctx, 3, 2, 0, "Hydraulic roller");
    add_parm(ctx, 4, 0, 0, "Exhausts");
    add_parm(ctx, 4, 2, 0, "Shorty headers");

    add_weight(ctx, 2500, "Compact", 1);
    add_weight(ctx, 3500, "Mid-size", 2);
    add_weight(ctx, 4500, "Full-size", 3);

    ctx.TIR = {};
    ctx.TIR.TIRE_SIZE = "P215/65R15";
    ctx.TIR.DIAMETER = 26.0;
    ctx.TIR.TIRE_TYPE = "M";
    add_or_fail(ctx.TIREDIAM);

    ctx.CAM = fixture_cam();
    add_or_fail(ctx.CAMFILE);

    // The configuration is set in memory only, with no table add, and is not among the buffers
    // blanked below.
    ctx.CONFIG.CONFIG_1 = "01";
    ctx.CONFIG.CONFIG_DUR_LIMIT = 12;
    ctx.CONFIG.CONFIG_TIRE_MIN = 21.0;
    ctx.CONFIG.CONFIG_TIRE_MAX = 36.0;
    ctx.CONFIG.CONFIG_GEAR_RATIO = 3.08;
    ctx.CONFIG.CONFIG_COMP_RATIO = 9.0;
    ctx.CONFIG.CONFIG_STALL_RPM = 1800;

    // Must follow the add_parm calls, since the lists are served from PARM_TABLE. A test that
    // wants an empty list changes those entries after this load.
    LOAD_PAR_TBL(ctx);
    // Every buffer starts blank, as after opening the files.
    ctx.MAK = {};
    ctx.MOD = {};
    ctx.CID = {};
    ctx.USE = {};
    ctx.DUR = {};
    ctx.PAR = {};
    ctx.CAM = {};
    ctx.MES = {};
    ctx.VEH = {};
    ctx.TIR = {};
}

// The help box's first line as shown (row 4, columns 5 to 75), without trailing blanks.
inline std::string help_line(const Context& ctx) {
    // A blank row gives an empty string; the empty() check keeps back() from being called on it.
    std::string s = cells(ctx.rt.screen, 4, 5, 71);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Cells of a row without the blanks around them.
inline std::string trimmed(const Context& ctx, int row, int col, int width) {
    std::string s = cells(ctx.rt.screen, row, col, width);
    std::size_t b = s.find_first_not_of(' ');
    // Without this return, substr would throw on an all-blank field. Otherwise "  69 " gives b = 2
    // and a last position of 3, hence a length of 2.
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace rs::testing

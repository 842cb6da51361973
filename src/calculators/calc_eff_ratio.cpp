// CALC_EFF_RATIO: what a new tyre does to the gear ratio: the effective ratio with the
// new tyre, the ratio that would give back the old one (both rounded to 0.01), and
// five lines of advice. A figure in a line is written with two decimals ("3.30").
#include <cmath>
#include <cstdio>
#include <string>

#include "calculators/calc_hold.h"
#include "calculators/calculators.h"
#include "data/context.h"

namespace rs {

namespace {
std::string figure(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}
}  // namespace

void CALC_EFF_RATIO(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    UtErText& t = ut.UT_ER_TEXT;
    const double old_tire = ut.UT_TIRE_DIAM, new_tire = ut.UT_NEW_TIRE_DIAM;
    t = {};
    if (old_tire <= 0 || new_tire <= 0) {  // no tyre, no ratio: no advice
        ut.UT_EFF_RATIO = 0;
        ut.UT_NEW_RATIO = 0;
        return;
    }
    ut.UT_EFF_RATIO = round_cents(old_tire / new_tire * ut.UT_GEAR_RATIO);
    ut.UT_NEW_RATIO = round_cents(new_tire / old_tire * ut.UT_GEAR_RATIO);
    const std::string r = figure(ut.UT_EFF_RATIO), n = figure(ut.UT_NEW_RATIO);
    // Compared in hundredths, the places both ratios are typed and held with.
    const long long eff = std::llround(ut.UT_EFF_RATIO * 100), gear = std::llround(ut.UT_GEAR_RATIO * 100);
    if (eff == gear) {
        t.UT_ER_LINE1 = "Your effective ratio is " + r + " : 1.";
        return;
    }
    t.UT_ER_LINE1 = eff < gear ? "The larger tire diameter has reduced your" : "The smaller tire diameter has increased your";
    t.UT_ER_LINE2 = "effective ratio to " + r + " : 1.";
    t.UT_ER_LINE3 = "To maintain your current performance and RPM";
    t.UT_ER_LINE4 = eff < gear ? "levels, you will need to increase your gear" : "levels, you will need to decrease your gear";
    t.UT_ER_LINE5 = "ratio to approximately " + n + " : 1.";
}

}  // namespace rs

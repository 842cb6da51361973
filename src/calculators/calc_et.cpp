// CALC_ET: the quarter-mile elapsed time and the speed at its end from the weight per
// horsepower, both rounded to 0.01. The two exponents are the catalogue's own (nine
// and seven threes), not an exact third. No weight or no horsepower gives no time and
// no speed (both 0).
#include <cmath>

#include "calculators/calc_hold.h"
#include "calculators/calculators.h"
#include "data/context.h"

namespace rs {

void CALC_ET(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    ut.UT_ET = 0;
    ut.UT_ET_MPH = 0;
    if (ut.UT_VEH_WEIGHT <= 0 || ut.UT_MAX_HP <= 0) return;
    const double weight = ut.UT_VEH_WEIGHT, hp = ut.UT_MAX_HP;
    ut.UT_ET = round_cents(std::pow(weight / hp, 0.333333333) * 5.825);
    ut.UT_ET_MPH = round_cents(std::pow(hp / weight, 0.3333333) * 234);
}

}  // namespace rs

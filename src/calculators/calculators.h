// The utility calculators and their link with the worksheet.
#pragma once

namespace rs {

struct Context;

void RUN_UTIL(Context& ctx);  // the utility menu
void UTIL_2_CS(Context& ctx);  // hands the calculator values to a new worksheet
void CLR_CALCS(Context& ctx);  // clears the calculator values and the worksheet values shared with them

}  // namespace rs

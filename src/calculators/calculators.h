// The utility calculators and their link with the worksheet.
#pragma once

namespace rs {

struct Context;

void RUN_UTIL(Context& ctx);  // the utility menu

}  // namespace rs

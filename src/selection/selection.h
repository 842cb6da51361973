// The cam selection worksheet and the procedures it calls.
#pragma once

namespace rs {

struct Context;

void CS_FORM3(Context& ctx);  // the worksheet

}  // namespace rs

// The technical notes: topics, notes and their print-out.
#pragma once

namespace rs {

struct Context;

void GET_TOP(Context& ctx);  // topic selection

}  // namespace rs

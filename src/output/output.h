// Recommendation output: the recommendation screens, the report menu and printed
// report, the selection history and the repeat prompt.
#pragma once

#include "runtime/var_ref.h"

namespace rs {

struct Context;

void CS2_DSP1(Context& ctx);  // the recommendation screen
void CS2_DSP2(Context& ctx);  // the custom-grind screen
void CS2_RPT_MNU(Context& ctx);  // the report menu
void CS2_RPT(Context& ctx);  // the printed report
void CS2_CARD(Context& ctx);  // the cam card of the recommended cam, over the whole screen
// The fields of the recommendation screen and of the printed report, as they declare
// them; nothing is shown or printed.
void cs2_dsp1_fields(Context& ctx, const FieldVisitor& fields);
void cs2_rpt_fields(Context& ctx, const FieldVisitor& fields);
void HIST_SAV(Context& ctx);  // appends the selection to the history
void CS_REPEAT(Context& ctx);  // "Would you like to try again?"

}  // namespace rs

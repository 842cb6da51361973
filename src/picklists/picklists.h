// The pick lists: scrolling lists over the catalogue files from which makers, models,
// usages, tyre sizes and vehicle types are picked. Look-up protocol: the caller sets
// ACTION to 4 and reads the file's buffer on the current answer; ACTION 0 on return
// means the chosen record is in the buffer.
#pragma once

#include <string>

#include "runtime/screen.h"

namespace rs {

struct Context;
class Picture;

void CS_MAK_DSP(Context& ctx);  // engine manufacturers
void CS_MOD_DSP(Context& ctx);  // the chosen maker's engine models
void CS_USE_DSP(Context& ctx);  // intended usages
void CS_TIR_DSP(Context& ctx);  // tyre sizes, from the worksheet
void CS_TIR_DSP2(Context& ctx);  // tyre sizes, from the calculators
// Where the two tyre lists open (with the tyre type menu and the shadows).
inline constexpr Rect kTyreListArea{11, 33, 15, 48};
inline constexpr Rect kTyreList2Area{11, 45, 15, 36};
// Why a typed diameter was refused: "40.00 is not between 21.00 and 36.00 inches:
// choose from the list".
std::string tyre_refused(const Context& ctx, double diameter);
void CS_VEH_DSP(Context& ctx);  // vehicle types and weights, from the worksheet
void CS_VEH_DSP2(Context& ctx);  // vehicle types and weights, from the calculators
// The pictures these lists show their rows' figures with (TIR:DIAMETER, VEH:WEIGHT).
Picture tyre_list_diameter();
Picture vehicle_list_weight();
void GET_TIR_CODE(Context& ctx);  // the tyre type menu
void GET_UP_WT(Context& ctx);  // the quarter-mile calculator's way into the weight list

}  // namespace rs

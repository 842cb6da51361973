// The utility calculators and their link with the worksheet.
//
// Every calculator works on the calculator values (ctx.UTILITY) only; while
// FROM_WORKSHEET is 1 (the calculators were reached with F9 from the worksheet) the
// calculation routines also write their results into the worksheet.
//
// Putting a computed value into a variable with fewer places rounds it to the nearest
// (halves away from zero): a cylinder volume of 48.0854 is held as 48.09, a
// displacement of 400.5 as 401. An exact half is a half also where the binary
// arithmetic lands a hair below it (4 cylinders of 21.06 cubic inches at 1000 rpm are
// 24.375 cfm, held as 24.38; runtime/round_half_away.h), and a result field shows a
// REAL the same way (a compression ratio of 30.09 / 6.00 = 5.015 shows as 5.02).
// A result that no figure can give (a division by zero, a clearance volume that is not
// above zero) is held as 0, the value every result has before it is first computed,
// and nothing goes to the worksheet: a compression ratio, air flow, rpm, ET or end
// speed of 0 is never a real result. A result too large for its variable (a
// displacement or an rpm beyond 32767, an air flow beyond 99999.99) is held as 0 too
// and goes nowhere, but its field shows asterisks, as for one too large for the field
// (ctx.TOO_LARGE, calc_hold.h's shown_result).
#pragma once

#include <cstdint>

#include "calculators/worksheet_link.h"

namespace rs {

struct Context;

// The utility menu and the calculator screens.
void RUN_UTIL(Context& ctx, const WorksheetLink& worksheet = {});
void UP_COMPRATIO(Context& ctx);  // compression ratio
void UP_CYLVOL(Context& ctx);  // cylinder volume
void UP_THEAIR(Context& ctx);  // theoretical air flow
void UP_ENGVOL(Context& ctx);  // engine displacement
void UP_RPM(Context& ctx, const WorksheetLink& worksheet = {});  // engine rpm at a road speed
void UP_EFRATIO(Context& ctx);  // effective gear ratio with another tyre
void UP_ET(Context& ctx);  // quarter-mile elapsed time
void UP_CARB(Context& ctx);  // carburettor size
void UP_TIME(Context& ctx);  // cam timing
void UP_TIME2(Context& ctx);  // the message panel of the timing and carburettor calculators

// The calculation routines.
void CALC_CMP(Context& ctx);  // cylinder volume, clearance volume, compression ratio
void CALC_CFM(Context& ctx);  // theoretical air flow at 1000 to 5000 rpm
void CALC_EVOL(Context& ctx);  // engine displacement, checked against the model's range
void CALC_RPM(Context& ctx, const WorksheetLink& worksheet = {});  // engine rpm at the road speed
void CALC_EFF_RATIO(Context& ctx);  // effective ratio with the new tyre and its message lines
void CALC_ET(Context& ctx);  // quarter-mile time and end speed
void CALC_CARB(Context& ctx);  // carburettor size for the application
void CALC_TIMING(Context& ctx);  // timing points, centrelines and overlap
// Tyre diameter checks: a diameter outside the configured limits opens the tyre list;
// TIRE_ERROR 1 when no tyre was chosen there. GET_TIRE2 and GET_TIRE3 check the
// current tyre (rpm and effective ratio calculators), GET_TIRE4 the new tyre.
void GET_TIRE2(Context& ctx);
void GET_TIRE3(Context& ctx);
void GET_TIRE4(Context& ctx);

// The "PROBLEM" pop-ups; each waits for one key.
void DISP_PROBLEM(Context& ctx, std::int16_t displacement, std::int16_t low, std::int16_t high);
void TIRE_PROBLEM(Context& ctx);

// The worksheet link.
void UTIL_2_CS(Context& ctx, const WorksheetLink& worksheet);  // hands the calculator values to a new worksheet
void CLR_CALCS(Context& ctx);  // clears the calculator values and the worksheet values shared with them

}  // namespace rs

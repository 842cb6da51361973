// The cam card of a catalogue cam: its timing points for the advertised durations and
// for the durations at .050", its centrelines, lobe separation, overlap and lifts, and
// the two valve lift curves, worked out once here for the card page of a PDF print-out
// (CS2_RPT) and for the card at the counter (CS2_CARD, F5 on the recommendation).
//
// The catalogue holds no advance: a card is for the cam timed straight up (0 degrees),
// as the sample catalogue's notes tell customers to install it.
//
// The lift curves: a valve's lift is 0 outside the advertised duration, .050" at the
// .050" duration and the full lift at the centreline; between those points the shape
// is modelled, the same on both sides of the centreline:
//     lift(x) = L * cos(90 * x / a) ^ p     for |x| <= a, else 0,
// x the crankshaft degrees from the centreline, a half the advertised duration, L the
// valve lift, and p the one power that makes lift(d) = .050 for d half the .050"
// duration: p = ln(.050 / L) / ln(cos(90 * d / a)). A cam whose figures allow no such
// power (a .050" duration not inside the advertised one, a lift of .050" or less) gets
// p = 2, the curve then passing through the advertised duration and the lift only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/cam_timing.h"
#include "data/records.h"
#include "print/cam_card.h"

namespace rs {

struct Context;

struct CamCard {
    std::string part_no;
    int int_adv = 0, exh_adv = 0;  // advertised durations
    int int_050 = 0, exh_050 = 0;  // durations at .050"
    double int_lift = 0, exh_lift = 0;  // valve lift with the engine's rocker arms
    double rocker_ratio = 0;
    int lobe_sep = 0;
    int advance = 0;  // degrees of advance the card is timed with (straight up)
    TimingPoints advertised, at_050;
};

// The card of a cam record, for the engine's rocker ratio.
CamCard cam_card(const CamRecord& cam, double rocker_ratio);

// A number of degrees as a card writes it: "41", "20.5", "-13".
std::string degrees_text(double degrees);
// A timing point as a card writes it: the degrees and the dead centre it is counted
// from, `before` for a positive point ("18 BTDC"); a negative one is the same number of
// degrees on the other side, `after` ("9 ATDC", never "-9 BTDC"); 0 is the dead centre
// itself ("TDC").
std::string event_text(double degrees, std::string_view before, std::string_view after);

// A lift as the recommendation shows it: "0.443".
std::string lift_text(double lift);

// The valve lift in inches of a lobe at `from_cl` crankshaft degrees from its
// centreline (the model above).
double lobe_lift(int adv_duration, int duration_050, double lift, double from_cl);

// The lift of each valve at each crankshaft degree 0 to 720 (0 = top dead centre of
// the power stroke, 360 = that of the overlap): the exhaust lobe centred on 360 less
// the exhaust centreline, the intake on 360 plus the intake centreline.
std::vector<double> intake_curve(const CamCard& card);
std::vector<double> exhaust_curve(const CamCard& card);

// The printed page of the card: its title, the customer's vehicle and engine, the
// timing table, its notes and the curves.
CamCardPage cam_card_page(const CamCard& card, std::string_view vehicle, std::string_view engine);

// The card of the recommended cam as the recommendation shows it (the CAMFILE and
// ENGMODL buffers) and the page of it with the worksheet's vehicle and engine.
CamCard recommended_card(const Context& ctx);
CamCardPage recommended_card_page(const Context& ctx);

}  // namespace rs

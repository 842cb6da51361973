// The cam card's figures, texts and lift curves (see cam_card.h).
#include "output/cam_card.h"

#include <cmath>
#include <cstdio>

#include "data/context.h"
#include "runtime/picture.h"

namespace rs {

namespace {

// Serves twice: lobe_lift solves its power so that the curve has this lift at the edge of the
// .050" duration, and cam_card_page hands it on as check_lift.
constexpr double kCheckLift = 0.050;
constexpr double kQuarterTurn = 1.5707963267948966;  // 90 degrees in radians

// The lift at each degree 0..720 of a lobe centred on `centre`.
std::vector<double> curve(int adv, int d050, double lift, double centre) {
    // 721 entries, since degree 0 and degree 720 both have one; the index is the crankshaft degree
    // itself.
    std::vector<double> out(721);
    for (std::size_t deg = 0; deg < out.size(); ++deg)
        out[deg] = lobe_lift(adv, d050, lift, static_cast<double>(deg) - centre);
    return out;
}

// The rocker ratio as the recommendation shows it: "1.50".
std::string ratio_text(double ratio) { return Picture::number("9.99").format(ratio); }

}  // namespace

std::string lift_text(double lift) { return Picture::number("9.999").format(lift); }

CamCard cam_card(const CamRecord& cam, double rocker_ratio) {
    CamCard c;
    c.part_no = cam.PART_NO.clip();
    c.int_adv = cam.INT_ADV_DUR;
    c.exh_adv = cam.EXH_ADV_DUR;
    c.int_050 = cam.INT_DUR_050;
    c.exh_050 = cam.EXH_DUR_050;
    c.int_lift = cam.INT_LIFT;
    c.exh_lift = cam.EXH_LIFT;
    // Kept for the label of the valve lift row; the lifts above are taken from the record as they
    // are, not multiplied by it.
    c.rocker_ratio = rocker_ratio;
    c.lobe_sep = cam.LOBE_SEP;
    c.advance = 0;  // straight up: the catalogue holds no advance
    // Both calls share the lobe separation and advance, so the two sets of points differ only
    // through the durations.
    c.advertised = timing_points(c.int_adv, c.exh_adv, c.lobe_sep, c.advance);
    c.at_050 = timing_points(c.int_050, c.exh_050, c.lobe_sep, c.advance);
    return c;
}

std::string degrees_text(double degrees) {
    // Points are whole or half degrees; anything finer is rounded to the tenth.
    const double tenths = std::round(degrees * 10.0);
    char buf[32];
    // Testing the rounded tenths keeps a stray fraction from showing as ".0": 20.04 gives 200 and
    // "20", while 20.5 gives 205 and "20.5".
    if (std::fmod(tenths, 10.0) == 0.0)
        std::snprintf(buf, sizeof buf, "%.0f", tenths / 10.0);
    else
        std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0);
    std::string s = buf;
    // A small negative such as -0.04 rounds to minus zero, which printf writes with its sign.
    if (s == "-0") s = "0";
    return s;
}

std::string event_text(double degrees, std::string_view before, std::string_view after) {
    const std::string shown = degrees_text(std::fabs(degrees));
    // Zero is judged on the rounded text, so 0.04 degrees is the dead centre too. `before` must
    // have at least one character, or substr throws.
    if (shown == "0") return std::string(before.substr(1));  // "BTDC" -> "TDC"
    return shown + " " + std::string(degrees < 0 ? after : before);
}

double lobe_lift(int adv_duration, int duration_050, double lift, double from_cl) {
    const double a = adv_duration / 2.0;
    // Leaves before a division by zero, and before the cosine turns negative outside the lobe,
    // where pow with a fractional power gives NaN.
    if (a <= 0 || lift <= 0 || std::fabs(from_cl) >= a) return 0.0;
    const double d = duration_050 / 2.0;
    double power = 2.0;
    // The conditions keep the cosine between 0 and 1 and both logarithms below 0, so the power is
    // positive. Durations 240 and 160 with a lift of 0.400: a = 120, d = 80, the cosine of 60
    // degrees is 0.5, and ln 0.125 / ln 0.5 = 3; at 80 degrees the lift is 0.4 * 0.125 = 0.050.
    if (d > 0 && d < a && lift > kCheckLift) power = std::log(kCheckLift / lift) / std::log(std::cos(kQuarterTurn * d / a));
    return lift * std::pow(std::cos(kQuarterTurn * from_cl / a), power);
}

std::vector<double> intake_curve(const CamCard& card) {
    // An intake centreline of 110 puts the lobe's peak at degree 470.
    return curve(card.int_adv, card.int_050, card.int_lift, 360.0 + card.advertised.int_cl);
}

std::vector<double> exhaust_curve(const CamCard& card) {
    return curve(card.exh_adv, card.exh_050, card.exh_lift, 360.0 - card.advertised.exh_cl);
}

CamCardPage cam_card_page(const CamCard& card, std::string_view vehicle, std::string_view engine) {
    CamCardPage page;
    page.title = "Cam card  " + card.part_no;
    if (!vehicle.empty()) page.heading.push_back("Vehicle: " + std::string(vehicle));
    if (!engine.empty()) page.heading.push_back("Engine:  " + std::string(engine));
    const TimingPoints& adv = card.advertised;
    const TimingPoints& at = card.at_050;
    // The label for a positive figure comes first and differs by event: an exhaust closing of 20
    // reads "20 ATDC", one of -5 "5 BTDC".
    page.rows = {
        {"", "Intake", "Exhaust"},
        {"Advertised duration", std::to_string(card.int_adv), std::to_string(card.exh_adv)},
        {"  Opens", event_text(adv.int_open, "BTDC", "ATDC"), event_text(adv.exh_open, "BBDC", "ABDC")},
        {"  Closes", event_text(adv.int_close, "ABDC", "BBDC"), event_text(adv.exh_close, "ATDC", "BTDC")},
        {"Duration at .050\"", std::to_string(card.int_050), std::to_string(card.exh_050)},
        {"  Opens", event_text(at.int_open, "BTDC", "ATDC"), event_text(at.exh_open, "BBDC", "ABDC")},
        {"  Closes", event_text(at.int_close, "ABDC", "BBDC"), event_text(at.exh_close, "ATDC", "BTDC")},
        {"Centerline", event_text(adv.int_cl, "ATDC", "BTDC"), event_text(adv.exh_cl, "BTDC", "ATDC")},
        {"Valve lift, " + ratio_text(card.rocker_ratio) + " rockers", lift_text(card.int_lift),
         lift_text(card.exh_lift)},
        {"Lobe separation", std::to_string(card.lobe_sep), ""},
        {"Overlap, advertised", degrees_text(adv.overlap), ""},
        {"Overlap at .050\"", degrees_text(at.overlap), ""},
    };
    page.notes = {
        "Timed straight up (" + std::to_string(card.advance) + " degrees advance): degrees are crankshaft degrees.",
        "The curves pass through the published figures; their shape between them is modelled.",
    };
    page.intake_lift = intake_curve(card);
    page.exhaust_lift = exhaust_curve(card);
    page.check_lift = kCheckLift;
    return page;
}

CamCard recommended_card(const Context& ctx) { return cam_card(ctx.CAM, ctx.MOD.ROCKER_RATIO); }

CamCardPage recommended_card_page(const Context& ctx) {
    const WorksheetGroup& ws = ctx.WORKSHEET;
    std::string engine = ws.MFR_NAME.clip();
    const std::string model = ws.MODEL_NAME.clip();
    if (!model.empty()) engine += (engine.empty() ? "" : " ") + model;
    // Each separator is added only after earlier text, so a displacement alone reads "350 C.I.D.";
    // with nothing known the text stays empty and cam_card_page drops the engine line.
    if (ws.DISPLACEMENT > 0) engine += (engine.empty() ? "" : ", ") + std::to_string(ws.DISPLACEMENT) + " C.I.D.";
    return cam_card_page(recommended_card(ctx), ws.VEH_YEAR_MAKE.clip(), engine);
}

}  // namespace rs

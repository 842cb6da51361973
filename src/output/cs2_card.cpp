// CS2_CARD: the cam card of the recommended cam at the counter (F5 on the
// recommendation): over the whole screen, the timing table (the advertised and .050"
// points of each valve, centrelines, lifts, lobe separation and overlap) and the two
// valve lift curves over one cycle in block characters. Any key puts the recommendation
// back as it was. The figures are the printed card's (output/cam_card.h).
//
// The picture: 72 columns of 10 crankshaft degrees each (columns 8 to 79, degree 0 at
// the left edge of column 8), 12 rows of two half-cell levels each (rows 10 to 21); a
// valve's lift at the middle degree of a column fills that many half cells from the
// bottom, at least one while the valve is open. A half cell filled by both valves is
// the overlap's colour.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/context.h"
#include "output/cam_card.h"
#include "output/output.h"
#include "runtime/screen.h"

namespace rs {

namespace {

constexpr std::uint8_t kTitle = 0x4F, kTable = 0x71, kTableHead = 0x70, kPicture = 0x07, kPrompt = 0x4E;
// The colours of the curves: dark ones, since each may be the background of a half cell.
constexpr int kNone = 0, kIntake = 3, kExhaust = 4, kBoth = 6;
constexpr int kFirstCol = 8, kColumns = 72, kTopRow = 10, kGraphRows = 12;
constexpr std::uint8_t kFull = 0xDB, kLowerHalf = 0xDC;

// Lifts and the rocker ratio as the recommendation shows them (9.999, 9.99).
// The half cells a lift fills (0 to 2 x rows).
int levels(double lift, double top) {
    if (lift <= 0) return 0;
    const int n = static_cast<int>(std::lround(lift / top * 2 * kGraphRows));
    return std::clamp(n, 1, 2 * kGraphRows);
}

void put_centred(Screen& s, int row, int centre_col, const std::string& text, std::uint8_t attr) {
    int col = centre_col - static_cast<int>(text.size()) / 2;
    col = std::min(col, kCols + 1 - static_cast<int>(text.size()));
    s.put_text(row, col, text, attr);
}

void draw_table(Screen& s, const CamCard& card, const std::string& vehicle) {
    s.blank({1, 1, 1, kCols}, kTitle);
    s.put_text(1, 2, "Cam card  " + card.part_no, kTitle);
    s.put_text(1, 64, "Halvern Lobeshop", kTitle);
    s.blank({2, 1, 8, kCols}, kTable);
    if (!vehicle.empty()) s.put_text(2, 3, "Vehicle: " + vehicle, kTable);
    s.blank({3, 1, 1, kCols}, kTableHead);
    s.put_text(3, 3, "Valve    Duration   Opens      Closes     Centerline   Lift", kTableHead);
    auto row = [&](int r, const char* valve, const char* which, int duration, const std::string& opens,
                   const std::string& closes) {
        s.put_text(r, 3, valve, kTable);
        s.put_text(r, 11, which, kTable);
        char d[8];
        std::snprintf(d, sizeof d, "%3d", duration);
        s.put_text(r, 17, d, kTable);
        s.put_text(r, 23, opens, kTable);
        s.put_text(r, 34, closes, kTable);
    };
    const TimingPoints& adv = card.advertised;
    const TimingPoints& at = card.at_050;
    row(4, "Intake", "adv.", card.int_adv, event_text(adv.int_open, "BTDC", "ATDC"),
        event_text(adv.int_close, "ABDC", "BBDC"));
    row(5, "", ".050\"", card.int_050, event_text(at.int_open, "BTDC", "ATDC"), event_text(at.int_close, "ABDC", "BBDC"));
    row(6, "Exhaust", "adv.", card.exh_adv, event_text(adv.exh_open, "BBDC", "ABDC"),
        event_text(adv.exh_close, "ATDC", "BTDC"));
    row(7, "", ".050\"", card.exh_050, event_text(at.exh_open, "BBDC", "ABDC"), event_text(at.exh_close, "ATDC", "BTDC"));
    s.put_text(4, 45, event_text(adv.int_cl, "ATDC", "BTDC"), kTable);
    s.put_text(6, 45, event_text(adv.exh_cl, "BTDC", "ATDC"), kTable);
    s.put_text(4, 58, lift_text(card.int_lift), kTable);
    s.put_text(6, 58, lift_text(card.exh_lift), kTable);
    s.put_text(8, 3, "Lobe separation " + std::to_string(card.lobe_sep), kTable);
    s.put_text(8, 26,
               "Overlap " + degrees_text(adv.overlap) + " advertised, " + degrees_text(at.overlap) + " at .050\"",
               kTable);
    s.put_text(9, 3, "Timed straight up (" + std::to_string(card.advance) + " degrees advance); the curves' shape is modelled",
               kTable);
}

void draw_picture(Screen& s, const CamCard& card) {
    s.blank({10, 1, 16, kCols}, kPicture);
    const std::vector<double> intake = intake_curve(card), exhaust = exhaust_curve(card);
    double high = 0;
    for (double v : intake) high = std::max(high, v);
    for (double v : exhaust) high = std::max(high, v);
    const double top = std::max(0.1, std::ceil(high * 10.0 - 1e-9) / 10.0);

    for (int c = 0; c < kColumns; ++c) {
        const std::size_t deg = static_cast<std::size_t>(c * 10 + 5);
        const int in = levels(intake[deg], top), ex = levels(exhaust[deg], top);
        auto colour = [&](int level) {
            const bool i = in >= level, e = ex >= level;
            return i && e ? kBoth : i ? kIntake : e ? kExhaust : kNone;
        };
        for (int k = 0; k < kGraphRows; ++k) {  // k = 0: the bottom row
            const int lower = colour(2 * k + 1), upper = colour(2 * k + 2);
            const int row = kTopRow + kGraphRows - 1 - k, col = kFirstCol + c;
            if (lower == kNone && upper == kNone) continue;
            Cell& cell = s.at(row, col);
            if (lower == upper) {
                cell = {kFull, static_cast<std::uint8_t>(lower)};
            } else {
                cell = {kLowerHalf, static_cast<std::uint8_t>((upper << 4) | lower)};
            }
        }
    }
    // The lift axis and the degree axis with the dead centres.
    char label[16];
    std::snprintf(label, sizeof label, "%.3f\"", top);
    s.put_text(kTopRow, 1, label, kPicture);
    s.put_text(kTopRow + kGraphRows - 1, 1, "0.000\"", kPicture);
    for (int r = kTopRow; r < kTopRow + kGraphRows; ++r) s.put_text(r, kFirstCol - 1, "\xB3", kPicture);
    const int axis = kTopRow + kGraphRows;
    s.put_text(axis, kFirstCol - 1, "\xC0" + std::string(kColumns + 1, '\xC4'), kPicture);
    for (int deg = 0; deg <= 720; deg += 180) {
        const int col = kFirstCol + deg / 10;
        s.put_text(axis, col, "\xC1", kPicture);
        put_centred(s, axis + 1, col, std::to_string(deg), kPicture);
        put_centred(s, axis + 2, col, deg % 360 == 0 ? "TDC" : "BDC", kPicture);
    }
    s.put_text(axis + 1, 1, "deg.", kPicture);

    // The key and the prompt.
    const int key_row = kRows;
    s.put_text(key_row, 2, "\xDB\xDB", kIntake);
    s.put_text(key_row, 5, "Intake", kPicture);
    s.put_text(key_row, 14, "\xDB\xDB", kExhaust);
    s.put_text(key_row, 17, "Exhaust", kPicture);
    s.put_text(key_row, 27, "\xDB\xDB", kBoth);
    s.put_text(key_row, 30, "Both open (overlap)", kPicture);
    s.put_text(key_row, 57, "Press any key to return", kPrompt);
}

}  // namespace

void CS2_CARD(Context& ctx) {
    Screen& s = ctx.rt.screen;
    s.save_window({1, 1, kRows, kCols});
    s.cursor_off();
    const CamCard card = recommended_card(ctx);
    draw_table(s, card, ctx.WORKSHEET.VEH_YEAR_MAKE.clip());
    draw_picture(s, card);
    ctx.rt.wait_any_key();
    s.restore_window();
    ctx.rt.refresh();
}

}  // namespace rs

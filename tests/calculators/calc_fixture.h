// Helpers for the calculators' tests: a screen beneath that shows where a window does
// not draw, the calculator frame as the user sees it, texts at window positions, and a
// few tyres, vehicles and messages.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculators/calculators.h"
#include "data/context.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"

namespace rs::testing {

// What the screen shows where nothing was drawn: dots in magenta on cyan.
constexpr std::uint8_t kBeneathAttr = 0x35;

inline void fill_beneath(Screen& s) {
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) s.at(r, c) = Cell{'.', kBeneathAttr};
}

inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A window as the user sees it, positions relative to the window (1-based).
struct WindowView {
    const Screen& s;
    Rect w;
    std::string at(int r, int c, int width) const { return cells(s, w.row + r - 1, w.col + c - 1, width); }
    int attr_at(int r, int c) const { return attr(s, w.row + r - 1, w.col + c - 1); }
    bool beneath(int r, int c) const {
        const Cell& cell = s.at(w.row + r - 1, w.col + c - 1);
        return cell.ch == '.' && cell.attr == kBeneathAttr;
    }
};

// A text (UTF-8) at a window position, with its attribute (-1: not checked).
struct Shown {
    int row, col;
    std::string text;
    int attr = -1;
};

inline void expect_shown(const WindowView& v, const std::vector<Shown>& table, const std::string& where) {
    for (const Shown& t : table) {
        const int width = static_cast<int>(cp437::from_utf8(t.text).value_or(t.text).size());
        EXPECT_EQ(v.at(t.row, t.col, width), t.text) << where << " row " << t.row << " col " << t.col;
        if (t.attr >= 0) {
            EXPECT_EQ(v.attr_at(t.row, t.col), t.attr) << where << " attribute at row " << t.row << " col " << t.col;
        }
    }
}

// The frame of the plain calculators: the box over all but the last row and column,
// the separator on row 4, full-block shadows, three cells left undrawn.
inline void expect_calculator_frame(const WindowView& v, bool corner_painted = false) {
    const int R = v.w.height, W = v.w.width;
    EXPECT_EQ(v.at(1, 1, W - 1), "┌" + repeat("─", W - 3) + "┐");
    EXPECT_EQ(v.attr_at(1, 1), 0x2E);
    EXPECT_EQ(v.at(4, 1, W - 1), "├" + repeat("─", W - 3) + "┤");
    EXPECT_EQ(v.at(R - 1, 1, W - 1), "└" + repeat("─", W - 3) + "┘");
    for (int r = 2; r < R - 1; ++r) {
        if (r == 4) continue;
        EXPECT_EQ(v.at(r, 1, 1), "│") << "row " << r;
        EXPECT_EQ(v.at(r, W - 1, 1), "│") << "row " << r;
    }
    EXPECT_EQ(v.attr_at(5, 2), 0x2F);
    for (int r = 2; r <= R - 1; ++r) {
        EXPECT_EQ(v.at(r, W, 1), "█") << "shadow row " << r;
        EXPECT_EQ(v.attr_at(r, W), 0x70);
    }
    EXPECT_EQ(v.at(R, 3, W - 2), repeat("█", W - 2));
    EXPECT_EQ(v.attr_at(R, 3), 0x70);
    EXPECT_TRUE(v.beneath(R, 1));
    EXPECT_TRUE(v.beneath(R, 2));
    if (corner_painted) {
        EXPECT_EQ(v.at(1, W, 1), " ");
        EXPECT_EQ(v.attr_at(1, W), 0x2F);
    } else {
        EXPECT_TRUE(v.beneath(1, W));
    }
}

inline void add_tyre(Context& ctx, const std::string& size, double diameter, const std::string& type) {
    ctx.TIR = {};
    ctx.TIR.TIRE_SIZE = size;
    ctx.TIR.DIAMETER = diameter;
    ctx.TIR.TIRE_TYPE = type;
    ASSERT_TRUE(ctx.TIREDIAM.add()) << ctx.TIREDIAM.error_text();
}

inline void add_vehicle(Context& ctx, std::int32_t weight, const std::string& type) {
    ctx.VEH = {};
    ctx.VEH.WEIGHT = weight;
    ctx.VEH.VEH_TYPE = type;
    ctx.VEH.WEIGHT_CLASS = 1;
    ASSERT_TRUE(ctx.VEHWEIGH.add()) << ctx.VEHWEIGH.error_text();
}

inline void add_calc_message(Context& ctx, std::int16_t no, const std::string& line1) {
    ctx.MES = {};
    ctx.MES.MSG_NO = no;
    ctx.MES.TEXT_LINE[0] = line1;
    ASSERT_TRUE(ctx.MESSAGES.add()) << ctx.MESSAGES.error_text();
}

// The tyre limits of the sample configuration, and two metric tyres.
inline void load_calc_catalogue(Context& ctx) {
    ctx.CONFIG.CONFIG_TIRE_MIN = 21.0;
    ctx.CONFIG.CONFIG_TIRE_MAX = 36.0;
    add_tyre(ctx, "P215/65R15", 26.00, "M");
    add_tyre(ctx, "P245/60R15", 27.00, "M");
    add_vehicle(ctx, 2700, "Compact car");
    add_vehicle(ctx, 3450, "Mid-size coupe");
    add_calc_message(ctx, 48, "Check timing points with a degree wheel.");
    add_calc_message(ctx, 49, "Choose vacuum secondaries for heavy cars.");
    ctx.TIR = {};
    ctx.VEH = {};
    ctx.MES = {};
}

}  // namespace rs::testing

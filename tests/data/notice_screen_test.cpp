// The title and notice screen while the data files open, character by character and
// colour by colour over every cell, against its layout: the colour areas, the block
// graphic, the box, the spaced product name and the maker's line, and the message line.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/context.h"
#include "data/g_openfiles.h"
#include "data/manifest.h"
#include "data/procedures.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"

namespace rs {
namespace {

using Grid = std::array<std::array<Cell, 80>, 25>;

// Keeps the screen as it was first shown.
class FirstShow : public Display {
public:
    void show(const Screen& s) override {
        if (taken) return;
        taken = true;
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) grid[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] = s.at(r, c);
    }
    bool taken = false;
    Grid grid{};
};

// The notice as laid out: the window blank in white on black, then each element.
Grid expected_notice() {
    Grid g;
    for (auto& row : g) row.fill(Cell{' ', 0x0F});
    auto at = [&g](int r, int c) -> Cell& { return g[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]; };
    auto area = [&](int r, int c, int h, int w, std::uint8_t a) {
        for (int i = r; i < r + h; ++i)
            for (int j = c; j < c + w; ++j) at(i, j).attr = a;
    };
    area(9, 16, 4, 45, 0x0E);
    area(24, 7, 1, 61, 0x03);
    area(7, 21, 1, 37, 0x03);
    area(6, 21, 1, 36, 0x03);
    area(23, 7, 1, 67, 0x03);
    area(25, 1, 1, 80, 0x07);
    auto blocks = [&](int r, std::initializer_list<std::pair<int, int>> runs) {
        for (auto [first, last] : runs)
            for (int c = first; c <= last; ++c) at(r, c).ch = 0xDB;
    };
    blocks(9, {{16, 18}, {25, 26}, {44, 45}, {58, 60}});
    for (int r : {10, 11})
        blocks(r, {{16, 18}, {21, 22}, {25, 26}, {29, 30}, {34, 35}, {39, 40}, {44, 45}, {49, 50}, {54, 55}, {58, 60}});
    blocks(12, {{16, 18}, {29, 30}, {49, 50}, {58, 60}});
    at(13, 13).ch = 0xDA;
    at(13, 63).ch = 0xBF;
    at(21, 13).ch = 0xC0;
    at(21, 63).ch = 0xD9;
    for (int c = 14; c <= 62; ++c) at(13, c).ch = at(21, c).ch = 0xC4;
    for (int r = 14; r <= 20; ++r) at(r, 13).ch = at(r, 63).ch = 0xB3;
    auto text = [&](int r, int c, const std::string& t, int a = -1) {
        for (std::size_t i = 0; i < t.size(); ++i) {
            Cell& cell = at(r, c + static_cast<int>(i));
            cell.ch = static_cast<std::uint8_t>(t[i]);
            if (a >= 0) cell.attr = static_cast<std::uint8_t>(a);
        }
    };
    text(4, 26, "R  E  V    S  C  O  U  T", 0x03);
    text(6, 21, "Halvern Lobeshop Electronic Catalog");
    // The first message, centred in the 80 columns of row 25.
    const std::string first = "OPENING FILE: ENGMAKE";
    text(25, 1 + static_cast<int>((80 - first.size()) / 2), first);
    return g;
}

TEST(NoticeScreen, EveryCellAsLaidOutWhileTheFirstFileOpens) {
    testing::TempDir dir;
    {
        // A sound DATA, with its configuration and manifest, made by another program.
        testing::TestProgram maker;
        for (TableBase* t : maker.ctx.tables()) t->close();
        std::vector<std::uint8_t> config(RecordTraits<ConfigGroup>::record_size);
        pack(sample_config(), config.data());
        std::ofstream(maker.ctx.data_path("CONFIG.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(config.data()), static_cast<std::streamsize>(config.size()));
        std::string error;
        ASSERT_TRUE(write_manifest(maker.ctx.data_dir, &error)) << error;
        std::filesystem::copy(maker.ctx.data_dir, dir.path() + "/DATA");
    }
    testing::ScriptedKeyboard keys;
    FirstShow display;
    FixedClock clock{1, 0};
    Runtime rt{keys, display, clock};
    Context ctx{rt, dir.path() + "/DATA"};
    rt.screen.set_colour(0x07);  // as the main procedure leaves it
    G_OPENFILES(ctx);
    ASSERT_TRUE(display.taken);

    const Grid want = expected_notice();
    int wrong = 0;
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            const Cell& got = display.grid[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
            const Cell& exp = want[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
            // The two lines crediting the designer (row 17 from column 21 inside the
            // box, row 23 from column 11) are worded freely: only their colour counts.
            const bool credit = (r == 17 && c > 13 && c < 63) || (r == 23 && c >= 11);
            const bool same = got.attr == exp.attr && (credit || got.ch == exp.ch);
            if (!same && ++wrong <= 12)
                ADD_FAILURE() << "row " << r << ", column " << c << ": '" << cp437::to_utf8(std::string(1, static_cast<char>(got.ch)))
                              << "' in " << std::hex << int(got.attr) << ", not '"
                              << cp437::to_utf8(std::string(1, static_cast<char>(exp.ch))) << "' in " << int(exp.attr);
        }
    }
    EXPECT_EQ(wrong, 0) << "cells that differ from the layout";
}

}  // namespace
}  // namespace rs

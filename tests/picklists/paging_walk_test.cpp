// Long walks over a list with every moving key, checked row by row against where the
// page and the bar must be: over duplicate key values that straddle the page edges
// (vehicles of one weight), and over a filtered list whose records lie between other
// makers' models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "picklists/pick_fixture.h"
#include "picklists/picklists.h"

namespace rs {
namespace {

using testing::bar_row;
using testing::shown;

// Where the page and bar must be after a key, for `n` records shown `rows` at a time:
// `top` is the 0-based index of the first row shown, `bar` the highlighted row from 1.
struct Expected {
    int n, rows;
    int top = 0, bar = 1;
    void press(int k) {
        const int last_top = std::max(0, n - rows);
        const int shown_rows = std::min(rows, n);
        switch (k) {
            case key::Down:
                if (bar < shown_rows) ++bar;
                else if (top < last_top) ++top;
                break;
            case key::Up:
                if (bar > 1) --bar;
                else if (top > 0) --top;
                break;
            case key::PgDn:
                top = std::min(top + rows, last_top);
                break;
            case key::PgUp:
                top = std::max(top - rows, 0);
                break;
            case key::CtrlPgDn:
                top = last_top;
                bar = shown_rows;
                break;
            case key::CtrlPgUp:
                top = 0;
                bar = 1;
                break;
        }
    }
};

// A fixed walk that meets both ends, both page edges and the bar on every row.
std::vector<int> walk() {
    std::vector<int> keys;
    auto add = [&](int k, int times) { keys.insert(keys.end(), static_cast<std::size_t>(times), k); };
    add(key::Down, 9);
    add(key::PgDn, 2);
    add(key::Up, 4);
    add(key::PgDn, 4);  // past the end
    add(key::Down, 3);
    add(key::PgUp, 1);
    add(key::Up, 8);
    add(key::CtrlPgDn, 1);
    add(key::Up, 7);
    add(key::PgUp, 5);  // past the start
    add(key::Down, 2);
    add(key::CtrlPgUp, 1);
    add(key::PgDn, 1);
    add(key::Down, 13);
    add(key::Up, 2);
    return keys;
}

// Scripts the walk, each key followed by the check of the screen against `e` moved by
// it (and one check before the first key), then Enter on the row reached.
template <class Check>
void script_walk(testing::TestProgram& p, Expected& e, Check& check) {
    p.keys.probe([&] { check("on opening"); });
    int step = 0;
    for (int k : walk()) {
        p.keys.push(k);
        const int at = ++step;
        p.keys.probe([&e, &check, k, at] {
            e.press(k);
            check("step " + std::to_string(at) + ", key " + std::to_string(k));
        });
    }
    p.keys.push(key::Enter);
}

std::string name_of(int n) {
    char buf[41];
    std::snprintf(buf, sizeof buf, "Vehicle %02d", n);
    return buf;
}

TEST(PagingWalk, VehiclesOfOneWeightAcrossPageEdges) {
    // 17 vehicles, all but the first and last of one weight: the page edges fall inside
    // the run of equal keys, which the list follows in record order.
    testing::TestProgram p;
    Context& ctx = p.ctx;
    std::vector<VehRecord> recs;
    const int n = 17;
    for (int i = 1; i <= n; ++i) {
        const std::int32_t weight = i == 1 ? 2000 : i == n ? 5000 : 3000;
        recs.push_back({weight, Str<40>(name_of(i)), 1});
    }
    testing::write_records(ctx, ctx.VEHWEIGH, recs);
    ctx.ACTION = 4;  // nothing read yet: the list opens on the first vehicle
    const int rows = 6, top_row = 17, col = 28;
    Expected e{n, rows};
    auto check = [&, top_row, col](const std::string& why) {
        std::vector<std::string> want;
        for (int r = 0; r < rows; ++r) want.push_back(name_of(e.top + r + 1));
        std::vector<std::string> got = shown(ctx.rt.screen, top_row, col, 10, rows);
        EXPECT_EQ(got, want) << why;
        EXPECT_EQ(bar_row(ctx.rt.screen, top_row, col, rows), e.bar) << why;
    };
    script_walk(p, e, check);
    CS_VEH_DSP(ctx);
    ASSERT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.VEH.VEH_TYPE.str(), Str<40>(name_of(e.top + e.bar)).str()) << "Enter takes the highlighted row";
}

TEST(PagingWalk, ModelsOfOneMakerAmongOthers) {
    // Models 1..60: maker 2 owns every third from 2 (20 models); makers 1 and 3 the
    // rest. The maker-2 list pages over the others' models without showing one.
    testing::TestProgram p;
    Context& ctx = p.ctx;
    std::vector<ModRecord> recs;
    std::vector<int> mine;
    for (int no = 60; no >= 1; --no) {
        ModRecord m;
        m.MFR_NO = static_cast<std::int16_t>(no % 3 == 2 ? 2 : no % 3 == 0 ? 1 : 3);
        m.MODEL_NO = static_cast<std::uint8_t>(no);
        char buf[31];
        std::snprintf(buf, sizeof buf, "Model %02d of maker %d", no, m.MFR_NO);
        m.MODEL_NAME = buf;
        recs.push_back(m);
    }
    for (int no = 2; no <= 60; no += 3) mine.push_back(no);
    testing::write_records(ctx, ctx.ENGMODL, recs);
    ctx.WORKSHEET.MFR_NO = 2;
    ctx.ACTION = 4;
    const int rows = 9, top_row = 14, col = 47;
    Expected e{static_cast<int>(mine.size()), rows};
    auto name = [](int no) {
        char buf[31];
        std::snprintf(buf, sizeof buf, "Model %02d of maker 2", no);
        return std::string(buf);
    };
    auto check = [&, top_row, col](const std::string& why) {
        std::vector<std::string> want;
        for (int r = 0; r < rows; ++r) want.push_back(name(mine[static_cast<std::size_t>(e.top + r)]));
        EXPECT_EQ(shown(ctx.rt.screen, top_row, col, 20, rows), want) << why;
        EXPECT_EQ(bar_row(ctx.rt.screen, top_row, col, rows), e.bar) << why;
    };
    script_walk(p, e, check);
    CS_MOD_DSP(ctx);
    ASSERT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.MOD.MODEL_NO, mine[static_cast<std::size_t>(e.top + e.bar - 1)]);
}

}  // namespace
}  // namespace rs

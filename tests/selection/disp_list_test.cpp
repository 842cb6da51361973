// The displacement list: a typed displacement within the model's range stands without
// a list; otherwise the model's displacements are offered, unsorted, up to the first 0.
#include <gtest/gtest.h>

#include "runtime/cp437.h"
#include "selection/selection.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"

namespace rs {
namespace {

using testing::cells;

// Drives the list through CS_MEM_DSP4, which returns only when the list is closed or was not
// needed. Keys and screen checks are therefore queued before the call, and a probe runs when the
// list reaches its place in the queue. The helpers read the window's seven visible rows and the
// place of the bar from the screen cells, so the tests judge what the user sees.
std::vector<std::string> rows(const Screen& s) {
    std::vector<std::string> v;
    for (int r = 15; r < 22; ++r) v.push_back(cells(s, r, 54, 4));
    return v;
}

// The bar is known by its colour alone, white on blue, in the column left of the numbers. Gives 1
// to 7 counted from the top visible row, not from the first entry, or 0 when there is no bar.
int bar(const Screen& s) {
    for (int r = 0; r < 7; ++r)
        if (s.at(15 + r, 53).attr == 0x1F) return r + 1;
    return 0;
}

// The lowest displacement stands second in the list, so 305 passes only if the limits come from
// the smallest and largest entries and not from their positions. 402 stands although it is not an
// entry.
TEST(DispList, TypedDisplacementWithinTheRangeStands) {
    struct Case {
        std::int16_t typed;
        bool stands;
    };
    // Displacements 350, 305, 400: from 305 up to 440 (400 x 1.1) a typed value stands.
    const Case cases[] = {{305, true}, {350, true}, {440, true}, {441, false},
                          {304, false}, {0, false}, {402, true}};
    for (const Case& c : cases) {
        testing::TestProgram p;
        Context& ctx = p.ctx;
        ctx.WORKSHEET.DISP_LIST = {350, 305, 400};
        ctx.WORKSHEET.DISPLACEMENT = c.typed;
        if (!c.stands) {
            p.keys.probe([&] { EXPECT_EQ(cells(ctx.rt.screen, 14, 50, 13), "Displacements") << c.typed; });
            p.keys.push(key::Esc);
        }
        CS_MEM_DSP4(ctx);  // a value that stands opens nothing: no key is needed
        EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, c.typed) << c.typed << ": kept";
        // For a refused value this shows that the list did open and took the Esc.
        EXPECT_EQ(p.keys.remaining(), 0u) << c.typed;
        EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
    }
}

TEST(DispList, ShowsTheModelsDisplacementsInTheirOrderUpToTheFirstZero) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    Screen& s = ctx.rt.screen;
    // Dots everywhere make it visible which cells the window covers and whether they are put back
    // afterwards.
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) s.at(r, c) = Cell{'.', 0x70};
    // Only 350 and 305 count, so the upper limit is 385 and 420 opens the list. Had the 400
    // counted, the limit would be 440 and 420 would stand.
    ctx.WORKSHEET.DISP_LIST = {350, 305, 0, 400, 454};
    ctx.WORKSHEET.DISPLACEMENT = 420;  // beyond 350 x 1.1: the 400 after the 0 does not count
    p.keys.probe([&] {
        EXPECT_EQ(rows(s), (std::vector<std::string>{" 350", " 305", "    ", "    ", "    ", "    ", "    "}));
        EXPECT_EQ(bar(s), 1);
        EXPECT_EQ(cells(s, 12, 31, 26), ".←──────────────────────┐.");
        EXPECT_EQ(cells(s, 13, 55, 1), "│");
        // The box spans columns 48 to 64. Its shadow takes column 65 and the row beneath, but not
        // the top row, where the dot still shows.
        EXPECT_EQ(cells(s, 14, 48, 18), "┌─Displacements─┐.");
        EXPECT_EQ(cells(s, 23, 48, 18), "└───────────────┘█");
        EXPECT_EQ(cells(s, 24, 49, 18), ".▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀.");
        EXPECT_EQ(testing::attr(s, 15, 52), 0x4F) << "red around the list";
        EXPECT_EQ(testing::attr(s, 15, 58), 0x1F) << "bar 6 wide";
        EXPECT_EQ(testing::attr(s, 15, 59), 0x4F);
        EXPECT_EQ(testing::attr(s, 22, 53), 0x71) << "the list area";
    });
    p.keys.push(key::Down);
    p.keys.push(key::Down);  // the second is the last entry: nothing beyond
    p.keys.probe([&] { EXPECT_EQ(bar(s), 2); });
    p.keys.push(key::Enter);
    CS_MEM_DSP4(ctx);
    EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, 305);
    EXPECT_EQ(cells(s, 15, 53, 6), "......") << "the screen beneath comes back";
}

// With ten entries and seven rows, the top entry can run from 1 to 4. The entry under the bar is
// top + bar - 1.
TEST(DispList, TenDisplacementsScrollInASevenRowWindow) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    ctx.WORKSHEET.DISP_LIST = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    auto page = [](int first) {
        std::vector<std::string> v;
        for (int n = first; n < first + 7; ++n) v.push_back(n == 10 ? "1000" : " " + std::to_string(n * 100));
        return v;
    };
    struct Step {
        int key;
        int top, bar;
    };
    // A page key moves the page as far as it can and leaves the bar in its row; when the page is
    // already at its end, the bar goes to the edge instead. So the first PgUp goes from top 4 to
    // top 1 with the bar still on 7, and the second takes the bar to 1.
    const Step steps[] = {{key::CtrlPgDn, 4, 7}, {key::PgUp, 1, 7}, {key::PgUp, 1, 1}, {key::PgDn, 4, 1},
                          {key::PgDn, 4, 7},     {key::Up, 4, 6},   {key::CtrlPgUp, 1, 1}};
    for (const Step& st : steps) {
        p.keys.push(st.key);
        // The step is captured by value because the check runs later, inside CS_MEM_DSP4, and
        // needs its own step's numbers.
        p.keys.probe([&ctx, &page, st] {
            EXPECT_EQ(rows(ctx.rt.screen), page(st.top)) << "after " << st.key;
            EXPECT_EQ(bar(ctx.rt.screen), st.bar) << "after " << st.key;
        });
    }
    // From the first entry, six presses bring the bar to row 7; the next moves the top to 2, which
    // puts the bar on entry 8, the 800 that Enter takes.
    for (int i = 0; i < 7; ++i) p.keys.push(key::Down);  // the seventh scrolls
    p.keys.probe([&] {
        EXPECT_EQ(rows(ctx.rt.screen), page(2));
        EXPECT_EQ(bar(ctx.rt.screen), 7);
    });
    p.keys.push(key::Enter);
    CS_MEM_DSP4(ctx);
    EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, 800);
}

TEST(DispList, NoDisplacementsOrRejectLeaveTheAnswer) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    ctx.WORKSHEET.DISPLACEMENT = 123;
    CS_MEM_DSP4(ctx);  // a model without displacements: nothing to show, no key needed
    EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, 123);

    // 123 lies below 350, so this time the list opens and has to be rejected.
    ctx.WORKSHEET.DISP_LIST = {350};
    p.keys.push(key::Reject);
    CS_MEM_DSP4(ctx);
    EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, 123);
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
}

}  // namespace
}  // namespace rs

// The engine manufacturer list: how it looks, where it opens, how it pages, and what it
// hands back to the caller.
#include <gtest/gtest.h>

#include <cstdio>

#include "picklists/pick_fixture.h"
#include "picklists/picklists.h"

namespace rs {
namespace {

using testing::bar_row;
using testing::cells;
using testing::shown;

// The area of the names alone: rows 14 to 22 and columns 56 to 70, inside the box. The highlight
// bar reaches one column further on both sides.
constexpr int kTop = 14, kCol = 56, kWidth = 15, kRows = 9;

// The number has two digits, so names sort in the same order as their numbers. "Maker 30" is 8
// characters, well within the buffer and the 15-character name field.
std::string maker_name(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Maker %02d", n);
    return buf;
}

// Expected contents of the list rows. A short range is filled up with empty strings to the nine
// rows that are read from the screen: makers(1, 4) gives four names and five blanks, so leftovers
// below the last record would be noticed.
std::vector<std::string> makers(int from, int to) {
    std::vector<std::string> v;
    for (int n = from; n <= to; ++n) v.push_back(maker_name(n));
    while (v.size() < static_cast<std::size_t>(kRows)) v.push_back("");
    return v;
}

// Makers 1..n, written to the file in an order unlike their numbers.
void add_makers(Context& ctx, int n) {
    std::vector<MakRecord> recs;
    for (int i = 0; i < n; ++i) {
        // For n = 12 the numbers come out as 1, 8, 3, 10, 5, 12, 7, 2, 9, 4, 11, 6. A count
        // sharing a factor with 7 would repeat some numbers and miss others. Because the file
        // order is mixed, a sorted page must come from the key.
        int no = (i * 7) % n + 1;  // 7 and the counts used are coprime
        recs.push_back({static_cast<std::int16_t>(no), Str<15>(maker_name(no))});
    }
    testing::write_records(ctx, ctx.ENGMAKE, recs);
}

// The worksheet's way in: the current answer read by its key, ACTION 4.
void read_current(Context& ctx, std::int16_t mfr_no) {
    // The key field is filled first because get looks the record up by it. Its result is dropped
    // on purpose: 0 matches no maker, and how the list opens after such a failed read is part of
    // what is tested.
    ctx.MAK.MFR_NO = mfr_no;
    ctx.ENGMAKE.get(key::MAK_KEY1);
    ctx.ACTION = 4;
}

// Where the list is expected to stand. The tests that use it have at least nine records, so the
// last row always shows maker top + 8.
struct Shown {
    int top;  // maker number in the first row
    int bar;  // highlighted row
};

// Compares the nine rows and the bar together, since a scroll may move either of them without the
// other; the text in why names the step that failed.
void expect_page(const Screen& s, int first, int last, int bar, const std::string& why) {
    EXPECT_EQ(shown(s, kTop, kCol, kWidth, kRows), makers(first, last)) << why;
    EXPECT_EQ(bar_row(s, kTop, kCol, kRows), bar) << why;
}

TEST(MakerList, FirstVisitDrawsTheFrameOverTheScreenAndEnterChoosesTheTopRow) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_makers(ctx, 12);
    Screen& s = ctx.rt.screen;
    // Gives the screen known contents, so that cells the list must not paint can be recognised by
    // their dots, and so that the snapshot taken next can prove the screen is restored after
    // closing.
    testing::fill_background(s);
    const std::string before = testing::snapshot(s);
    read_current(ctx, 0);  // nothing chosen yet: the read fails
    p.keys.probe([&] {
        expect_page(s, 1, 9, 1, "first visit");
        // Box, title, arrow line and shadow.
        EXPECT_EQ(cells(s, 13, 51, 26), "┌┴Engine Manufacturers──┐▄");
        EXPECT_EQ(cells(s, 10, 43, 10), "←────────┐");
        EXPECT_EQ(cells(s, 11, 52, 1), "│");
        EXPECT_EQ(cells(s, 12, 52, 1), "│");
        EXPECT_EQ(cells(s, 14, 51, 26), "│    Maker 01           │█");
        EXPECT_EQ(cells(s, 23, 51, 26), "└───────────────────────┘█");
        EXPECT_EQ(cells(s, 24, 51, 26), "..▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀");
        // Cells of the window outside the box keep what was beneath.
        EXPECT_EQ(cells(s, 11, 43, 9), ".........");
        EXPECT_EQ(cells(s, 20, 43, 8), "........");
        // Colours: box and arrow white on red, rows blue on grey, the bar one column
        // left of the names and 17 wide, the shadow black on grey.
        EXPECT_EQ(testing::attr(s, 13, 51), 0x4F);
        EXPECT_EQ(testing::attr(s, 10, 43), 0x4F);
        EXPECT_EQ(testing::attr(s, 15, 56), 0x71);
        EXPECT_EQ(testing::attr(s, 14, 52), 0x71);
        EXPECT_EQ(testing::attr(s, 14, 54), 0x71);
        // A bar 17 wide from column 55 ends in column 71. Columns 54 and 72 are checked as well
        // and must keep the panel colour, which fixes both ends of it.
        EXPECT_EQ(testing::attr(s, 14, 55), 0x1F);
        EXPECT_EQ(testing::attr(s, 14, 71), 0x1F);
        EXPECT_EQ(testing::attr(s, 14, 72), 0x71);
        EXPECT_EQ(testing::attr(s, 14, 76), 0x70);
        EXPECT_EQ(testing::attr(s, 24, 60), 0x70);
        EXPECT_FALSE(s.cursor_visible());
    });
    p.keys.push(key::Enter);
    CS_MAK_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.MAK.MFR_NO, 1);
    EXPECT_EQ(ctx.MAK.MFR_NAME.clip(), "Maker 01");
    EXPECT_EQ(testing::snapshot(s), before) << "the screen beneath comes back";
    EXPECT_EQ(p.keys.remaining(), 0u);
}

TEST(MakerList, LookUpOpensOnTheCurrentAnswer) {
    struct Case {
        std::int16_t current;
        Shown expect;
        std::int16_t read_before = 0;  // a maker read earlier, then the current answer
    };
    // With 30 makers the last full page is 22 to 30. A current maker up to 22 opens in the top
    // row; a later one opens on that page with the bar in row current - 21, so 27 gives row 6 and
    // 30 gives row 9.
    const Case cases[] = {
        {12, {12, 1}},  // the answer in the top row, highlighted
        {22, {22, 1}},  // exactly the last full page
        {27, {22, 6}},  // near the end: the last full page, the answer highlighted in it
        {30, {22, 9}},
        {1, {1, 1}},
        // The answer cleared after a maker was chosen: the failed read does not leave
        // the list on the maker read before.
        {0, {1, 1}, 27},
    };
    for (const Case& c : cases) {
        testing::TestProgram p;
        Context& ctx = p.ctx;
        add_makers(ctx, 30);
        // Comes before read_current, so that the buffer and the file position belong to maker 27
        // when the look-up of 0 fails.
        if (c.read_before) {
            ctx.MAK.MFR_NO = c.read_before;
            ASSERT_TRUE(ctx.ENGMAKE.get(key::MAK_KEY1));
        }
        read_current(ctx, c.current);
        const std::string why = "current maker " + std::to_string(c.current);
        p.keys.probe([&] { expect_page(ctx.rt.screen, c.expect.top, c.expect.top + 8, c.expect.bar, why); });
        p.keys.push(key::Enter);
        CS_MAK_DSP(ctx);
        EXPECT_EQ(ctx.ACTION, 0) << why;
        // The top row counts as row 1, hence the minus 1: top 22 with the bar in row 6 is maker
        // 27.
        const int chosen = c.expect.top + c.expect.bar - 1;
        EXPECT_EQ(ctx.MAK.MFR_NO, chosen) << why << ": Enter takes the highlighted maker";
    }
}

TEST(MakerList, ScrollingAndPagingKeys) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_makers(ctx, 30);
    read_current(ctx, 0);
    struct Step {
        int key;
        Shown expect;
        const char* what;
    };
    // The steps build on one another: the list is opened once, and each row says where it stands
    // after its key, starting from where the row before left it. Inserting or dropping a step
    // changes the expectations of those after it.
    const Step steps[] = {
        {key::Down, {1, 2}, "Down inside the page moves the bar"},
        {key::Down, {1, 3}, ""}, {key::Down, {1, 4}, ""}, {key::Down, {1, 5}, ""},
        {key::Down, {1, 6}, ""}, {key::Down, {1, 7}, ""}, {key::Down, {1, 8}, ""},
        {key::Down, {1, 9}, "bar on the last row"},
        {key::Down, {2, 9}, "Down on the last row scrolls one row"},
        {key::Down, {3, 9}, "and again"},
        {key::Up, {3, 8}, "Up inside the page moves the bar"},
        {key::CtrlPgUp, {1, 1}, "Ctrl+PgUp: first page, bar on top"},
        {key::Up, {1, 1}, "Up on the first record changes nothing"},
        {key::PgDn, {10, 1}, "PgDn: the next page"},
        {key::Up, {9, 1}, "Up on the top row scrolls one row"},
        {key::PgDn, {18, 1}, ""},
        {key::PgDn, {22, 1}, "three records left: the page shifts by three"},
        {key::PgDn, {22, 1}, "PgDn on the last page changes nothing"},
        {key::Down, {22, 2}, ""},
        {key::PgUp, {13, 2}, "PgUp: the page before"},
        {key::PgUp, {4, 2}, ""},
        {key::PgUp, {1, 2}, "near the start PgUp shows the first records"},
        {key::PgUp, {1, 2}, "PgUp on the first page changes nothing"},
        {key::CtrlPgDn, {22, 9}, "Ctrl+PgDn: last page, bar on the last record"},
        {key::Down, {22, 9}, "Down on the last record changes nothing"},
    };
    for (const Step& st : steps) {
        p.keys.push(st.key);
        // Runs later, inside CS_MAK_DSP, when this loop has long ended. Holding st by reference
        // works because it refers to an element of steps, which lives until the end of the test.
        p.keys.probe([&ctx, &st] {
            expect_page(ctx.rt.screen, st.expect.top, st.expect.top + 8, st.expect.bar,
                        std::string("after ") + std::to_string(st.key) + ": " + st.what);
        });
    }
    p.keys.push(key::Esc);
    CS_MAK_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 4) << "Esc: no choice";
}

TEST(MakerList, FewRecordsShowAllAndPagingLeavesThem) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_makers(ctx, 4);
    read_current(ctx, 0);
    // The paging keys come first, then four Downs, which reach record 4 from any of the four rows.
    // That is why the exact row of the bar can be left open along the way and Enter must still
    // choose maker 4.
    for (int k : {key::PgDn, key::PgUp, key::CtrlPgDn, key::Down, key::Down, key::Down, key::Down}) {
        p.keys.push(k);
        p.keys.probe([&ctx, k] {
            const Screen& s = ctx.rt.screen;
            EXPECT_EQ(shown(s, kTop, kCol, kWidth, kRows), makers(1, 4)) << "after " << k;
            EXPECT_GE(bar_row(s, kTop, kCol, kRows), 1);
            EXPECT_LE(bar_row(s, kTop, kCol, kRows), 4) << "the bar stays on the records";
        });
    }
    p.keys.push(key::Enter);
    CS_MAK_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.MAK.MFR_NO, 4);
}

TEST(MakerList, InsDelAndAcceptChangeNothingVisibleAndEscLeavesActionAsItWas) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_makers(ctx, 30);
    read_current(ctx, 5);
    std::string page;
    p.keys.probe([&] { page = testing::snapshot(ctx.rt.screen); });
    p.keys.push(key::Down);
    // Overwrites the snapshot taken on opening, so the page the next keys are compared with is the
    // one after Down, with the bar off the row where it started.
    p.keys.probe([&] { page = testing::snapshot(ctx.rt.screen); });
    for (int k : {key::Ins, key::Del, key::Accept}) {
        p.keys.push(k);
        // The snapshot is held by reference because it is still empty while the script is being
        // queued; the key is copied because the loop variable is gone when the probe runs.
        p.keys.probe([&, k] { EXPECT_EQ(testing::snapshot(ctx.rt.screen), page) << "after key " << k; });
    }
    p.keys.push(key::Esc);
    CS_MAK_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 4);
}

TEST(MakerList, RejectKeyAndEscReturnWithoutChoice) {
    for (int k : {key::Esc, key::Reject}) {
        testing::TestProgram p;
        Context& ctx = p.ctx;
        add_makers(ctx, 12);
        testing::fill_background(ctx.rt.screen);
        const std::string before = testing::snapshot(ctx.rt.screen);
        read_current(ctx, 3);
        // Moves the bar off the current maker first: leaving must report no choice even when
        // another record is highlighted.
        p.keys.push(key::Down);
        p.keys.push(k);
        CS_MAK_DSP(ctx);
        EXPECT_EQ(ctx.ACTION, 4) << k;
        EXPECT_EQ(testing::snapshot(ctx.rt.screen), before) << k;
        EXPECT_EQ(ctx.rt.screen.open_windows(), 0) << k;
    }
}

TEST(MakerList, EmptyFileClosesAtOnce) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    read_current(ctx, 0);
    CS_MAK_DSP(ctx);  // no keys: waiting for one would throw
    // An empty list ends like one left with Esc: ACTION keeps the 4 set by read_current, so the
    // caller sees that nothing was chosen.
    EXPECT_EQ(ctx.ACTION, 4);
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
}

TEST(MakerList, EnterOutsideLookUpKeepsTheListOpen) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_makers(ctx, 12);
    // Any look-up in the tests above starts with ACTION 4, where Enter closes the list. With 0
    // Enter loads the record and stays, so the script needs the Esc at the end to get out.
    ctx.ACTION = 0;
    p.keys.push(key::Down);
    p.keys.push(key::Enter);
    p.keys.probe([&] {
        expect_page(ctx.rt.screen, 1, 9, 2, "still open after Enter");
        EXPECT_EQ(ctx.MAK.MFR_NO, 2) << "Enter loads the highlighted record";
    });
    p.keys.push(key::Esc);
    CS_MAK_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 0) << "the entry value";
}

}  // namespace
}  // namespace rs

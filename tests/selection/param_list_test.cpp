// The parameter table and the parameter list: loading PARAMETR, where the list opens
// on the current answer, how it scrolls, the lifter types of the model, and what it
// hands back.
#include <gtest/gtest.h>

#include <cstdio>

#include "runtime/cp437.h"
#include "selection/selection.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"

namespace rs {
namespace {

using testing::cells;

// The format must take exactly one int. Output longer than 40 characters is cut off by snprintf,
// not written past the buffer.
std::string numbered(const char* fmt, int n) {
    char buf[41];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

// Fills the PAR record, then adds it to PARAMETR. A failed ASSERT leaves this helper but not the
// calling test, which would go on with a row missing.
void add_row(Context& ctx, std::int16_t type, std::int16_t code, std::int16_t sub, const std::string& desc) {
    ctx.PAR = {type, code, sub, Str<25>(desc)};
    ASSERT_TRUE(ctx.PARAMETR.add()) << ctx.PARAMETR.error_text();
}

// The rows go in out of order, with 650/2 ahead of 650/1, so the expected table shows sorting by
// type, then code, then sub-code.
TEST(LoadParTbl, LoadsTheRowsInKeyOrder) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_row(ctx, 3, 2, 0, "Hydraulic roller");
    add_row(ctx, 1, 0, 0, "Carburetors");
    add_row(ctx, 1, 650, 2, "650 cfm vacuum");
    add_row(ctx, 1, 650, 1, "650 cfm mechanical");
    add_row(ctx, 3, 0, 0, "Lifter Types");
    LOAD_PAR_TBL(ctx);
    ASSERT_EQ(ctx.PARM_TABLE.count, 5u);
    const auto& e = ctx.PARM_TABLE.PARM_ENTRY;
    EXPECT_EQ(e[0], (ParmEntry{1, 0, 0, Str<25>("Carburetors")}));
    EXPECT_EQ(e[1], (ParmEntry{1, 650, 1, Str<25>("650 cfm mechanical")}));
    EXPECT_EQ(e[2], (ParmEntry{1, 650, 2, Str<25>("650 cfm vacuum")}));
    EXPECT_EQ(e[3], (ParmEntry{3, 0, 0, Str<25>("Lifter Types")}));
    EXPECT_EQ(e[4], (ParmEntry{3, 2, 0, Str<25>("Hydraulic roller")}));
    EXPECT_EQ(e[5], ParmEntry{}) << "the rest of the table is empty";
}

// Codes are added from 60 down to 1, so the fifty kept must be the lowest keys (1 to 50), not the
// first fifty written.
TEST(LoadParTbl, MoreThanFiftyRowsFillTheTableAndTheRestIsNotLoaded) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    for (int n = 60; n >= 1; --n) add_row(ctx, 2, static_cast<std::int16_t>(n), 0, numbered("Intake %d", n));
    // The last slot starts with an old description, to show that the load overwrites it.
    ctx.PARM_TABLE.PARM_ENTRY[49].PARM_ENTRY_DESC = "left from before";
    LOAD_PAR_TBL(ctx);
    EXPECT_EQ(ctx.PARM_TABLE.count, 50u);
    EXPECT_EQ(ctx.PARM_TABLE.PARM_ENTRY[0].PARM_ENTRY_CODE, 1);
    EXPECT_EQ(ctx.PARM_TABLE.PARM_ENTRY[49].PARM_ENTRY_CODE, 50);
    EXPECT_EQ(ctx.PARM_TABLE.PARM_ENTRY[49].PARM_ENTRY_DESC.clip(), "Intake 50");
}

// ---- The list --------------------------------------------------------------------

constexpr int kTop = 11, kDescCol = 56;

// Type 1: title and carburettors 1..n (sub-code 1 each); type 3: lifter types 1..6;
// the exhaust title and exhausts 1..`exhausts` (none by default).
void fill_table(Context& ctx, int carbs, int exhausts = 0) {
    // Writes the table directly, bypassing PARAMETR, so the calls to put must themselves keep the
    // rows in type and code order. put does no bounds check: the title rows and entries together
    // must fit the table, and 12 carburettors with no exhausts take 23 slots.
    ctx.PARM_TABLE = {};
    std::size_t i = 0;
    auto put = [&](std::int16_t type, std::int16_t code, std::int16_t sub, const std::string& d) {
        ctx.PARM_TABLE.PARM_ENTRY[i++] = {type, code, sub, Str<25>(d)};
    };
    put(1, 0, 0, "Carburetors");
    // Code is 100 times the number, so carburettor 3 is 300/1. The description is exactly 25
    // characters, the full width of the field, and its first 20 end just after the number.
    for (int n = 1; n <= carbs; ++n) put(1, static_cast<std::int16_t>(100 * n), 1, numbered("Carburetor number %02d 4bbl", n));
    put(2, 0, 0, "Intake Manifolds");
    put(2, 5, 0, "Dual plane");
    put(3, 0, 0, "Lifter Types");
    for (int n = 1; n <= 6; ++n) put(3, static_cast<std::int16_t>(n), 0, numbered("Lifter %d", n));
    put(4, 0, 0, "Exhausts");
    for (int n = 1; n <= exhausts; ++n) put(4, static_cast<std::int16_t>(n), 0, numbered("Exhaust %d", n));
    // Set last, since clearing the table above also clears the count; i has advanced once per row
    // put.
    ctx.PARM_TABLE.count = i;
}

// Reads the eight list rows as shown, 20 columns each. Trailing blanks are trimmed so that an
// unused row compares equal to an empty string.
std::vector<std::string> rows(const Screen& s) {
    std::vector<std::string> v;
    for (int r = kTop; r < kTop + 8; ++r) {
        std::string t = cells(s, r, kDescCol, 20);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        v.push_back(t);
    }
    return v;
}

// Builds what rows() should return for carburettors from..to: each description cut to the 20
// columns read, then empty strings up to eight rows.
std::vector<std::string> carbs(int from, int to) {
    std::vector<std::string> v;
    for (int n = from; n <= to; ++n) v.push_back(numbered("Carburetor number %02d 4bbl", n).substr(0, 20));
    while (v.size() < 8) v.push_back("");
    return v;
}

// Finds the bar by its colour in column 55, one column left of the text. The result counts from 1
// within the page, and 0 means no bar was found.
int bar(const Screen& s) {
    for (int r = 0; r < 8; ++r)
        if (s.at(kTop + r, 55).attr == 0x1F) return r + 1;
    return 0;
}

TEST(ParamList, CarburettorListOpensOnTheCurrentAnswer) {
    struct Case {
        int carbs;
        int current;  // carburettor number of the answer, 0 for none
        // top is the number of the carburettor on the first row, and bar is the row counted from
        // 1. With 12 entries the last full page starts at 5, so answer 6 cannot be on the first
        // row and gets bar 2.
        int top, bar;
    };
    const Case cases[] = {
        {12, 0, 1, 1},
        {12, 3, 3, 1},   // eight entries from it: first row
        {12, 5, 5, 1},   // exactly eight
        {12, 6, 5, 2},   // fewer: the last page, the bar on it
        {12, 12, 5, 8},
        {5, 4, 1, 4},    // fewer than a page
    };
    for (const Case& c : cases) {
        testing::TestProgram p;
        Context& ctx = p.ctx;
        fill_table(ctx, c.carbs);
        ctx.PARM_TYPE = 1;
        // With no current answer this is code 0 with sub-code 1, which matches no row: the title
        // row is 0/0.
        ctx.WORKSHEET.CARB_CODE = static_cast<std::int16_t>(100 * c.current);
        ctx.WORKSHEET.CARB_SUB = 1;
        const std::string why = numbered("current %d", c.current) + numbered(" of %d", c.carbs);
        // Queued ahead of Enter, so it looks at the list as first opened, before a key has moved
        // anything.
        p.keys.probe([&] {
            EXPECT_EQ(rows(ctx.rt.screen), carbs(c.top, std::min(c.top + 7, c.carbs))) << why;
            EXPECT_EQ(bar(ctx.rt.screen), c.bar) << why;
        });
        p.keys.push(key::Enter);
        CS_DSP_MEM3(ctx);
        // Enter without moving returns the entry under the bar: top 5 and bar 2 give carburettor
        // 6, code 600.
        const int picked = c.top + c.bar - 1;
        EXPECT_EQ(ctx.PARM_CODE, 100 * picked) << why;
        EXPECT_EQ(ctx.PARM_SUB, 1) << why;
        EXPECT_EQ(ctx.PARM_DESC.clip(), numbered("Carburetor number %02d 4bbl", picked)) << why;
    }
}

TEST(ParamList, FrameTitleAndPointerLinePerType) {
    struct Case {
        std::int16_t type;
        int row;  // the pointer's row
        std::vector<std::pair<int, std::string>> lines;  // row -> cells from column 49
    };
    // Dots stand for background cells that the list leaves alone. The lines thus check both where
    // the frame, shadow and pointer are drawn and where they are not.
    const Case cases[] = {
        {1, 21, {{19, "....└────────────┬───────────┘█"}, {20, "......▀▀▀▀▀▀▀▀▀▀▀│▀▀▀▀▀▀▀▀▀▀▀▀▀"}, {21, "←────────────────┘"}}},
        {2, 22, {{21, ".................│"}, {22, "←────────────────┘"}}},
        {4, 24, {{23, ".................│"}, {24, "←────────────────┘"}}},
        {3, 13, {{13, ".←──┤"}, {19, "....└────────────────────────┘█"}}},
    };
    for (const Case& c : cases) {
        testing::TestProgram p;
        Context& ctx = p.ctx;
        fill_table(ctx, 3, 2);
        // Two lifter codes and two exhausts give types 3 and 4 something to offer; with nothing to
        // offer the list returns without drawing, and the probe would not see it.
        ctx.MOD.PARM_CODES = {1, 2, 0, 0, 0};
        Screen& s = ctx.rt.screen;
        // Fills the whole screen with a known cell, so that anything drawn stands out and its
        // removal can be checked after closing.
        for (int r = 1; r <= 25; ++r)
            for (int col = 1; col <= 80; ++col) s.at(r, col) = Cell{'.', 0x70};
        ctx.PARM_TYPE = c.type;
        p.keys.probe([&] {
            for (const auto& [row, text] : c.lines) {
                // Width must be in screen cells, not UTF-8 bytes: ".←──┤" is 13 bytes but 5 cells.
                // Converting to CP437 gives one byte per cell.
                const int width = static_cast<int>(cp437::from_utf8(text).value_or(text).size());
                EXPECT_EQ(cells(s, row, 49, width), text) << "type " << c.type << " row " << row;
            }
            // The frame has its own wording: for type 2 it reads "Intake Manifold", while the
            // table's title row says "Intake Manifolds".
            EXPECT_EQ(cells(s, 10, 53, 26), c.type == 1   ? "┌───    Carburetors    ──┐"
                                            : c.type == 2 ? "┌───  Intake Manifold  ──┐"
                                            : c.type == 3 ? "┌───   Lifter Types    ──┐"
                                                          : "┌───     Exhausts      ──┐")
                << "type " << c.type;
            EXPECT_EQ(testing::attr(s, 10, 60), 0x4F);
            EXPECT_EQ(testing::attr(s, 12, 54), 0x4F) << "red strip";
            EXPECT_EQ(testing::attr(s, 12, 77), 0x4F) << "red strip";
            EXPECT_EQ(testing::attr(s, 12, 56), 0x71) << "list rows";
            EXPECT_EQ(testing::attr(s, 11, 55), 0x1F) << "bar from column 55";
            EXPECT_EQ(testing::attr(s, 11, 76), 0x1F) << "22 wide";
        });
        p.keys.push(key::Esc);
        CS_DSP_MEM3(ctx);
        // Esc must have been consumed. A list that returned at once would also give code 0, but
        // would leave the key in the queue.
        EXPECT_EQ(p.keys.remaining(), 0u) << "type " << c.type << ": the list waited for a key";
        EXPECT_EQ(ctx.PARM_CODE, 0);
        EXPECT_EQ(s.open_windows(), 0);
        EXPECT_EQ(cells(s, 21, 49, 3), "...") << "the screen beneath comes back";
    }
}

TEST(ParamList, ScrollingKeys) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    fill_table(ctx, 12);
    ctx.PARM_TYPE = 1;
    struct Step {
        int key;
        int top, bar;
    };
    // Each step starts from where the one before left the list. Twelve entries in pages of eight
    // make 5 the highest top: PgDn from 1 would reach 9, stops at 5 and keeps the bar on its row,
    // and a second PgDn moves the bar to 8. PgUp mirrors this at the start.
    const Step steps[] = {
        {key::Down, 1, 2},     {key::Up, 1, 1},     {key::Up, 1, 1},      // at the top: nothing
        {key::PgUp, 1, 1},     {key::PgDn, 5, 1},   {key::PgDn, 5, 8},    // last page: bar to the last
        {key::Up, 5, 7},       {key::CtrlPgUp, 1, 1}, {key::CtrlPgDn, 5, 8},
        {key::Down, 5, 8},     {key::PgUp, 1, 8},   {key::PgUp, 1, 1},    // first page: bar to the first
    };
    for (const Step& st : steps) {
        p.keys.push(st.key);
        // The step is captured by value because the probes run later, inside CS_DSP_MEM3, when the
        // loop variable is gone.
        p.keys.probe([&ctx, st] {
            EXPECT_EQ(rows(ctx.rt.screen), carbs(st.top, st.top + 7)) << "after " << st.key;
            EXPECT_EQ(bar(ctx.rt.screen), st.bar) << "after " << st.key;
        });
    }
    // Down on the last row scrolls one row; Up on the first row scrolls back.
    for (int i = 0; i < 7; ++i) p.keys.push(key::Down);
    // Seven Downs bring the bar from row 1 to row 8; this eighth one has to scroll, so the page
    // becomes 2 to 9 with the bar still on the last row.
    p.keys.push(key::Down);
    p.keys.probe([&] {
        EXPECT_EQ(rows(ctx.rt.screen), carbs(2, 9));
        EXPECT_EQ(bar(ctx.rt.screen), 8);
    });
    for (int i = 0; i < 7; ++i) p.keys.push(key::Up);
    p.keys.push(key::Up);
    p.keys.probe([&] { EXPECT_EQ(rows(ctx.rt.screen), carbs(1, 8)); });
    // Ins and Del mean nothing to the list and ring the bell once each. The total of 2 also shows
    // that the earlier keys pressed against either end were silent.
    p.keys.push(key::Ins);
    p.keys.push(key::Del);
    p.keys.probe([&] { EXPECT_EQ(ctx.rt.screen.bells(), 2); });
    p.keys.push(key::Down);
    // Accept picks the entry under the bar just as Enter does: one Down from the first row gives
    // carburettor 2, code 200.
    p.keys.push(key::Accept);
    CS_DSP_MEM3(ctx);
    EXPECT_EQ(ctx.PARM_CODE, 200);
}

TEST(ParamList, ShortListLeavesTheRowsBelowBlank) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    fill_table(ctx, 3);
    ctx.PARM_TYPE = 1;
    // 0 pushes no key, so the first probe sees the list as opened. Row 14 is the first below the
    // three entries; checking it from column 55 shows that the bar has not strayed there either.
    for (int k : {0, key::PgDn, key::CtrlPgDn, key::Down}) {
        if (k) p.keys.push(k);
        p.keys.probe([&ctx, k] {
            EXPECT_EQ(rows(ctx.rt.screen), carbs(1, 3)) << "after " << k;
            EXPECT_EQ(cells(ctx.rt.screen, 14, 55, 22), std::string(22, ' '));
        });
    }
    p.keys.push(key::Reject);
    CS_DSP_MEM3(ctx);
    EXPECT_EQ(ctx.PARM_CODE, 0);
    EXPECT_EQ(ctx.PARM_SUB, 0);
}

TEST(ParamList, LifterTypesAreTheModelsInTheModelsOrder) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    fill_table(ctx, 3);
    ctx.PARM_TYPE = 3;
    // The 0 must be skipped explicitly in effect, as the table does hold a type 3 row with code 0:
    // the title. What remains is 5, 2, 4, in the model's order and not the table's.
    ctx.MOD.PARM_CODES = {5, 2, 0, 9, 4};  // 0 adds nothing; 9 is no lifter type
    ctx.WORKSHEET.LIFTER_CODE = 2;
    p.keys.probe([&] {
        EXPECT_EQ(rows(ctx.rt.screen), (std::vector<std::string>{"Lifter 5", "Lifter 2", "Lifter 4", "", "", "", "", ""}));
        EXPECT_EQ(bar(ctx.rt.screen), 2) << "on the current lifter type";
        // Twelve letters in 15 columns leave three blanks, and the odd one goes on the right.
        EXPECT_EQ(cells(ctx.rt.screen, 10, 59, 15), " Lifter Types  ") << "centred in 15 columns";
    });
    p.keys.push(key::Down);
    p.keys.push(key::Enter);
    CS_DSP_MEM3(ctx);
    // The model's codes are handed to the worksheet unfiltered, including the 0 and the 9 that the
    // list does not show.
    EXPECT_EQ(ctx.WORKSHEET.MODEL_PARMS, ctx.MOD.PARM_CODES);
    EXPECT_EQ(ctx.PARM_CODE, 4);
    EXPECT_EQ(ctx.PARM_SUB, 0);
    EXPECT_EQ(ctx.PARM_DESC.clip(), "Lifter 4");
}

TEST(ParamList, NothingToOfferReturnsAtOnce) {
    struct Case {
        std::int16_t type;
        std::array<std::int16_t, 5> model_codes;
    };
    // Type 4 has just its title row here, which is not an entry to pick. The type 3 cases have no
    // codes at all, then codes 8 and 9, which are outside the table's lifters 1 to 6.
    for (const Case& c : {Case{4, {}}, Case{3, {0, 0, 0, 0, 0}}, Case{3, {8, 9, 0, 0, 0}}}) {
        testing::TestProgram p;
        Context& ctx = p.ctx;
        fill_table(ctx, 3);
        ctx.PARM_TYPE = c.type;
        ctx.MOD.PARM_CODES = c.model_codes;
        // A leftover code, so that the 0 expected afterwards proves the call clears it even when
        // no list opens.
        ctx.PARM_CODE = 77;
        CS_DSP_MEM3(ctx);  // no keys: a wait would throw
        EXPECT_EQ(ctx.PARM_CODE, 0) << "type " << c.type;
        EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
    }
}

}  // namespace
}  // namespace rs

// The members of the pick-list family beside the maker list: their frames, the model
// list's maker filter, the tyre lists' type limit with the tyre type menu, the vehicle
// lists, and the calculators' weight look-up.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>

#include "picklists/pick_fixture.h"
#include "picklists/picklists.h"

namespace rs {
namespace {

using testing::bar_row;
using testing::cells;
using testing::shown;

// Formats one int with the given pattern, which must contain exactly one integer conversion. The
// buffer holds 40 characters and the terminator, as many as the widest text field used here;
// snprintf would cut anything longer.
std::string numbered(const char* fmt, int n) {
    char buf[41];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

// ---- Frames ------------------------------------------------------------------------

struct Cells {
    // Screen position of the first cell. The number of cells to compare follows from the text, so
    // no width is stored.
    int row, col;
    const char* text;
};

// One list of the family: how to give it a record, how to open it, and what the screen must show
// while it waits. The last two members have defaults, so that lists without a type menu or extra
// colours can leave them out.
struct FrameCase {
    const char* name;
    std::function<void(Context&)> fill;  // one record, so that the list stays open
    std::function<void(Context&)> open;
    std::vector<Cells> expect;
    int bar_row, bar_first, bar_last;  // the bar on the first list row
    std::vector<int> first_keys = {};  // keys before the list waits (the tyre type)
    std::vector<std::array<int, 3>> attrs = {};  // row, column, colour
};

TEST(MemberFrames, EachListDrawsItsBoxTitlesArrowLineAndBar) {
    // The model list shows the models of the worksheet's maker, so this number has to match the
    // MFR_NO of the record added below; otherwise the list would be empty and close at once.
    auto maker = [](Context& ctx) { ctx.WORKSHEET.MFR_NO = 1; };
    const FrameCase cases[] = {
        {"CS_MOD_DSP",
         [](Context& ctx) {
             // Clears the whole buffer first, so that the record added holds just the fields set
             // here.
             ctx.MOD = {};
             ctx.MOD.MFR_NO = 1;
             ctx.MOD.MODEL_NO = 1;
             ctx.MOD.MODEL_NAME = "Small Block V8";
             // A failed ASSERT returns from the enclosing function, which must return void. Here
             // that is this lambda alone: the test itself would go on and then fail in the checks
             // of the screen.
             ASSERT_TRUE(ctx.ENGMODL.add());
         },
         [&](Context& ctx) {
             maker(ctx);
             CS_MOD_DSP(ctx);
         },
         {{13, 45, "┌─────Available Engine Models─┴──┐▄"},
          {11, 58, "←────────────────┐"},
          {12, 75, "│"},
          {14, 45, "│ Small Block V8"},
          {23, 45, "└"},
          {23, 78, "┘█"},
          {24, 46, ".▀▀"},
          {24, 79, "▀"}},
         14, 46, 77},
        {"CS_USE_DSP",
         [](Context& ctx) {
             ctx.USE = {1, Str<25>("Street")};
             ASSERT_TRUE(ctx.USAGE.add());
         },
         [](Context& ctx) { CS_USE_DSP(ctx); },
         {{11, 48, "┌───────Intended Usage────────┐▄"},
          {15, 42, "←─────┤"},
          {12, 48, "│  Street"},
          {20, 48, "└"},
          {20, 78, "┘█"},
          {21, 50, "▀"}},
         12, 50, 76},
        {"CS_VEH_DSP",
         [](Context& ctx) {
             ctx.VEH = {3200, Str<40>("Mid-size sedan"), 2};
             ASSERT_TRUE(ctx.VEHWEIGH.add());
         },
         [](Context& ctx) { CS_VEH_DSP(ctx); },
         {{16, 25, "┌─────────Vehicle Type─┴"},
          {16, 68, "Weight───┐▄"},
          {14, 33, "←──────────────┐"},
          {15, 48, "│"},
          {17, 25, "│  Mid-size sedan"},
          {17, 69, " 3200"},
          {24, 27, "▀"}},
         17, 27, 74},
        {"CS_VEH_DSP2",
         [](Context& ctx) {
             // The same record as in the case before. The difference lies in the dots expected at
             // rows 14 and 15: they are the background, still visible where CS_VEH_DSP draws its
             // arrow line and this variant draws none.
             ctx.VEH = {3200, Str<40>("Mid-size sedan"), 2};
             ASSERT_TRUE(ctx.VEHWEIGH.add());
         },
         [](Context& ctx) { CS_VEH_DSP2(ctx); },
         {{16, 25, "┌─────────Vehicle Type───"}, {14, 33, "..."}, {15, 48, "."}, {17, 69, " 3200"}},
         17, 27, 74},
        {"CS_TIR_DSP",
         [](Context& ctx) {
             ctx.TIR = {};
             // Has to be the type that the 'M' in first_keys picks in the type menu, or the tyre
             // list would find no record and close.
             ctx.TIR.TIRE_TYPE = "M";
             ctx.TIR.TIRE_SIZE = "P185/80R13";
             ctx.TIR.DIAMETER = 23.5;
             ASSERT_TRUE(ctx.TIREDIAM.add());
         },
         [](Context& ctx) { CS_TIR_DSP(ctx); },
         {{11, 50, "┌───Tire Size────Diameter──┐▄"},
          {12, 50, "│   P185/80R13     23.50   │█"},
          {16, 32, ".←────────────────┤"},
          {23, 50, "└──────────────────────────┘█"},
          {24, 50, "..▀"},
          {24, 78, "▀."}},
         12, 53, 74, {'M'},
         {{{11, 54, 0x4F}, {11, 67, 0x4F}, {16, 33, 0x4F}, {13, 60, 0x71}, {12, 78, 0x70}, {24, 60, 0x70}}}},
        {"CS_TIR_DSP2",
         [](Context& ctx) {
             ctx.TIR = {};
             ctx.TIR.TIRE_TYPE = "M";
             ctx.TIR.TIRE_SIZE = "P185/80R13";
             // Shown with two decimals in a field of six, hence the " 23.50" expected from column
             // 68. This variant too leaves the background where CS_TIR_DSP has its arrow.
             ctx.TIR.DIAMETER = 23.5;
             ASSERT_TRUE(ctx.TIREDIAM.add());
         },
         [](Context& ctx) { CS_TIR_DSP2(ctx); },
         {{11, 50, "┌───Tire Size────Diameter──┐▄"},
          {12, 68, " 23.50"},
          {16, 33, "................."},
          {16, 50, "│"},
          {23, 50, "└"}},
         12, 53, 74, {'M'}},
    };
    for (const FrameCase& c : cases) {
        testing::TestProgram p;
        Context& ctx = p.ctx;
        c.fill(ctx);
        // Supplies the dots that several expected texts contain, for example at the corners where
        // the shadow has not begun yet.
        testing::fill_background(ctx.rt.screen);
        ctx.ACTION = 4;
        // Queued ahead of the probe, so that the type menu is already answered and the checks see
        // the list itself.
        for (int k : c.first_keys) p.keys.push(k);
        p.keys.probe([&] {
            const Screen& s = ctx.rt.screen;
            for (const auto& [row, col, a] : c.attrs) EXPECT_EQ(testing::attr(s, row, col), a) << c.name << " at " << row << "," << col;
            for (const Cells& e : c.expect) {
                const std::string want = e.text;
                // A cell holds one CP437 character, while the expected text is UTF-8, where a box
                // character takes three bytes: "┘█" is 6 bytes long but covers 2 cells. The length
                // is therefore taken after conversion; if the conversion yields nothing, the raw
                // length is used.
                const int width = static_cast<int>(cp437::from_utf8(want).value_or(want).size());
                EXPECT_EQ(cells(s, e.row, e.col, width), want) << c.name << " at " << e.row << "," << e.col;
            }
            // Four cells fix the bar exactly: its first and last cell have the bar colour and the
            // neighbours on both sides do not. The row below must show the plain list colour, so
            // the bar is one row high.
            EXPECT_NE(testing::attr(s, c.bar_row, c.bar_first - 1), 0x1F) << c.name;
            EXPECT_EQ(testing::attr(s, c.bar_row, c.bar_first), 0x1F) << c.name;
            EXPECT_EQ(testing::attr(s, c.bar_row, c.bar_last), 0x1F) << c.name;
            EXPECT_NE(testing::attr(s, c.bar_row, c.bar_last + 1), 0x1F) << c.name;
            EXPECT_EQ(testing::attr(s, c.bar_row + 1, c.bar_first), 0x71) << c.name;
        });
        // Takes the single record. Because ACTION was 4, Enter also closes the list, and ACTION 0
        // then reports the choice.
        p.keys.push(key::Enter);
        c.open(ctx);
        EXPECT_EQ(ctx.ACTION, 0) << c.name;
        EXPECT_EQ(p.keys.remaining(), 0u) << c.name;
    }
}

// ---- The model list ------------------------------------------------------------------

// Models 1..30 in one model-number order: maker 1 owns those not divisible by 3,
// maker 2 the others; written to the file in another order.
void add_models(Context& ctx) {
    std::vector<ModRecord> recs;
    for (int i = 0; i < 30; ++i) {
        // 11 and 30 share no factor, so each number from 1 to 30 comes up once, in the order 1,
        // 12, 23, 4 and so on.
        const int no = (i * 11) % 30 + 1;
        ModRecord m;
        // Maker 2 gets the ten multiples of 3 and maker 1 the other twenty. Their numbers
        // interleave, so nearly any move through the list has to step over a record of the other
        // maker.
        m.MFR_NO = no % 3 == 0 ? 2 : 1;
        m.MODEL_NO = static_cast<std::uint8_t>(no);
        m.MODEL_NAME = numbered("Model %02d", no);
        recs.push_back(m);
    }
    testing::write_records(ctx, ctx.ENGMODL, recs);
}

// The expected names for the given model numbers, filled up with empty strings to the nine rows of
// the list.
std::vector<std::string> models(std::initializer_list<int> nos) {
    std::vector<std::string> v;
    for (int n : nos) v.push_back(numbered("Model %02d", n));
    while (v.size() < 9) v.push_back("");
    return v;
}

TEST(ModelList, ShowsOnlyTheChosenMakersModelsInModelNumberOrder) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_models(ctx);
    ctx.WORKSHEET.MFR_NO = 1;
    ctx.MOD.MODEL_NO = 0;  // the worksheet's first visit: the read fails
    ctx.ENGMODL.get(key::MOD_KEY2);
    ctx.ACTION = 4;
    struct Step {
        int key;
        std::vector<std::string> rows;
        int bar;
    };
    // Maker 1's twenty models fill two pages of nine and leave 28 and 29. The last full page
    // therefore starts at the twelfth model, 17, and PgUp from there goes back nine of maker 1's
    // own models, to 4.
    const Step steps[] = {
        {0, models({1, 2, 4, 5, 7, 8, 10, 11, 13}), 1},
        {key::Up, models({1, 2, 4, 5, 7, 8, 10, 11, 13}), 1},
        {key::PgUp, models({1, 2, 4, 5, 7, 8, 10, 11, 13}), 1},
        {key::PgDn, models({14, 16, 17, 19, 20, 22, 23, 25, 26}), 1},
        {key::PgDn, models({17, 19, 20, 22, 23, 25, 26, 28, 29}), 1},  // 28 and 29 left: shifts by two
        {key::CtrlPgUp, models({1, 2, 4, 5, 7, 8, 10, 11, 13}), 1},
        {key::CtrlPgDn, models({17, 19, 20, 22, 23, 25, 26, 28, 29}), 9},
        {key::PgUp, models({4, 5, 7, 8, 10, 11, 13, 14, 16}), 9},  // back over 15, 12, 9, 6
    };
    for (const Step& st : steps) {
        // Key 0 means that nothing is pushed: the first probe looks at the list as it opened.
        if (st.key) p.keys.push(st.key);
        p.keys.probe([&ctx, &st] {
            EXPECT_EQ(shown(ctx.rt.screen, 14, 47, 30, 9), st.rows) << "after key " << st.key;
            EXPECT_EQ(bar_row(ctx.rt.screen, 14, 47, 9), st.bar) << "after key " << st.key;
        });
    }
    // Brings the list to a known place after the steps: the first page with the bar on top, then
    // the page from 14 to 26. Eight Downs take the bar to 26 in the last row, and the ninth
    // scrolls by one model.
    p.keys.push(key::CtrlPgUp);
    p.keys.push(key::PgDn);
    for (int i = 0; i < 8; ++i) p.keys.push(key::Down);
    p.keys.push(key::Down);  // on the last row: scrolls to maker 1's next model, skipping 27
    p.keys.probe([&] {
        EXPECT_EQ(shown(ctx.rt.screen, 14, 47, 30, 9), models({16, 17, 19, 20, 22, 23, 25, 26, 28}));
    });
    p.keys.push(key::Enter);
    CS_MOD_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    // The scroll brought 28 into the last row and the bar stayed there, so that is the record
    // Enter loads.
    EXPECT_EQ(ctx.MOD.MODEL_NO, 28);
    EXPECT_EQ(ctx.MOD.MFR_NO, 1);
}

TEST(ModelList, OpensOnTheCurrentModelAndClosesWhenTheMakerHasNone) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_models(ctx);
    ctx.WORKSHEET.MFR_NO = 2;
    ctx.MOD.MODEL_NO = 12;
    ASSERT_TRUE(ctx.ENGMODL.get(key::MOD_KEY2));
    ctx.ACTION = 4;
    // Maker 2 owns 3, 6, ... 30: from 12 on there are only seven, so the last page.
    p.keys.probe([&] {
        // Ten models less a page of nine leaves one above, so the page starts with the second
        // model, 6, and the current model 12 stands in the third row.
        EXPECT_EQ(shown(ctx.rt.screen, 14, 47, 30, 9), models({6, 9, 12, 15, 18, 21, 24, 27, 30}));
        EXPECT_EQ(bar_row(ctx.rt.screen, 14, 47, 9), 3);
    });
    p.keys.push(key::Enter);
    CS_MOD_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.MOD.MODEL_NO, 12);

    // The buffer still holds model 12 of maker 2 from the first opening. A list that relied on it
    // instead of the worksheet's maker would show models here and wait for a key.
    ctx.WORKSHEET.MFR_NO = 3;  // no models
    // The choice above left 0, so the value for a look-up has to be set again; that it is still 4
    // afterwards shows that nothing was chosen.
    ctx.ACTION = 4;
    CS_MOD_DSP(ctx);  // closes without waiting for a key
    EXPECT_EQ(ctx.ACTION, 4);
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
}

// ---- The usage list ------------------------------------------------------------------

TEST(UsageList, EightRowsInUsageOrderAndLookUpOnTheCurrentUsage) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    std::vector<UseRecord> recs;
    // Written from 12 down to 1, the reverse of the order expected on the screen, so the rows must
    // be sorted by usage number.
    for (int n = 12; n >= 1; --n) recs.push_back({static_cast<std::int16_t>(n), Str<25>(numbered("Usage %d", n))});
    testing::write_records(ctx, ctx.USAGE, recs);
    ctx.USE.USAGE_NO = 3;
    ASSERT_TRUE(ctx.USAGE.get(key::USE_KEY1));
    ctx.ACTION = 4;
    std::vector<std::string> expect;
    // Ten usages remain from number 3 on, more than the eight rows, so the current usage can stand
    // at the top.
    for (int n = 3; n <= 10; ++n) expect.push_back(numbered("Usage %d", n));
    p.keys.probe([&] {
        EXPECT_EQ(shown(ctx.rt.screen, 12, 51, 25, 8), expect);
        EXPECT_EQ(bar_row(ctx.rt.screen, 12, 51, 8), 1);
        EXPECT_EQ(cells(ctx.rt.screen, 20, 48, 1), "└") << "8 rows: the box ends below them";
    });
    p.keys.push(key::PgDn);
    p.keys.probe([&] {
        std::vector<std::string> last;
        // After 3 to 10 just two usages are left, so PgDn shifts the page by two, to 5 to 12. The
        // bar stays in the top row, on 5, and the Down that follows makes Enter choose 6.
        for (int n = 5; n <= 12; ++n) last.push_back(numbered("Usage %d", n));
        EXPECT_EQ(shown(ctx.rt.screen, 12, 51, 25, 8), last);
    });
    p.keys.push(key::Down);
    p.keys.push(key::Enter);
    CS_USE_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.USE.USAGE_NO, 6);
    EXPECT_EQ(ctx.USE.USAGE_DESC.clip(), "Usage 6");
}

// ---- The tyre lists ------------------------------------------------------------------

// English tyres E01..E05, metric M01..M15, racing R01..R03 (the sizes sort within a
// type as their numbers), written in a scrambled order.
void add_tyres(Context& ctx, bool racing = true) {
    std::vector<TirRecord> recs;
    auto add = [&](const char* type, int n) {
        TirRecord t;
        t.TIRE_TYPE = type;
        t.TIRE_SIZE = numbered((std::string(type) + "%02d").c_str(), n);
        // Derived from the number so that each tyre can be checked: M01 is 21.5 and M02 is 22.5.
        // The half inch for metric tyres keeps them apart from an English or racing tyre of the
        // same number.
        t.DIAMETER = 20.0 + n + (type[0] == 'M' ? 0.5 : 0.0);
        recs.push_back(t);
    };
    // Metric tyres go into the file in two runs, the odd numbers before and the even ones after
    // the other types. By key they stand between English and racing, so a list that ran past
    // either end of its type would show E05 or R01.
    for (int n = 15; n >= 1; n -= 2) add("M", n);
    if (racing)
        for (int n = 1; n <= 3; ++n) add("R", n);
    for (int n = 1; n <= 5; ++n) add("E", n);
    for (int n = 14; n >= 2; n -= 2) add("M", n);
    testing::write_records(ctx, ctx.TIREDIAM, recs);
}

// Expected sizes of one type, filled up with empty strings to the eleven rows of the tyre list.
// The type becomes part of the format string and so must not contain a percent sign.
std::vector<std::string> tyres(const char* type, int from, int to) {
    std::vector<std::string> v;
    for (int n = from; n <= to; ++n) v.push_back(numbered((std::string(type) + "%02d").c_str(), n));
    while (v.size() < 11) v.push_back("");
    return v;
}

TEST(TyreList, TypeMenuFirstThenOnlyThatTypeWhereverPagingGoes) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_tyres(ctx);
    testing::fill_background(ctx.rt.screen);
    ctx.ACTION = 4;
    // Runs while the type menu waits. The tyre list's arrow line is already on the screen then, so
    // the list draws its frame before it asks for the type.
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        EXPECT_EQ(cells(s, 13, 45, 32), "┌────────Tire Types───────────┐▄");
        EXPECT_EQ(cells(s, 15, 60, 9), "Examples:");
        EXPECT_EQ(cells(s, 16, 50, 19), "English  (E78 x 15)");
        EXPECT_EQ(cells(s, 17, 50, 21), "Metric   (P185/80R13)");
        EXPECT_EQ(cells(s, 18, 50, 12), "Racing\\Other");
        EXPECT_EQ(testing::attr(s, 16, 50), 0x1F) << "the highlight starts on the first type";
        EXPECT_EQ(testing::attr(s, 17, 50), 0x71);
        EXPECT_EQ(cells(s, 16, 33, 12), "←───────────") << "the tyre list's arrow line beneath";
    });
    // The first letter chooses the type by itself; no Enter follows it in the script.
    p.keys.push('M');
    const auto check = [&](std::vector<std::string> rows, int bar, const char* what) {
        // The lambda copies rows, bar and what, because check returns as soon as the probe is
        // queued and its parameters are gone when the probe runs inside CS_TIR_DSP.
        p.keys.probe([&ctx, rows, bar, what] {
            EXPECT_EQ(shown(ctx.rt.screen, 12, 54, 12, 11), rows) << what;
            EXPECT_EQ(bar_row(ctx.rt.screen, 12, 54, 11), bar) << what;
        });
    };
    check(tyres("M", 1, 11), 1, "metric tyres from the first");
    p.keys.probe([&] { EXPECT_EQ(cells(ctx.rt.screen, 12, 68, 6), " 21.50"); });
    p.keys.push(key::PgUp);
    check(tyres("M", 1, 11), 1, "PgUp at the first metric tyre reaches no English one");
    p.keys.push(key::Up);
    check(tyres("M", 1, 11), 1, "nor does Up");
    p.keys.push(key::PgDn);
    // Fifteen metric tyres on eleven rows put the last full page at 15 - 11 + 1 = 5. PgDn from the
    // first page therefore moves by four, and PgUp from there has just four tyres to go back.
    check(tyres("M", 5, 15), 1, "PgDn: the last full page of metric tyres");
    p.keys.push(key::PgDn);
    check(tyres("M", 5, 15), 1, "no racing tyre after the last metric one");
    p.keys.push(key::PgUp);
    check(tyres("M", 1, 11), 1, "PgUp four tyres after the first metric one stops at it");
    p.keys.push(key::CtrlPgDn);
    check(tyres("M", 5, 15), 11, "Ctrl+PgDn");
    p.keys.push(key::Down);
    check(tyres("M", 5, 15), 11, "Down on the last metric tyre");
    p.keys.push(key::CtrlPgUp);
    check(tyres("M", 1, 11), 1, "Ctrl+PgUp");
    // Ins must not disturb the list: from the first page with the bar on top, the one Down after
    // it still leads to M02.
    p.keys.push(key::Ins);
    p.keys.push(key::Down);
    p.keys.push(key::Enter);
    CS_TIR_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.TIR.TIRE_SIZE.clip(), "M02");
    EXPECT_DOUBLE_EQ(ctx.TIR.DIAMETER.value(), 22.5);
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
}

TEST(TyreList, LookUpOnTheCurrentTyreStartsTheMenuOnItsType) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_tyres(ctx);
    // Type and size together make up the key. The record read here is the current answer, which
    // decides both where the menu's highlight starts and where the list opens.
    ctx.TIR.TIRE_TYPE = "M";
    ctx.TIR.TIRE_SIZE = "M08";
    ASSERT_TRUE(ctx.TIREDIAM.get(key::TIR_KEY1));
    ctx.ACTION = 4;
    p.keys.probe([&] { EXPECT_EQ(testing::attr(ctx.rt.screen, 17, 50), 0x1F) << "on Metric"; });
    // Accepts Metric, the type already highlighted. Another type would leave the current tyre
    // outside the list.
    p.keys.push(key::Enter);
    // From M08 only eight follow: the last full page, the bar on M08.
    p.keys.probe([&] {
        EXPECT_EQ(shown(ctx.rt.screen, 12, 54, 12, 11), tyres("M", 5, 15));
        // The page starts at M05, so M08 is in row 8 - 5 + 1 = 4.
        EXPECT_EQ(bar_row(ctx.rt.screen, 12, 54, 11), 4);
    });
    p.keys.push(key::Esc);
    CS_TIR_DSP2(ctx);
    EXPECT_EQ(ctx.ACTION, 4);
}

TEST(TyreList, EscInTheMenuOrATypeWithoutTyresClosesAtOnce) {
    struct Case {
        const char* name;
        std::vector<int> keys;
    };
    // In the first two cases the menu is left without a type; in the third a type is chosen that
    // has no records. Each script is a single key, so a tyre list that stayed open would find no
    // key to read.
    const Case cases[] = {
        {"Esc in the type menu", {key::Esc}},
        {"reject key in the type menu", {key::Reject}},
        {"a type without tyres", {'R'}},
    };
    for (const Case& c : cases) {
        testing::TestProgram p;
        Context& ctx = p.ctx;
        // Leaves the racing tyres out, which is what makes 'R' a type without records.
        add_tyres(ctx, false);
        for (int k : c.keys) p.keys.push(k);
        ctx.ACTION = 4;
        CS_TIR_DSP2(ctx);  // one key more would be a wait: the script would run out
        EXPECT_EQ(ctx.ACTION, 4) << c.name;
        EXPECT_EQ(ctx.rt.screen.open_windows(), 0) << c.name;
    }
}

// ---- The vehicle lists and the calculators' weight ---------------------------------

void add_vehicles(Context& ctx) {
    std::vector<VehRecord> recs;
    // Weights run from 2300 for vehicle 1 to 5000 for vehicle 10 in steps of 300. They are written
    // heaviest first, so the ascending order on the screen cannot come from the file order.
    for (int n = 10; n >= 1; --n)
        recs.push_back({2000 + 300 * n, Str<40>(numbered("Vehicle %d", n)), static_cast<std::uint8_t>(1 + n % 3)});
    testing::write_records(ctx, ctx.VEHWEIGH, recs);
}

TEST(VehicleList, SixRowsInWeightOrderWithTheWeightColumn) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_vehicles(ctx);
    ctx.ACTION = 4;
    p.keys.probe([&] {
        // The 46 columns from 28 reach to column 73, where the weight column ends, so description
        // and weight are compared as one line.
        EXPECT_EQ(shown(ctx.rt.screen, 17, 28, 46, 6),
                  (std::vector<std::string>{"Vehicle 1                                 2300",
                                            "Vehicle 2                                 2600",
                                            "Vehicle 3                                 2900",
                                            "Vehicle 4                                 3200",
                                            "Vehicle 5                                 3500",
                                            "Vehicle 6                                 3800"}));
    });
    // Five Downs take the bar to the sixth row; the sixth scrolls the list by one, so vehicle 7
    // comes into the last row with the bar still on it.
    for (int i = 0; i < 6; ++i) p.keys.push(key::Down);
    p.keys.probe([&] {
        EXPECT_EQ(shown(ctx.rt.screen, 17, 28, 10, 6).back(), "Vehicle 7");
        EXPECT_EQ(bar_row(ctx.rt.screen, 17, 28, 6), 6);
    });
    p.keys.push(key::Enter);
    CS_VEH_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    // Vehicle 7 weighs 2000 + 300 * 7 = 4100.
    EXPECT_EQ(ctx.VEH.WEIGHT, 4100);
}

TEST(VehicleList, CalculatorWeightIsPickedOnlyWhenNoneWasEntered) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_vehicles(ctx);
    // A value other than the 4 of the worksheet's look-ups and the 0 of a choice, so that the last
    // check can tell whether the caller's own ACTION was put back.
    ctx.ACTION = 2;
    p.keys.push(key::Down);
    p.keys.push(key::Enter);
    GET_UP_WT(ctx);
    // One Down from the lightest vehicle leads to vehicle 2, 2000 + 600 = 2600; GET_UP_WT copies
    // its weight into the calculator's field.
    EXPECT_EQ(ctx.UTILITY.UT_VEH_WEIGHT, 2600);

    GET_UP_WT(ctx);  // a weight is there: no list, no keys needed
    EXPECT_EQ(ctx.UTILITY.UT_VEH_WEIGHT, 2600);

    // Zero counts as no weight entered, so the list opens again on the next call.
    ctx.UTILITY.UT_VEH_WEIGHT = 0;
    // Set once more because nothing above checks what a successful pick leaves in ACTION.
    ctx.ACTION = 2;
    p.keys.push(key::Esc);
    GET_UP_WT(ctx);
    EXPECT_EQ(ctx.UTILITY.UT_VEH_WEIGHT, 0);
    EXPECT_EQ(ctx.ACTION, 2) << "no choice: ACTION set back";
}

}  // namespace
}  // namespace rs

// Type-to-find in the lists over the sample catalogue: letters typed move the bar to
// the first row starting with them (any case), paging as needed; a pause of a second
// starts a new search, Backspace shortens it, a key that finds nothing rings the bell.
#include <gtest/gtest.h>

#include <sstream>

#include "picklists/picklists.h"
#include "pick_fixture.h"
#include "selection/selection.h"
#include "catalog/catalog.h"

namespace rs {
namespace {
using testing::bar_row;
using testing::shown;

// Runs the real list procedures over a catalogue built afresh for each test. A test first queues
// its whole script of keys, clock steps and screen checks, then calls the list procedure, which
// works through the queue in order. The checks therefore happen inside that call, and the lines
// after it see only the final choice and the count of bells.
struct Sample : ::testing::Test {
    testing::TestProgram p{false};
    Context& ctx = p.ctx;
    // Half past ten in hundredths of a second, 3,780,000. It advances when a queued step runs, not
    // when the step is queued.
    std::int32_t now = (10 * 3600 + 30 * 60) * 100;

    void SetUp() override {
        std::ostringstream out, err;
        ASSERT_EQ(tools::build_catalogue(std::string(REVSCOUT_SOURCE_DIR) + "/catalog", ctx.data_dir, out, err), 0)
            << err.str();
        // The tables can be opened only once the build has written their files. A fatal failure
        // here keeps the test body from running.
        for (TableBase* t : ctx.tables()) ASSERT_TRUE(t->open(ctx.data_dir)) << t->name();
        ctx.ACTION = 4;
    }
    // Keys typed without a pause.
    void type(const std::string& text) {
        for (unsigned char c : text) {
            p.keys.push(c);
            // A fifth of a second after each key stays under the one-second limit, so successive
            // calls extend the same search.
            tick(20);
        }
    }
    // Lets `hundredths` pass on the run-time clock before the next key is read.
    void tick(std::int32_t hundredths) {
        p.keys.probe([this, hundredths] {
            now += hundredths;
            p.clock.set(p.clock.today(), now);
        });
    }
    void expect(int top, int col, int width, int rows, std::vector<std::string> want, int bar, const char* what) {
        // Captured by value, because the arguments are gone by the time the list runs this check.
        // An empty `want` leaves the row texts unchecked, but the bar is still compared.
        p.keys.probe([=, this] {
            if (!want.empty()) {
                EXPECT_EQ(shown(ctx.rt.screen, top, col, width, rows), want) << what;
            }
            EXPECT_EQ(bar_row(ctx.rt.screen, top, col, rows), bar) << what;
        });
    }
};

TEST_F(Sample, MakerListOlReachesOldsmobile) {
    type("oL");
    expect(14, 56, 15, 9, {}, 6, "Ol: Oldsmobile, the bar moved on the page");
    type("x");  // no maker starts with Olx
    expect(14, 56, 15, 9, {}, 6, "a key that finds nothing leaves the bar");
    p.keys.push(key::Backspace);
    tick(20);
    expect(14, 56, 15, 9, {}, 6, "Backspace: O, still Oldsmobile");
    p.keys.push(key::Backspace);
    tick(20);
    expect(14, 56, 15, 9, {}, 6, "Backspace to nothing typed: the bar stays, no bell");
    // With the 20 already queued after Backspace, 120 hundredths pass before the next key.
    tick(100);  // a pause: a new search
    type("c");
    expect(14, 56, 15, 9, {}, 1, "C: Chevrolet");
    type("hr");
    expect(14, 56, 15, 9, {}, 3, "Chr: Chrysler");
    p.keys.push(key::Enter);
    CS_MAK_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.MAK.MFR_NAME.clip(), "Chrysler");
    // Only the x rang; neither Backspace did.
    EXPECT_EQ(ctx.rt.screen.bells(), 1);
}

TEST_F(Sample, ModelListFindsOnlyAmongTheMakersModels) {
    ctx.WORKSHEET.MFR_NO = 2;  // Ford
    type("S");                 // Small Block is a Chevrolet
    expect(14, 47, 30, 9, {}, 1, "nothing found");
    tick(100);
    type("co");
    expect(14, 47, 30, 9, {}, 9, "Co: Cologne V6, the last of Ford's nine");
    tick(100);
    // Inline Six lies above the bar, which is on the last row, so a search going only downwards
    // would miss it.
    type("I");
    p.keys.push(key::Enter);
    CS_MOD_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.MOD.MODEL_NAME.clip(), "Inline Six 144-250");
    EXPECT_EQ(ctx.rt.screen.bells(), 1);
}

TEST_F(Sample, TyreListPagesToTheTyreFoundAndKeepsToItsType) {
    // Chooses the tyre type before any search letters, so it is no part of the text searched for.
    p.keys.push('M');  // metric tyres, 11 rows a page
    type("p21");
    expect(12, 54, 12, 11, {}, 10, "P21: P215/65R15 on the first page");
    type("5/7");
    expect(12, 54, 12, 11, {}, 11, "P215/7: P215/70R14");
    // The search is now P215/75, built up over three calls. Its match is off the page, so a new
    // page is read with the bar on row 1.
    type("5");
    expect(12, 54, 12, 11,
           {"P215/75R14", "P225/60R16", "P225/65R17", "P225/70R14", "P225/70R15", "P235/60R14", "P235/70R15",
            "P235/75R15", "P245/45R17", "P245/50R16", "P245/60R15"},
           1, "P215/75: the page starts with it");
    tick(100);
    type("F");  // F78-14 is an English tyre
    expect(12, 54, 12, 11, {}, 1, "no English tyre is found");
    // The refused F left the bar alone, so Enter takes P215/75R14.
    p.keys.push(key::Enter);
    CS_TIR_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.TIR.TIRE_SIZE.clip(), "P215/75R14");
    EXPECT_EQ(ctx.rt.screen.bells(), 1);
}

TEST_F(Sample, VehicleListAcrossPagesAndNearTheEnd) {
    type("fu");
    expect(17, 28, 40, 6,
           {"Full-size coupe", "Full-size sedan", "Full-size wagon", "Half-ton pickup, 2WD",
            "Half-ton pickup, 4WD or full-size SUV", "Full-size van"},
           1, "Fu: the page starts with the first full-size type");
    // The blank is searched for like any other character, giving "Full-size v" in all.
    type("ll-size v");
    expect(17, 28, 40, 6, {}, 6, "Full-size v: on the page, only the bar moves");
    tick(100);
    // Only one row follows the match, so a page starting with it would be short. The last six rows
    // are shown instead, with the match fifth.
    type("O");
    expect(17, 28, 40, 6,
           {"Half-ton pickup, 4WD or full-size SUV", "Full-size van", "Three-quarter-ton pickup",
            "Light motorhome chassis", "One-ton truck or towing rig", "Heavy-duty truck, loaded"},
           5, "O: near the end the last full page shows, the bar on it");
    p.keys.push(key::Enter);
    CS_VEH_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.VEH.WEIGHT, 7000);
    EXPECT_EQ(ctx.rt.screen.bells(), 0);
}

TEST_F(Sample, DisplacementListFindsByTheFirstDigits) {
    ctx.WORKSHEET.DISP_LIST = {262, 267, 283, 302, 305, 327, 350, 383, 400, 0};
    ctx.WORKSHEET.DISPLACEMENT = 0;
    type("3");
    expect(15, 53, 6, 7, {}, 4, "3: 302, on show");
    // 383 is the eighth value and the list shows seven. The page moves down two to start at 283,
    // which puts 383 on row 6.
    type("8");
    expect(15, 53, 6, 7, {}, 6, "38: 383, scrolled into view");
    tick(100);
    type("4");
    // The rows are padded with blanks on the left, yet a typed digit matches the number's first
    // digit.
    expect(15, 53, 6, 7, {"  283", "  302", "  305", "  327", "  350", "  383", "  400"}, 7,
           "4: 400 brought into view");
    // 49 matches nothing and rings the one bell counted below; the bar stays on 400 for Enter.
    type("9");  // no 49..
    p.keys.push(key::Enter);
    CS_MEM_DSP4(ctx);
    EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, 400);
    EXPECT_EQ(ctx.rt.screen.bells(), 1);
}

}  // namespace
}  // namespace rs

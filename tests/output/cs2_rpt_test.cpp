// The printed recommendation: whole jobs compared byte for byte with the expected
// text, one case per layout question (catalogue cam with everything, custom grind,
// name block, kits without slot 1 and with an unknown letter, results that give no
// notes, the page break after the kits at 51 lines but not at 50), page eject on and
// off; and the report printed from the report menu and with F8.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "output/output.h"
#include "runtime/keys.h"
#include "selection/worksheet_fixture.h"

namespace rs {
namespace {

using testing::add_or_fail;
using testing::TestProgram;

// ---- The expected job, written as the printed lines.

// A line with texts at 1-based columns (blanks between), trailing blanks cut.
std::string cols(std::initializer_list<std::pair<int, std::string>> parts) {
    // Each part first pads or cuts the line to col - 1 characters, so parts must come in ascending
    // columns and not overlap; a text running past the next column would lose its end. With {5,
    // "R11-16"} and {25, desc}, four blanks come first, the number fills columns 5 to 10, and
    // padding to 24 characters puts the description at column 25.
    std::string line;
    for (const auto& [col, text] : parts) {
        line.resize(static_cast<std::size_t>(col - 1), ' ');
        line += text;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Cutting the trailing blanks lets a part with an empty description end right after its
    // number, as the "NOT-ON-FILE" line must.
    return line;
}

// Printed lines: "<LF>" a bare line feed, "<FF>" the page-break section, anything
// else a section line (CR LF after it).
std::string job(const std::vector<std::string>& lines) {
    // The two markers are compared as whole lines, so they stand for control bytes only when alone
    // in an entry. Every other entry, even an empty one, gets its own CR LF, while "<LF>" adds a
    // single byte without a carriage return.
    std::string out;
    for (const std::string& l : lines) {
        if (l == "<LF>")
            out += "\n";
        else if (l == "<FF>")
            out += "\r\n\n\r\f\r";
        else
            out += l + "\r\n";
    }
    return out;
}

using Lines = std::vector<std::string>;
// The left side is taken by value, so building an expected job from shared constants such as
// kTitle leaves them unchanged for the next case.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Four lines counting the blank one; this is the leading 4 in the line sums of the cases below.
const Lines kTitle = {
    "                          Halvern Lobeshop",
    "                          R e v  S c o u t",
    "                        Cam Selection Software",
    "",
};

// Always 21 lines: 16 answers, two blanks, the heading, a blank and the recommendation. Only the
// last varies, because the cases change CAM_MSG but none of the printed answers. The line counts
// and page breaks expected below depend on this 21.
Lines answers(const std::string& recommendation) {
    return {
        " Vehicle      :   1969 Camaro RS",
        " Engine       :   Chevrolet",
        " Eng Prefix   :   Small Block V8",
        " C.I.D.       :    350",
        " Lifter       :   Hydraulic flat tappet",
        " Weight       :   3400",
        " Usage        :   Street performance",
        " Tire Diam    :  26.50        P235/60R15",
        " Gear Ratio   :   3.73 : 1",
        " RPM @ 60     :    2563",
        " Transmission :   AUTO",
        " Conv. Stall  :    2400",
        " Carburetor   :   4 bbl 750 cfm",
        " Intake       :   Dual plane",
        " Comp. Ratio  :   9.50 : 1",
        " Exhaust      :   Headers",
        "",
        "",
        " Recommendation:",
        "",
        "     " + recommendation,
    };
}

const Lines kCam = {
    cols({{38, "Intake           Exhaust"}}),
    cols({{6, "Advertised Duration"}, {39, "270"}, {57, "276"}}),
    cols({{6, "Duration @ .050\""}, {39, "212"}, {57, "218"}}),
    cols({{6, "Lift with"}, {16, "1.50"}, {21, "Rocker Arms"}, {37, "0.447"}, {55, "0.454"}}),
    cols({{6, "Lobe Separation Angle"}, {39, "112"}}),
    "",
    cols({{2, "Description:"}, {21, "Strong low-end torque, smooth idle,"}}),
    cols({{21, "works with stock converter and gears."}}),
    cols({{21, "Street and towing."}}),
};

// Must stay above kKitsHeading and kOptions, which copy it during static initialization; constants
// in one source file are initialized in the order they are written.
const std::string kRule = "    ---------------     --------------------------------------------------";
const Lines kKitsHeading = {" Kits:", "", "    Part No.            Description", kRule};

// Columns 5 and 25 are where "Part No." and "Description" begin in the heading, and where the two
// runs of dashes begin in kRule.
std::string part(const std::string& no, const std::string& desc) { return cols({{5, no}, {25, desc}}); }

// The number is passed already right-aligned in six places, "  1234" for 1234 and "     7" for 7,
// so the padding is part of what is compared. Four lines in all, with a blank one at each end.
Lines farewell(const std::string& number) {
    return {"", cols({{2, "*** Thanks for using RevScout ***"}, {68, "No."}, {71, number}}),
            cols({{63, "12/22/26"}, {73, "10:30AM"}}), ""};
}

// ---- The context: answers, a cam on file with its parts and cautions, messages.

void add_msg(Context& ctx, std::int16_t no, std::vector<std::string> lines) {
    // The record is cleared first, so text lines not given stay blank instead of keeping those of
    // the message added before. A fifth line or later would be dropped without an error.
    ctx.MES = {};
    ctx.MES.MSG_NO = no;
    for (std::size_t i = 0; i < lines.size() && i < 4; ++i) ctx.MES.TEXT_LINE[i] = lines[i];
    add_or_fail(ctx.MESSAGES);
}

// Fills the files and answers for a catalogue cam with every section available; the tests then
// change only what they need. Notes 34 to 39 pair with the six characters of TEST_RESULTS, a 0
// calling for its note: "101001" has zeros in places 2, 4 and 5 and prints 35, 37 and 38. The
// default "111111" calls for none.
void set_up(Context& ctx) {
    add_msg(ctx, 40, {"Thank you for choosing Halvern Lobeshop."});
    add_msg(ctx, 30, {"These are your answers:"});
    add_msg(ctx, 31, {"Install it with the break-in procedure", "", "in the box."});  // blank line 2
    add_msg(ctx, 32, {"We will grind a cam for your combination.", "Call us with your answers."});
    add_msg(ctx, 33, {"Notes on your answers:"});
    for (std::int16_t n = 34; n <= 39; ++n) add_msg(ctx, n, {"Note " + std::to_string(n) + "."});
    add_msg(ctx, 41, {"Visit us at the counter."});

    ctx.OTH = {};
    ctx.OTH.PART_NO = "HL-LIFT16";
    ctx.OTH.PART_DESC = "Hydraulic lifters, set of 16";
    add_or_fail(ctx.OTHRPART);
    ctx.WAR = {};
    ctx.WAR.WARN_CODE = "OIL";
    ctx.WAR.WARN_TEXT = "Use a high-volume oil pump.";
    add_or_fail(ctx.WARNINGS);

    CamRecord cam = testing::fixture_cam();
    // The letter before the number selects the kit description: C gives the choice of cams with
    // lifters, K the complete kit. The cases below add R and S, and X as a letter without a
    // description.
    cam.KIT_PARTS = {Str<15>("C11-270H"), Str<15>("K11-270H")};
    cam.OPT_PARTS[0] = "HL-LIFT16";
    // One component and one caution have a record, and one of each has none. The component without
    // a record is still listed by its number, with no description; the caution without a record
    // leaves no line at all.
    cam.OPT_PARTS[2] = "NOT-ON-FILE";
    cam.WARN_CODES[1] = "OIL";
    cam.WARN_CODES[4] = "NOFILE";
    ctx.CAM = cam;
    add_or_fail(ctx.CAMFILE);
    ctx.CAM = {};  // the report reads the cam again by its part number

    ctx.MOD.ROCKER_RATIO = 1.5;
    WorksheetGroup& ws = ctx.WORKSHEET;
    ws.CAM_FOUND = 1;
    ws.CAM_PART_NO = "HL11-270H";
    ws.VEH_YEAR_MAKE = "1969 Camaro RS";
    ws.MFR_NAME = "Chevrolet";
    ws.MODEL_NAME = "Small Block V8";
    ws.DISPLACEMENT = 350;
    ws.LIFTER_DESC = "Hydraulic flat tappet";
    ws.VEH_WEIGHT = 3400;
    ws.USAGE_DESC = "Street performance";
    ws.TIRE_DIAM = 26.5;
    ws.TIRE_SIZE = "P235/60R15";
    ws.GEAR_RATIO = 3.73;
    ws.RPM_AT_60 = 2563;
    ws.TRANS_TYPE = "AUTO";
    ws.STALL_RPM = 2400;
    ws.CARB_DESC = "4 bbl 750 cfm";
    ws.INTAKE_DESC = "Dual plane";
    ws.COMP_RATIO = 9.5;
    ws.EXHAUST_DESC = "Headers";
    ctx.CAM_MSG = "Part no.  HL11-270H";
    ctx.TEST_RESULTS = "111111";
    ctx.RECORD_NO = 1234;
    ctx.CONFIG.CONFIG_PAGE_EJECT = 1;
}

// Changes a message already on file.
void set_msg(Context& ctx, std::int16_t no, std::vector<std::string> lines) {
    // The record must be read by its key before change() can rewrite it, and its old text is
    // cleared so that a shorter message leaves no earlier lines behind. A failing ASSERT here
    // leaves only this helper; the calling test carries on.
    ctx.MES.MSG_NO = no;
    ASSERT_TRUE(ctx.MESSAGES.get(key::MES_KEY1));
    ctx.MES.TEXT_LINE = {};
    for (std::size_t i = 0; i < lines.size() && i < 4; ++i) ctx.MES.TEXT_LINE[i] = lines[i];
    ASSERT_TRUE(ctx.MESSAGES.change());
}

// Every job file in the spool directory, in name order.
std::vector<std::string> jobs(const TestProgram& p) {
    // A spool directory that does not exist yet gives an empty list, so "nothing printed" shows up
    // as a size of 0. Directory iteration has no fixed order, hence the sort. The files are read
    // in binary so that CR, LF and FF arrive unchanged.
    std::vector<std::filesystem::path> names;
    if (std::filesystem::is_directory(p.spool_dir()))
        for (const auto& e : std::filesystem::directory_iterator(p.spool_dir())) names.push_back(e.path());
    std::sort(names.begin(), names.end());
    std::vector<std::string> out;
    for (const auto& n : names) {
        std::ifstream in(n, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

const Lines kMsg40 = {"Thank you for choosing Halvern Lobeshop.", "<LF>"};
const Lines kMsg30 = {"These are your answers:", "<LF>"};
// Message 31 is stored with a blank second line, which is skipped in print: two text lines and the
// line feed, so 3 in the line sums.
const Lines kMsg31 = {"Install it with the break-in procedure", "in the box.", "<LF>"};
const Lines kMsg32 = {"We will grind a cam for your combination.", "Call us with your answers.", "<LF>"};
const Lines kMsg41 = {"Visit us at the counter.", "<LF>"};
// Seven lines: five of heading and two parts. The empty component slot between the two parts
// leaves no gap in the list.
const Lines kOptions = {"",
                        " Recommended Optional Components:",
                        "",
                        "    Part No.            Description",
                        kRule,
                        part("HL-LIFT16", "Hydraulic lifters, set of 16"),
                        part("NOT-ON-FILE", "")};
const Lines kCautions = {"", " The following cautions must be observed:", "", "    Use a high-volume oil pump.", "",
                         "<LF>"};

// The change runs after set_up on a fresh program, so each case lists only its differences from
// the full catalogue cam and cannot be affected by the case before it.
struct Case {
    const char* name;
    std::function<void(Context&)> change;
    Lines expected;
    int lines, pages;  // RPT_LINE_COUNT and RPT_PAGE_COUNT at the end
};

// A bare line feed counts as a line in these sums: the custom grind has 4 + 2 + 2 + 21 + 3 + 2 + 4
// = 38. The page count starts at 1 and rises with each "<FF>", so the first case, with one break
// before the notes and one from the final eject, ends at page 3 with its line count back at 0.
TEST(RecommendationReport, WholeJobsByteForByte) {
    const Case cases[] = {
        {"catalogue cam: kits, components, cautions (one not on file), notes; eject on",
         [](Context& ctx) { ctx.TEST_RESULTS = "101001"; },
         // 4 + 2 + 2 + 21 + 9 + 6 kits = 44; + 7 components = 51, no break after the kits
         // (44); cautions 57 with their line feed; the notes heading would make 60.
         kTitle + kMsg40 + kMsg30 + answers("Part no.  HL11-270H") + kCam + kKitsHeading +
             Lines{part("C11-270H", "Choice of T.R. or Tarkon Cam & matched lifters."),
                   part("K11-270H", "Complete Kit: Cam & all recommended components.")} +
             kOptions + kCautions + Lines{"<FF>", "", " RevScout Analysis Notes:", ""} +
             Lines{"Notes on your answers:", "<LF>", "Note 35.", "<LF>", "Note 37.", "<LF>", "Note 38.", "<LF>"} +
             kMsg31 + kMsg41 + farewell("  1234") + Lines{"<FF>"},
         0, 3},
        {"custom grind: no cam section, kits, components, cautions or notes; eject off",
         [](Context& ctx) {
             // The cam stays on file with its kits and cautions, so CAM_FOUND alone must suppress
             // those sections. Message 32 takes the place of message 31, and even six zeros in
             // TEST_RESULTS bring no notes.
             ctx.WORKSHEET.CAM_FOUND = 0;
             ctx.CAM_MSG = "Let us custom grind a cam for you!";
             ctx.TEST_RESULTS = "000000";
             ctx.CONFIG.CONFIG_PAGE_EJECT = 0;
             ctx.RECORD_NO = 7;
         },
         kTitle + kMsg40 + kMsg30 + answers("Let us custom grind a cam for you!") + kMsg32 + kMsg41 +
             farewell("     7"),
         4 + 2 + 2 + 21 + 3 + 2 + 4, 1},
        {"name block after message 40, ZIP with its leading zero",
         [](Context& ctx) {
             ctx.WORKSHEET.CAM_FOUND = 0;
             ctx.CAM_MSG = "Let us custom grind a cam for you!";
             ctx.CONFIG.CONFIG_PAGE_EJECT = 0;
             ctx.NAME_GIVEN = 1;
             ctx.MAI.FIRST_NAME = "Dale";
             ctx.MAI.INITIAL = "R";
             ctx.MAI.LAST_NAME = "Whitcombe";
             ctx.MAI.ADDRESS = "12 Harbour Road";
             ctx.MAI.ADDRESS2 = "Unit 4";
             ctx.MAI.CITY = "Boston";
             ctx.MAI.STATE = "MA";
             // Stored as a number, the ZIP has lost its leading zero; the report must pad 2134 to
             // five digits, "02134".
             ctx.MAI.ZIP = 2134;
         },
         kTitle + kMsg40 +
             Lines{" Customized Cam Recommendation created especially for:", "",
                   "                Dale R Whitcombe", "                12 Harbour Road", "                Unit 4",
                   "                Boston, MA 02134", ""} +
             kMsg30 + answers("Let us custom grind a cam for you!") + kMsg32 + kMsg41 + farewell("  1234"),
         4 + 2 + 7 + 2 + 21 + 3 + 2 + 4, 1},
        {"name block without initial, second address line or ZIP",
         [](Context& ctx) {
             // The fields left blank still shape the block. The missing initial keeps its place
             // between two blanks, giving "Ann   Lee", and the empty second address line prints as
             // a blank line, so the block remains 7 lines long. A ZIP of zero is left out
             // altogether.
             ctx.WORKSHEET.CAM_FOUND = 0;
             ctx.CAM_MSG = "Let us custom grind a cam for you!";
             ctx.CONFIG.CONFIG_PAGE_EJECT = 0;
             ctx.NAME_GIVEN = 1;
             ctx.MAI.FIRST_NAME = "Ann";
             ctx.MAI.LAST_NAME = "Lee";
             ctx.MAI.ADDRESS = "PO Box 9";
             ctx.MAI.CITY = "Reno";
             ctx.MAI.STATE = "NV";
         },
         kTitle + kMsg40 +
             Lines{" Customized Cam Recommendation created especially for:", "", "                Ann   Lee",
                   "                PO Box 9", "", "                Reno, NV", ""} +
             kMsg30 + answers("Let us custom grind a cam for you!") + kMsg32 + kMsg41 + farewell("  1234"),
         4 + 2 + 7 + 2 + 21 + 3 + 2 + 4, 1},
        {"kit slot 1 blank, slot 2 filled: no kits heading; unknown letter X; results 2 before 0",
         [](Context& ctx) {
             ctx.CAM = {};
             ctx.CAM.PART_NO = "HL11-270H";
             ASSERT_TRUE(ctx.CAMFILE.get(key::CAM_KEY2));
             // The blank first slot drops only the heading; the later slots are still printed. The
             // blank fourth slot does not end the list either, so the S kit in slot 5 appears. X
             // gets its number without a description.
             ctx.CAM.KIT_PARTS = {Str<15>(""), Str<15>("R11-16"), Str<15>("X11-270H"), Str<15>(""),
                                  Str<15>("S11-270H")};
             ctx.CAM.OPT_PARTS = {};
             ctx.CAM.WARN_CODES = {};
             ASSERT_TRUE(ctx.CAMFILE.change());
             // Clearing the record in memory after the change makes the report depend on what was
             // written to the file.
             ctx.CAM = {};
             // Places 2 to 5 are 0, which in the first case would bring notes 35 to 38; with a 2
             // in front neither the notes nor their heading are printed.
             ctx.TEST_RESULTS = "200001";  // the RPM above the limit, the exhaust low: no notes
             ctx.CONFIG.CONFIG_PAGE_EJECT = 0;
         },
         kTitle + kMsg40 + kMsg30 + answers("Part no.  HL11-270H") + kCam +
             Lines{part("R11-16", "Tarkon Rocker Arms and Matched Push Rods."), part("X11-270H", ""),
                   part("S11-270H", "T.R. or Tarkon Cam, Lifters, & Timing Chain set.")} +
             Lines{"<LF>"} + kMsg31 + kMsg41 + farewell("  1234"),
         4 + 2 + 2 + 21 + 9 + 3 + 1 + 3 + 2 + 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program for each case gives an empty spool directory, so exactly one job is
        // expected after the call.
        TestProgram p;
        Context& ctx = p.ctx;
        set_up(ctx);
        c.change(ctx);
        // A value set only to be checked afterwards: printing must leave ACTION as the caller had
        // it.
        ctx.ACTION = 4;
        CS2_RPT(ctx);
        const auto printed = jobs(p);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0], job(c.expected));
        EXPECT_EQ(ctx.RPT_LINE_COUNT, c.lines);
        EXPECT_EQ(ctx.RPT_PAGE_COUNT, c.pages);
        EXPECT_EQ(ctx.ACTION, 4);
        // set_up does not fill the run date and time, so these show that the report itself takes
        // them from the program's clock.
        EXPECT_EQ(ctx.RUN_DATE, p.clock.today());
        EXPECT_EQ(ctx.RUN_TIME, p.clock.time_of_day());
    }
}

// The page-break section after the kits comes at 51 lines on the page, not at 50: with
// messages 40 and 30 of four lines each, the kits end at 48 + the number of kit lines.
TEST(RecommendationReport, PageBreakAfterTheKitsAbove50Lines) {
    const Lines msg40 = {"Forty one.", "Forty two.", "Forty three.", "Forty four.", "<LF>"};
    const Lines msg30 = {"Thirty one.", "Thirty two.", "Thirty three.", "Thirty four.", "<LF>"};
    const Lines two_kits = {part("C11-270H", "Choice of T.R. or Tarkon Cam & matched lifters."),
                            part("K11-270H", "Complete Kit: Cam & all recommended components.")};
    const Lines third_kit = {part("S11-270H", "T.R. or Tarkon Cam, Lifters, & Timing Chain set.")};
    for (int kits : {2, 3}) {
        SCOPED_TRACE(kits);
        TestProgram p;
        Context& ctx = p.ctx;
        set_up(ctx);
        set_msg(ctx, 40, {"Forty one.", "Forty two.", "Forty three.", "Forty four."});
        set_msg(ctx, 30, {"Thirty one.", "Thirty two.", "Thirty three.", "Thirty four."});
        ctx.CAM.PART_NO = "HL11-270H";
        ASSERT_TRUE(ctx.CAMFILE.get(key::CAM_KEY2));
        if (kits == 3) ctx.CAM.KIT_PARTS[2] = "S11-270H";
        // Without components and cautions nothing else adds lines after the kits, so the kit lines
        // alone decide whether the break comes there.
        ctx.CAM.OPT_PARTS = {};
        ctx.CAM.WARN_CODES = {};
        ASSERT_TRUE(ctx.CAMFILE.change());
        ctx.CONFIG.CONFIG_PAGE_EJECT = 0;
        CS2_RPT(ctx);
        // The sum so far is 4 + 5 + 5 + 21 + 9 + 4 + 2 = 50, each four-line message counting 5
        // with its line feed.
        Lines expected = kTitle + msg40 + msg30 + answers("Part no.  HL11-270H") + kCam + kKitsHeading + two_kits;
        if (kits == 3) expected = expected + third_kit + Lines{"<FF>"};
        // 50 lines: no break there; the page fills up only before the farewell (56 + 4).
        if (kits == 2) expected = expected + Lines{"<LF>"} + kMsg31 + kMsg41 + Lines{"<FF>"} + farewell("  1234");
        // After the break the second page holds only 1 + 3 + 2 + 4 = 10 lines, so no further break
        // comes before the farewell.
        if (kits == 3) expected = expected + Lines{"<LF>"} + kMsg31 + kMsg41 + farewell("  1234");
        const auto printed = jobs(p);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0], job(expected));
        // Both runs end on page 2 but break in different places; only the byte comparison above
        // tells them apart.
        EXPECT_EQ(ctx.RPT_PAGE_COUNT, 2);
    }
}

// "PRINT" in the report menu and F8 on either recommendation screen print the report,
// one job each, and come back where they were.
TEST(RecommendationReport, PrintedFromTheMenuAndWithF8) {
    TestProgram p;
    Context& ctx = p.ctx;
    set_up(ctx);
    ctx.CAM.PART_NO = "HL11-270H";
    ASSERT_TRUE(ctx.CAMFILE.get(key::CAM_KEY2));
    // The keys are queued before the call because the menu reads them while it runs.
    p.keys.push(key::Down);
    p.keys.push(key::Enter);  // PRINT
    CS2_RPT_MNU(ctx);
    EXPECT_EQ(ctx.REPORT_MODE.clip(), "PRINT");
    ASSERT_EQ(jobs(p).size(), 1u);

    p.keys.push(key::F8);
    p.keys.push(key::F8);
    // The probe looks at the screen after the second F8, before Enter is read: the prompt must be
    // back, showing that printing did not leave the recommendation.
    p.keys.probe([&] { EXPECT_EQ(testing::cells(ctx.rt.screen, 23, 52, 23), "Press Enter to Continue"); });
    p.keys.push(key::Enter);
    ctx.ACTION = 4;
    CS2_DSP1(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    // One job from the menu and two from F8 make three, so each key press printed once.
    ASSERT_EQ(jobs(p).size(), 3u);

    ctx.WORKSHEET.CAM_FOUND = 0;
    ctx.CAM_MSG = "Let us custom grind a cam for you!";
    p.keys.push(key::F8);
    p.keys.push(key::Enter);
    CS2_DSP2(ctx);
    const auto printed = jobs(p);
    ASSERT_EQ(printed.size(), 4u);
    // The menu and F8 give identical bytes, as the answers, record number and clock have not
    // changed between them. The fourth job is the custom grind, without kits although the cam is
    // still on file.
    EXPECT_EQ(printed[0], printed[1]);
    EXPECT_NE(printed[3].find("We will grind a cam for your combination."), std::string::npos);
    EXPECT_EQ(printed[3].find("Kits:"), std::string::npos);
}

}  // namespace
}  // namespace rs

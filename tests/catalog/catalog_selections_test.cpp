// `revscout-catalog check` and `build` refuse sources on which a worksheet would end
// with another cam or could not be finished, each fault named with file, line and
// column; overlapping ranges are a warning that lets the build go on.
#include <algorithm>

#include "catalog_test_util.h"

namespace rs::tools::testing {
namespace {

using Lines = std::vector<std::string>;

// One row of the table: the change to make in one source file, the lines that check must print in
// order, and the exit status that check and build must both give.
struct Case {
    const char* name;
    const char* file;
    std::string from, to;  // both empty: the file keeps its header row alone
    Lines expected;
    // Most rows plant a fault, so 1 is the default; rows that end in warnings alone give 0 as
    // their last value.
    int status = 1;
};

// The common end of the messages about a range without a row for some usage. It is defined before
// the test because the table builds its expected lines from it.
const std::string kNoOtherClass = ": a worksheet for that usage would take the class of another";
const std::string kSecondRow =
    "a second row for range 2 and usage 2 (line 4 is the first): a worksheet for that usage takes the first row; "
    "the weight and test moves go one row at a time, so a light car (weight class 1) or a step up moves from the "
    "row before this one onto it, and a heavy car (class 3) or a step down from the row after it onto it";

TEST(CatalogSelections, EachPlantedFaultIsFoundByCheckAndRefusedByBuild) {
    const Case cases[] = {
        {"a range missing one usage row", "DURATION.csv", "1,1,260,,,1500,2200,1,2,1,2,8,9.5,1,2,1800,2600,1,1,1,1,1\n", "",
         {"DURATION.csv:2:2: USAGE_NO: range 1 has no row for usage 1" + kNoOtherClass}},
        {"a usage no range has", "USAGE.csv", "2,Street Performance\n", "2,Street Performance\n3,Bracket Racing\n",
         {"DURATION.csv:3:2: USAGE_NO: range 1 has no row for usage 3" + kNoOtherClass,
          "DURATION.csv:4:2: USAGE_NO: range 2 has no row for usage 3" + kNoOtherClass}},
        {"a range without duration rows", "CIDRANGE.csv", "2,300,500,,\n", "2,300,500,,\n3,500,600,,\n",
         {"CIDRANGE.csv:4:1: RANGE_NO: range 3 has no rows in DURATION: an engine in it gets no duration class"}},
        {"a usage's row moved to another usage", "DURATION.csv", "2,1,260", "2,2,260",
         {"DURATION.csv:4:2: USAGE_NO: range 2 has no row for usage 1" + kNoOtherClass,
          "DURATION.csv:5:2: USAGE_NO: warning: " + kSecondRow}},
        // The key (range, usage) allows several rows: a warning says what the moves do.
        {"two rows for one usage", "DURATION.csv", "1700,2500,0,0,0,0,0\n",
         "1700,2500,0,0,0,0,0\n2,2,280,,,2200,3200,2,3,2,2,9,10.5,2,3,2100,3100,1,1,1,0,1\n",
         {"DURATION.csv:6:2: USAGE_NO: warning: " + kSecondRow}, 0},
        {"a range with its low bound above its high", "CIDRANGE.csv", "2,300,500", "2,600,500",
         {"CIDRANGE.csv:3:2: LOW_CID: range 2 runs from 600 to 500: its low bound is not below its high one, so no "
          "displacement lies in it (both bounds are exclusive)"}},
        {"test limits the wrong way round", "DURATION.csv", "1800,2600", "2600,1800",
         {"DURATION.csv:2:16: RPM_MIN: engine speed limits 2600 to 1800 are the wrong way round: every answer "
          "fails this test"}},
        {"tyre limits the wrong way round", "CONFIG.csv", "03,10,24,32", "03,10,32,24",
         {"CONFIG.csv:2:3: CONFIG_TIRE_MIN: tyre limits 32.00 to 24.00 are the wrong way round: no diameter is "
          "accepted"}},
        {"tyre limits both 0", "CONFIG.csv", "03,10,24,32", "03,10,0,0",
         {"CONFIG.csv:2:3: CONFIG_TIRE_MIN: tyre limits both 0: no diameter is accepted"}},
        {"tyre limits above any diameter typed", "CONFIG.csv", "03,10,24,32", "03,10,99.99,120",
         {"CONFIG.csv:2:3: CONFIG_TIRE_MIN: tyre limits 99.99 to 120.00 leave no diameter the worksheet can take "
          "(0.01 to 99.99)"}},
        {"defaults of 0", "CONFIG.csv", "3.08,9.5,1800", "0,0,0",
         {"CONFIG.csv:2:5: CONFIG_GEAR_RATIO: gear ratio 0: allowed more than 0, up to 9.99; it is put in for an "
          "answer of 0",
          "CONFIG.csv:2:6: CONFIG_COMP_RATIO: compression ratio 0: allowed more than 0, up to 99.99; it is put in "
          "for an answer of 0",
          "CONFIG.csv:2:7: CONFIG_STALL_RPM: stall speed 0: allowed 1 to 9999; it is put in for an answer of 0"}},
        {"a gear ratio the worksheet cannot show", "CONFIG.csv", "3.08,9.5", "12.5,9.5",
         {"CONFIG.csv:2:5: CONFIG_GEAR_RATIO: gear ratio 12.5: allowed more than 0, up to 9.99; the printed report "
          "shows it as \"****\""}},
        {"divisor 0 of a model without displacements", "ENGMODL.csv", "289,302,351,,,,,,,,CI,1,20",
         "0,,,,,,,,,,CI,0,20", {"ENGMODL.csv:3:19: DISP_DIVISOR: divisor 0: the displacements cannot be converted"}},
        {"a model without lifter types", "ENGMODL.csv", "Windsor V8,1,", "Windsor V8,0,",
         {"ENGMODL.csv:3:3: PARM_CODE_1: the model has no lifter types: its worksheet cannot go on"}},
        {"units other than CI and CC", "ENGMODL.csv", "CC,1,21", "cc,1,21",
         {"ENGMODL.csv:4:18: DISP_UNITS: units \"cc\": the units are CI or CC; anything but CI is taken for cubic "
          "centimetres"}},
        {"no cams", "CAMFILE.csv", "", "",
         {"CAMFILE.csv:1: the file holds no cams: every selection would end in a custom grind"}},
        {"no vehicle weights", "VEHWEIGH.csv", "", "",
         {"VEHWEIGH.csv:1: the file holds no vehicle weights: no worksheet can find a weight class"}},
        {"overlapping ranges", "CIDRANGE.csv", "2,300,500", "2,250,500",
         {"CIDRANGE.csv:3:2: LOW_CID: warning: range 2 (250 to 500) overlaps range 1 (0 to 299.99); between 250 "
          "and 299.99 range 1 is taken"},
         0},
        {"a range inside another", "CIDRANGE.csv", "1,0,299.99", "1,0,600",
         {"CIDRANGE.csv:3:2: LOW_CID: warning: range 2 (300 to 500) lies inside range 1 (0 to 600), which is tried "
          "first: it is never used"},
         0},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        fs::path src = copy_fixture(dir);
        // An empty `from` selects the header-only form: the text is kept up to and including its
        // first line end, which leaves a well-formed file without records. `to` is not looked at
        // in this case.
        if (c.from.empty()) {
            const std::string text = read_text(src / c.file);
            write_text(src / c.file, text.substr(0, text.find('\n') + 1));
        } else {
            plant(src / c.file, c.from, c.to);
        }
        ToolRun check = run_tool({"check", src.string()});
        EXPECT_EQ(check.status, c.status) << c.name;
        // The whole output must match, so a row also fails when its change sets off a line that is
        // not listed.
        EXPECT_EQ(check.out_lines(), c.expected) << c.name;

        // build agrees: it lists the same lines and builds only when there are warnings alone.
        ToolRun build = run_tool({"build", src.string(), (dir / "DATA").string()});
        EXPECT_EQ(build.status, c.status) << c.name << "\n" << build.err;
        // A refused build must not even leave the directory behind, while one with warnings alone
        // must have made it.
        EXPECT_EQ(fs::exists(dir / "DATA"), c.status == 0) << c.name;
        // build lists the faults on standard error, among other text, so each line is searched
        // for. The added line end makes sure the message stops where expected and does not run on.
        for (const std::string& line : c.expected)
            EXPECT_NE(build.err.find(line + "\n"), std::string::npos) << c.name << "\n" << build.err;
    }
}

// The fixture copy is changed twice: first a warning alone, then a fault on top of it. This shows
// that the status follows the faults and that the two are counted separately.
TEST(CatalogSelections, WarningsAloneLeaveTheStatusZero) {
    ScratchDir dir;
    fs::path src = copy_fixture(dir);
    plant(src / "CIDRANGE.csv", "2,300,500", "2,250,500");
    ToolRun check = run_tool({"check", src.string()});
    EXPECT_EQ(check.status, 0);
    // The last line says what was checked and found.
    auto said = [&](const std::string& found) {
        return check.err.rfind(src.string() + ": ", 0) == 0 && check.err.find('\n') == check.err.size() - 1 &&
               check.err.ends_with(" records, " + found + "\n");
    };
    EXPECT_TRUE(said("no faults, 1 warning")) << check.err;
    // The overlap planted before is still there, so this run must count one fault and one warning,
    // both in the singular.
    plant(src / "CONFIG.csv", "03,10,24,32", "03,10,0,0");
    check = run_tool({"check", src.string()});
    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(said("1 fault, 1 warning")) << check.err;
}

// The same checks on a DATA directory name the record.
TEST(CatalogSelections, DataFilesAreCheckedToo) {
    ScratchDir dir;
    const fs::path data = dir / "DATA";
    ASSERT_EQ(run_tool({"build", fixture_dir().string(), data.string()}).status, 0);
    // CONFIG.DAT with its tyre limits swapped (bytes 4-6 and 7-9), CAMFILE.DAT emptied.
    std::string cfg = read_text(data / "CONFIG.DAT");
    // Confirms the record size that the byte positions below depend on, before anything is
    // swapped.
    ASSERT_EQ(cfg.size(), 94u);
    // Swaps the two three-byte fields with each other, turning 24 to 32 into 32 to 24. Both remain
    // valid numbers and the size is unchanged, so it takes the comparison with the build and the
    // check of the limits to find it.
    std::swap_ranges(cfg.begin() + 4, cfg.begin() + 7, cfg.begin() + 7);
    write_text(data / "CONFIG.DAT", cfg);
    // An empty file is a different case from a missing one: it can be read and has no records. Its
    // expected size of 1299 bytes is that of three cams of 433.
    write_text(data / "CAMFILE.DAT", "");
    ToolRun r = run_tool({"check", data.string()});
    EXPECT_EQ(r.status, 1);
    // Differences from the build come first, file by file, then faults in the contents. The line
    // about the lack of cams names no record because there is none, while the tyre limits are
    // placed at record 1.
    EXPECT_EQ(r.out_lines(),
              (Lines{"CAMFILE.DAT: its key files are missing, damaged or stale",
                     "CAMFILE.DAT: 0 bytes instead of 1299 as built",
                     "CONFIG.DAT: page 1 differs from the catalogue as built",
                     "CAMFILE.DAT: the file holds no cams: every selection would end in a custom grind",
                     "CONFIG.DAT:record 1: CONFIG_TIRE_MIN: tyre limits 32.00 to 24.00 are the wrong way round: no "
                     "diameter is accepted"}));
}

}  // namespace
}  // namespace rs::tools::testing

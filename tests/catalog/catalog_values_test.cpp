// `revscout-catalog check` and `build` refuse every number the program could not show
// or use, each named with file, line and column and the values allowed there: numbers
// beyond a picture of the screens and report that show them, numbers where they mean
// nothing, switches other than 0 and 1, unknown classes. A repeated weight or tyre
// size that agrees, and a cam its own class cannot choose (offered as a custom grind),
// are only warnings.
#include <algorithm>
#include <cstring>

#include "catalog_test_util.h"

namespace rs::tools::testing {
namespace {

using Lines = std::vector<std::string>;

// One edit planted into a fresh copy of the fixture catalogue, with all that the tool must then
// print about it. The first test runs check and build on the same edited copy and holds both to
// the same case.
struct Case {
    // Printed with a failure, since many cases edit the same file and even the same cell.
    const char* name;
    const char* file;
    std::string from, to;
    // The complete list of findings in order, so a second finding caused by the same edit must be
    // listed as well. A highest engine speed of -4500 beside a lowest of 0 is expected to give the
    // RPM_HIGH line alone, though 0 is also above -4500.
    Lines expected;
    // The exit status expected of both check and build: 1 when the catalogue is refused, 0 when
    // the findings are only warnings and the build goes through.
    int status = 1;
};

const std::string kCam = "CAMFILE.csv:2:";   // the first cam: 10,260,1,HL-1001,1000,4500,268,276,210,218,0.448,0.454,112
// The engine speeds 1800 and 2600 are columns 16 and 17, and the five switches follow as 18 to 22.
// The switch cases set a different one of the five to 2 each time, so a rule that looks at the
// wrong switch names the wrong column.
const std::string kDur = "DURATION.csv:2:";  // range 1, usage 1: stall 1500-2200 ... rpm 1800-2600, every test on
// The empty cell counts as a column: 1800 is column 7, the empty one is 8, and so the mailing
// switch is column 9.
const std::string kCfg = "CONFIG.csv:2:";    // 03,10,24,32,3.08,9.5,1800,,1,1,0
// The shared ending of the five DURATION switch messages. The CONFIG switches each give a reason
// of their own and do not use it.
const std::string kTest = "a test is on (1) or off (0)";
// VEHWEIGH.csv has CRLF line ends (the reader takes both).

TEST(CatalogValues, EachPlantedNumberIsRefusedWhereItIs) {
    // Some limits depend on more than the cell. Pictures judge the rounded figure: 9.9996 is below
    // 10 but becomes 10.000 at three decimals, too wide for 9.999. RPM_LOW is bounded by its own
    // row's RPM_HIGH, so 5000 is told "allowed 0 to 4500". The tolerance is compared with duration
    // minus class: 271 - 260 = 11 exceeds 10 and warns. Lowering it to 7 makes two untouched cams
    // warn, 268 in class 260 and 278 in class 270, both 8 over.
    const Case cases[] = {
        // The cam's figures, intake and exhaust side alike: the report and the
        // recommendation screen show them as zz9 and 9.999.
        {"a negative intake lift", "CAMFILE.csv", "0.448,0.454", "-0.443,0.454",
         {kCam + "11: INT_LIFT: intake lift -0.443: allowed 0 to 9.999; a lift is never negative"}},
        {"an intake lift beyond its picture", "CAMFILE.csv", "0.448,0.454", "99.999,0.454",
         {kCam + "11: INT_LIFT: intake lift 99.999: allowed 0 to 9.999; the printed report shows it as \"*****\""}},
        {"a negative exhaust lift", "CAMFILE.csv", "0.448,0.454", "0.448,-0.443",
         {kCam + "12: EXH_LIFT: exhaust lift -0.443: allowed 0 to 9.999; a lift is never negative"}},
        {"an exhaust lift beyond its picture", "CAMFILE.csv", "0.448,0.454", "0.448,10",
         {kCam + "12: EXH_LIFT: exhaust lift 10: allowed 0 to 9.999; the printed report shows it as \"*****\""}},
        {"a lift that rounds beyond its picture", "CAMFILE.csv", "0.448,0.454", "9.9996,0.454",
         {kCam + "11: INT_LIFT: intake lift 9.9996: allowed 0 to 9.999; the printed report shows it as \"*****\""}},
        {"a negative lobe separation", "CAMFILE.csv", "0.454,112", "0.454,-5",
         {kCam + "13: LOBE_SEP: lobe separation angle -5: allowed 0 to 999; an angle is never negative"}},
        {"a lobe separation beyond its picture", "CAMFILE.csv", "0.454,112", "0.454,1000",
         {kCam + "13: LOBE_SEP: lobe separation angle 1000: allowed 0 to 999; the printed report shows it as "
                 "\"***\""}},
        {"an intake duration beyond its picture", "CAMFILE.csv", "268,276", "9999,276",
         {kCam + "7: INT_ADV_DUR: intake advertised duration 9999: allowed 0 to 999; the printed report shows it "
                 "as \"***\""}},
        {"an exhaust duration beyond its picture", "CAMFILE.csv", "268,276", "268,9999",
         {kCam + "8: EXH_ADV_DUR: exhaust advertised duration 9999: allowed 0 to 999; the printed report shows it "
                 "as \"***\""}},
        {"a negative intake duration at .050", "CAMFILE.csv", "210,218", "-210,218",
         {kCam + "9: INT_DUR_050: intake duration at .050 -210: allowed 0 to 999; a duration is never negative"}},
        {"an exhaust duration at .050 beyond its picture", "CAMFILE.csv", "210,218", "210,1218",
         {kCam + "10: EXH_DUR_050: exhaust duration at .050 1218: allowed 0 to 999; the printed report shows it as "
                 "\"***\""}},
        // A cam beyond the tolerance of its own class is the maker's choice (kept on
        // file, offered as a custom grind): a warning that says so; the catalogue builds.
        {"a cam beyond the tolerance of its own class", "CAMFILE.csv", "268,276", "271,276",
         {kCam + "7: INT_ADV_DUR: warning: intake advertised duration 271 is 11 over the cam's class 260, beyond "
                 "the tolerance CONFIG_DUR_LIMIT 10: a request for class 260 gets a custom grind, not this cam"},
         0},
        {"the lowest engine speed above the highest", "CAMFILE.csv", "1000,4500", "5000,4500",
         {kCam + "5: RPM_LOW: lowest engine speed 5000: allowed 0 to 4500; it is above the highest, 4500"}},
        {"a negative highest engine speed", "CAMFILE.csv", "1000,4500", "0,-4500",
         {kCam + "6: RPM_HIGH: highest engine speed -4500: allowed 0 to 32767; an engine speed is never negative"}},
        // The model: its rocker ratio is shown as 9.99, its displacements as zzz9.
        {"a rocker ratio of 0", "ENGMODL.csv", "CI,1,10,1.5", "CI,1,10,0",
         {"ENGMODL.csv:2:21: ROCKER_RATIO: rocker ratio 0: allowed more than 0, up to 9.99; the lift is shown with "
          "a ratio, and 0 or less is none"}},
        {"a negative rocker ratio", "ENGMODL.csv", "CI,1,10,1.5", "CI,1,10,-1.5",
         {"ENGMODL.csv:2:21: ROCKER_RATIO: rocker ratio -1.5: allowed more than 0, up to 9.99; the lift is shown "
          "with a ratio, and 0 or less is none"}},
        {"a rocker ratio beyond its picture", "ENGMODL.csv", "CI,1,10,1.5", "CI,1,10,12",
         {"ENGMODL.csv:2:21: ROCKER_RATIO: rocker ratio 12: allowed more than 0, up to 9.99; the printed report "
          "shows it as \"****\""}},
        {"a negative displacement", "ENGMODL.csv", "283,327", "-283,327",
         {"ENGMODL.csv:2:8: DISP_1: displacement -283: allowed 0 to 9999; a displacement is never negative (0 is an "
          "empty slot)"}},
        {"a displacement beyond its picture", "ENGMODL.csv", "283,327", "283,12000",
         {"ENGMODL.csv:2:9: DISP_2: displacement 12000: allowed 0 to 9999; the printed report shows it as "
          "\"****\""}},
        {"a model number beyond the worksheet's two digits", "ENGMODL.csv", "CC,1,21,1.5", "CC,1,121,1.5",
         {"ENGMODL.csv:4:20: MODEL_NO: model number 121: allowed 0 to 99; the worksheet shows it as \"**\""}},
        // The duration rows: limits within the answers the worksheet takes, switches.
        {"a negative engine speed limit", "DURATION.csv", "1800,2600", "-1800,2600",
         {kDur + "16: RPM_MIN: engine speed limit -1800: allowed 0 to 32767; an engine speed is never negative"}},
        {"a compression limit beyond any answer", "DURATION.csv", "8,9.5,1,2", "8,99999,1,2",
         {kDur + "13: COMP_MAX: compression limit 99999: allowed 0 to 99.99; the worksheet takes answers of z9.99 "
                 "only, none beyond this limit"}},
        {"a negative compression limit", "DURATION.csv", "8,9.5,1,2", "-8,9.5,1,2",
         {kDur + "12: COMP_MIN: compression limit -8: allowed 0 to 99.99; a compression ratio is never negative"}},
        {"a negative stall limit", "DURATION.csv", "1500,2200", "-1500,2200",
         {kDur + "6: STALL_MIN: stall limit -1500: allowed 0 to 32767; a stall speed is never negative"}},
        {"a negative duration class", "DURATION.csv", "2,1,260", "2,1,-260",
         {"DURATION.csv:5:3: DURATION: duration class -260: allowed 0 to 32767; a duration is never negative"}},
        {"the stall switch 2", "DURATION.csv", "1800,2600,1,1,1,1,1", "1800,2600,2,1,1,1,1",
         {kDur + "18: STALL_FLAG: switch 2: allowed 0 or 1; " + kTest}},
        {"the carburettor switch 2", "DURATION.csv", "1800,2600,1,1,1,1,1", "1800,2600,1,2,1,1,1",
         {kDur + "19: CARB_FLAG: switch 2: allowed 0 or 1; " + kTest}},
        {"the intake switch 2", "DURATION.csv", "1800,2600,1,1,1,1,1", "1800,2600,1,1,2,1,1",
         {kDur + "20: INTAKE_FLAG: switch 2: allowed 0 or 1; " + kTest}},
        {"the compression switch 2", "DURATION.csv", "1800,2600,1,1,1,1,1", "1800,2600,1,1,1,2,1",
         {kDur + "21: COMP_FLAG: switch 2: allowed 0 or 1; " + kTest}},
        {"the exhaust switch 2", "DURATION.csv", "1800,2600,1,1,1,1,1", "1800,2600,1,1,1,1,2",
         {kDur + "22: EXHAUST_FLAG: switch 2: allowed 0 or 1; " + kTest}},
        // Tyres and vehicles.
        {"a tyre diameter of 0", "TIREDIAM.csv", "F78-14,26.5,E", "F78-14,0,E",
         {"TIREDIAM.csv:2:2: DIAMETER: tyre diameter 0.00: allowed 0.01 to 99.99; a tyre of no diameter gives no "
          "engine speed"}},
        {"a negative tyre diameter", "TIREDIAM.csv", "F78-14,26.5,E", "F78-14,-26.5,E",
         {"TIREDIAM.csv:2:2: DIAMETER: tyre diameter -26.50: allowed 0.01 to 99.99; a tyre of no diameter gives no "
          "engine speed"}},
        {"a tyre diameter beyond its picture", "TIREDIAM.csv", "F78-14,26.5,E", "F78-14,126.5,E",
         {"TIREDIAM.csv:2:2: DIAMETER: tyre diameter 126.50: allowed 0.01 to 99.99; the printed report shows it as "
          "\"*****\""}},
        {"a tyre type the list does not offer", "TIREDIAM.csv", "F78-14,26.5,E", "F78-14,26.5,X",
         {"TIREDIAM.csv:2:3: TIRE_TYPE: tyre type \"X\": allowed E, M or R; the tyre list offers those three only"}},
        {"one tyre size with two diameters", "TIREDIAM.csv", "F78-14,26.5,E\n", "F78-14,26.5,E\nF78-14,27,E\n",
         {"TIREDIAM.csv:3:1: TIRE_SIZE: tyre size F78-14 again (line 2 has it), with diameter 27.00 against 26.50: "
          "allowed one diameter for one tyre size; the list offers the size with two diameters"}},
        {"a vehicle weight of 0", "VEHWEIGH.csv", "2600,Compact car,1", "0,Compact car,1",
         {"VEHWEIGH.csv:2:1: WEIGHT: vehicle weight 0: allowed 1 to 99999; a vehicle always weighs something"}},
        {"a negative vehicle weight", "VEHWEIGH.csv", "2600,Compact car,1", "-2600,Compact car,1",
         {"VEHWEIGH.csv:2:1: WEIGHT: vehicle weight -2600: allowed 1 to 99999; a vehicle always weighs something"}},
        {"a vehicle weight beyond its picture", "VEHWEIGH.csv", "2600,Compact car,1", "100000,Compact car,1",
         {"VEHWEIGH.csv:2:1: WEIGHT: vehicle weight 100000: allowed 1 to 99999; the printed report shows it as "
          "\"*****\""}},
        {"one weight with two classes", "VEHWEIGH.csv", "2600,Compact car,1\r\n",
         "2600,Compact car,1\r\n2600,Coupe,2\r\n",
         {"VEHWEIGH.csv:3:1: WEIGHT: weight 2600 again (line 2 has it), with weight class 2 against 1: allowed one "
          "weight class for one weight; a weight typed takes the first row's class, one picked from the list "
          "either row's"}},
        {"weight class 0", "VEHWEIGH.csv", "Compact car,1", "Compact car,0",
         {"VEHWEIGH.csv:2:3: WEIGHT_CLASS: weight class 0: allowed 1, 2 or 3; the worksheet knows classes 1 "
          "(light), 2 and 3 (heavy)"}},
        {"weight class 4", "VEHWEIGH.csv", "Compact car,1", "Compact car,4",
         {"VEHWEIGH.csv:2:3: WEIGHT_CLASS: weight class 4: allowed 1, 2 or 3; the worksheet knows classes 1 "
          "(light), 2 and 3 (heavy)"}},
        {"a parameter type no list shows", "PARAMETR.csv", "4,3,0,Open headers\n", "4,3,0,Open headers\n5,1,0,Spare\n",
         {"PARAMETR.csv:16:1: PARM_TYPE: parameter type 5: allowed 1, 2, 3 or 4; the lists are of types 1 to 4 "
          "(carburettor, intake, lifter, exhaust)"}},
        {"a note number beyond the print-out's picture", "TECHNOTE.csv", "1,2,Do I", "1,200000,Do I",
         {"TECHNOTE.csv:4:2: NOTE_NO: note number 200000: allowed 0 to 99999; the printed note shows it as "
          "\"*****\""}},
        // The configuration: tolerance, tyre limits, defaults, every switch.
        {"a negative tolerance", "CONFIG.csv", "03,10,24", "03,-12,24",
         {kCfg + "2: CONFIG_DUR_LIMIT: tolerance -12: allowed 0 to 32767; below 0 a cam of exactly the requested "
                 "class is refused"}},
        {"a tolerance that leaves a cam unchosen", "CONFIG.csv", "03,10,24", "03,7,24",
         {kCam + "7: INT_ADV_DUR: warning: intake advertised duration 268 is 8 over the cam's class 260, beyond "
                 "the tolerance CONFIG_DUR_LIMIT 7: a request for class 260 gets a custom grind, not this cam",
          "CAMFILE.csv:4:7: INT_ADV_DUR: warning: intake advertised duration 278 is 8 over the cam's class 270, "
          "beyond the tolerance CONFIG_DUR_LIMIT 7: a request for class 270 gets a custom grind, not this cam"},
         0},
        {"a negative low tyre limit", "CONFIG.csv", "03,10,24,32", "03,10,-24,32",
         {kCfg + "3: CONFIG_TIRE_MIN: tyre limit -24.00: allowed 0.00 to 999.99; a diameter is never negative"}},
        {"a stall default the report cannot print", "CONFIG.csv", "9.5,1800", "9.5,12000",
         {kCfg + "7: CONFIG_STALL_RPM: stall speed 12000: allowed 1 to 9999; the printed report shows it as "
                 "\"****\""}},
        {"the mailing switch 7", "CONFIG.csv", "1800,,1,1,0", "1800,,7,1,0",
         {kCfg + "9: CONFIG_ASK_MAIL: switch 7: allowed 0 or 1; the mailing question is asked for 1 only"}},
        {"the history switch 2", "CONFIG.csv", "1800,,1,1,0", "1800,,1,2,0",
         {kCfg + "10: CONFIG_SAVE_HIST: switch 2: allowed 0 or 1; the history is kept for 1 only"}},
        {"the page eject switch 3", "CONFIG.csv", "1800,,1,1,0", "1800,,1,1,3",
         {kCfg + "11: CONFIG_PAGE_EJECT: switch 3: allowed 0 or 1; the page is ejected for 1 only"}},
        // Agreeing repeats are the author's choice.
        {"one weight twice with one class", "VEHWEIGH.csv", "2600,Compact car,1\r\n",
         "2600,Compact car,1\r\n2600,Coupe,1\r\n",
         {"VEHWEIGH.csv:3:1: WEIGHT: warning: weight 2600 again (line 2 has it), with the same weight class: the list "
          "shows both"},
         0},
        {"one tyre size twice with one diameter", "TIREDIAM.csv", "F78-14,26.5,E\n", "F78-14,26.5,E\nF78-14,26.50,E\n",
         {"TIREDIAM.csv:3:1: TIRE_SIZE: warning: tyre size F78-14 again (line 2 has it), with the same diameter: the "
          "list shows both"},
         0},
    };
    for (const Case& c : cases) {
        // A new directory for each case keeps earlier edits out of this one. It also means that
        // DATA cannot exist before the build, which the check for its existence below relies on.
        ScratchDir dir;
        fs::path src = copy_fixture(dir);
        // The assertions inside plant() end only plant(), not this loop. When the text is missing
        // or found twice, the file stays unedited and the case goes on to fail again below, so the
        // first failure is the one to read.
        plant(src / c.file, c.from, c.to);
        ToolRun check = run_tool({"check", src.string()});
        EXPECT_EQ(check.status, c.status) << c.name;
        // Only standard output is compared, as a whole list: an extra line, a missing one or a
        // changed order fails the case. The error stream is not looked at here.
        EXPECT_EQ(check.out_lines(), c.expected) << c.name;
        // The build reads the same edited sources, so it has to reach the same verdict as check:
        // whatever check refuses must not become a DATA directory.
        ToolRun build = run_tool({"build", src.string(), (dir / "DATA").string()});
        EXPECT_EQ(build.status, c.status) << c.name << "\n" << build.err;
        // A refused build must leave no DATA directory behind, and one with nothing but warnings
        // must have made it. Only its existence is tested, not its contents.
        EXPECT_EQ(fs::exists(dir / "DATA"), c.status == 0) << c.name;
        // The build puts its findings on the error stream, where other lines may stand beside
        // them, so each expected line is searched for instead of comparing the whole text. The
        // added line break makes sure that nothing follows the message on its line.
        for (const std::string& line : c.expected)
            EXPECT_NE(build.err.find(line + "\n"), std::string::npos) << c.name << "\n" << build.err;
    }
}

// The selection counter: the report prints the next number in six digits.
TEST(CatalogValues, TheCounterLeavesTheNextNumberPrintable) {
    // `last_no` is kept as text because it goes into the file just as written. An empty `expected`
    // means that the value is accepted, and the exit statuses below are derived from that.
    struct Counter {
        const char* last_no;
        Lines expected;
    };
    // The limits follow from the number handed out next, LAST_NO + 1. With 999998 that is 999999,
    // the last to fit six digits; with 999999 it is 1000000, seven digits, shown as asterisks. At
    // the low end 0 gives 1, the smallest number allowed, while -5 would give -4.
    for (const Counter& c :
         {Counter{"-5", {"RECNUM.csv:2:1: LAST_NO: selection counter -5: allowed 0 to 999998; the counter never hands "
                         "out a number below 1"}},
          Counter{"999999", {"RECNUM.csv:2:1: LAST_NO: selection counter 999999: allowed 0 to 999998; the printed "
                             "report shows the next number, 1000000, as \"******\""}},
          Counter{"999998", {}}}) {
        // Names the counter value in any failure below, as the assertions do not all print it.
        SCOPED_TRACE(c.last_no);
        ScratchDir dir;
        fs::path src = copy_fixture(dir);
        write_text(src / "RECNUM.csv", std::string("LAST_NO\n") + c.last_no + "\n");
        ToolRun check = run_tool({"check", src.string()});
        EXPECT_EQ(check.status, c.expected.empty() ? 0 : 1);
        // For 999998 the list is empty, so check must print nothing on standard output, not even a
        // warning.
        EXPECT_EQ(check.out_lines(), c.expected);
        ToolRun build = run_tool({"build", src.string(), (dir / "DATA").string()});
        EXPECT_EQ(build.status, c.expected.empty() ? 0 : 1) << build.err;
    }
}

// The same rules judge a DATA directory, naming the record: the first cam's intake lift
// (a REAL at offset 32) made -0.443 in a DATA built clean.
TEST(CatalogValues, DataFilesAreJudgedByTheSameRules) {
    // A negative lift cannot come through build, which refuses it in the sources, so the test
    // builds the clean fixture first and then changes the finished binary file.
    ScratchDir dir;
    // An assertion that stops the test, because everything after it reads and patches the file
    // that this build makes.
    ASSERT_EQ(run_tool({"build", fixture_dir().string(), (dir / "DATA").string()}).status, 0);
    std::string cam = read_text(dir / "DATA" / "CAMFILE.DAT");
    const double lift = -0.443;
    // The first record starts at byte 0, so the field's offset in the record is also its offset in
    // the file, and the eight bytes of the double replace bytes 32 to 39. They are copied in the
    // machine's own byte order, which takes a REAL to be stored as such a double. If the record
    // layout moves INT_LIFT, the 32 must move with it.
    std::memcpy(cam.data() + 32, &lift, sizeof lift);
    write_text(dir / "DATA" / "CAMFILE.DAT", cam);
    ToolRun r = run_tool({"check", (dir / "DATA").string()});
    EXPECT_EQ(r.status, 1);
    const Lines lines = r.out_lines();
    // The finding is looked for among the lines, so others may stand beside it. From "INT_LIFT"
    // on, the text is the same as for the CSV case with -0.443; only the place differs, a record
    // counted from 1 instead of line and column.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "CAMFILE.DAT:record 1: INT_LIFT: intake lift -0.443: allowed 0 to 9.999; a lift is never "
                        "negative"),
              lines.end())
        << r.out;
}

}  // namespace
}  // namespace rs::tools::testing

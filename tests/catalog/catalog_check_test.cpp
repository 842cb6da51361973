// `revscout-catalog check`: each kind of fault planted into the fixture catalogue is
// reported on one line naming file, line, column and field.
#include "catalog_test_util.h"

#include <algorithm>

#include "data/history_file.h"
#include "data/history_record.h"
#include "data/record_io.h"
#include "storage/keyed_file.h"
#include "catalog/catalog_model.h"

namespace rs::tools::testing {
namespace {

using Lines = std::vector<std::string>;

// This is the baseline for the tests that plant a fault in a copy of the fixture. The untouched
// fixture gives status 0 and nothing on standard output, so a line seen after a plant comes from
// that plant.
TEST(CatalogCheck, FixtureIsClean) {
    ToolRun r = run_tool({"check", fixture_dir().string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
}

// Takes the sample catalogue round the full circle: check the sources, build DATA, check DATA,
// dump it to SRC, build DATA2 from the dump, then compare the two builds. A value lost or altered
// by the dump shows up as a differing byte in DATA2.
TEST(CatalogCheck, SampleCatalogueIsCleanAndRoundTrips) {
    const fs::path sample = fs::path(REVSCOUT_SOURCE_DIR) / "catalog";
    ToolRun s = run_tool({"check", sample.string()});
    EXPECT_EQ(s.status, 0) << s.out << s.err;
    EXPECT_EQ(s.out, "");

    ScratchDir dir;
    // ASSERT is used for the build and dump steps because the later steps read what they write;
    // after a failure here the rest would report only consequences.
    ASSERT_EQ(run_tool({"build", sample.string(), (dir / "DATA").string()}).status, 0);
    ToolRun d = run_tool({"check", (dir / "DATA").string()});
    EXPECT_EQ(d.status, 0) << d.out;
    ASSERT_EQ(run_tool({"dump", (dir / "DATA").string(), (dir / "SRC").string()}).status, 0);
    ASSERT_EQ(run_tool({"build", (dir / "SRC").string(), (dir / "DATA2").string()}).status, 0);
    for (const auto& e : fs::directory_iterator(dir / "DATA")) {
        const std::string name = e.path().filename().string();
        std::string first = read_text(e.path()), second = read_text(dir / "DATA2" / name);
        // The build log says when each build was made: the same build, but for its time.
        if (name == "REVSCOUT.BLD") {
            // Cuts from the last space on, so just the final word of the log is left out of the
            // comparison. Text before it must still be the same in both builds.
            first = first.substr(0, first.rfind(' '));
            second = second.substr(0, second.rfind(' '));
        }
        EXPECT_EQ(first, second) << name;
    }
}

// One row of the table below: the text to replace in one source file and the output the check must
// then give. The name serves only to label failures.
struct PlantedFault {
    const char* name;
    const char* file;
    // An empty `to` takes the text out altogether, as the row for message 48 does to remove a
    // whole record, line end included.
    std::string from, to;
    // The complete standard output, in order. Since it is compared as a whole, a follow-on fault
    // has to be listed too, as with the duration range changed to 3, which also leaves range 2
    // without a row for usage 1.
    Lines expected;
};

TEST(CatalogCheck, EachPlantedFaultIsReportedWhereItIs) {
    const PlantedFault cases[] = {
        {"not a whole number", "ENGMAKE.csv", "2,Ford", "2x,Ford", {"ENGMAKE.csv:3:1: MFR_NO: \"2x\" is not a whole number"}},
        {"number too big for BYTE", "VEHWEIGH.csv", "pickup,3", "pickup,300",
         {"VEHWEIGH.csv:4:3: WEIGHT_CLASS: 300 does not fit BYTE (0 to 255)"}},
        {"not a plain decimal", "CIDRANGE.csv", "2,300,500", "2,300,5e2",
         {"CIDRANGE.csv:3:3: HIGH_CID: \"5e2\" is not a plain decimal number"}},
        {"too many decimal places", "TIREDIAM.csv", "26.5", "26.555",
         {"TIREDIAM.csv:2:2: DIAMETER: 26.555 has more than 2 decimal places (DECIMAL(5,2))"}},
        {"text too long", "USAGE.csv", "Street Performance", "Street Performance Plus Extra",
         {"USAGE.csv:3:2: USAGE_DESC: text of 29 characters is longer than 25"}},
        {"not code page 437", "TOPIC.csv", "Cam selection", "Cam selection \xE2\x82\xAC",
         {"TOPIC.csv:3:2: TOPIC_DESC: character U+20AC has no code page 437 form"}},
        // The bullet is byte 0x07 of code page 437: the bell, were the text printed.
        {"picture glyph of a control code", "TOPIC.csv", "Cam selection", "\xE2\x80\xA2 Cam selection",
         {"TOPIC.csv:3:2: TOPIC_DESC: character U+2022 is the control code 0x07 in code page 437"}},
        {"memo with too many lines", "CAMFILE.csv", "Third line of text\"", "Third line of text\nFourth line\"",
         {"CAMFILE.csv:4:35: PART_DESC: memo of 4 lines is longer than 3"}},
        {"memo line too long", "TECHNOTE.csv", "Match the springs to the cam.",
         "Match the springs to the cam, the rockers and the pushrods.",
         {"TECHNOTE.csv:4:4: NOTE: memo line 1: text of 59 characters is longer than 50"}},
        {"unique key repeated", "ENGMAKE.csv", "2,Ford\n", "2,Ford\n1,Dodge\n",
         {"ENGMAKE.csv:4:1: MFR_NO: key MAK:KEY1 must be unique; line 2 has the same value"}},
        // Each repeat names the first record with its value, whichever value it repeats.
        {"unique key repeated more than once", "ENGMAKE.csv", "2,Ford\n", "2,Ford\n1,Zeta\n2,Yotta\n1,Xeno\n",
         {"ENGMAKE.csv:4:1: MFR_NO: key MAK:KEY1 must be unique; line 2 has the same value",
          "ENGMAKE.csv:5:1: MFR_NO: key MAK:KEY1 must be unique; line 3 has the same value",
          "ENGMAKE.csv:6:1: MFR_NO: key MAK:KEY1 must be unique; line 2 has the same value"}},
        {"unique two-field key repeated", "TECHNOTE.csv", "1,2,Do I", "1,1,Do I",
         {"TECHNOTE.csv:4:1: TOPIC_NO: key TEC:KEY1 must be unique; line 2 has the same value"}},
        {"model without maker", "ENGMODL.csv", "1,Small Block V8", "9,Small Block V8",
         {"ENGMODL.csv:2:1: MFR_NO: maker 9 is not in ENGMAKE"}},
        {"model lifter code unknown", "ENGMODL.csv", "Small Block V8,1,2,", "Small Block V8,1,7,",
         {"ENGMODL.csv:2:4: PARM_CODE_2: lifter code 7 is not a PARAMETR type-3 code"}},
        {"model divisor 0", "ENGMODL.csv", "CC,1,21", "CC,0,21",
         {"ENGMODL.csv:4:19: DISP_DIVISOR: divisor 0: the displacements cannot be converted"}},
        {"cam without model", "CAMFILE.csv", "20,260,1,HL-2001", "22,260,1,HL-2001",
         {"CAMFILE.csv:7:1: MODEL_NO: model 22 is not in ENGMODL"}},
        {"cam lifter code unknown", "CAMFILE.csv", "20,260,1,HL-2001", "20,260,3,HL-2001",
         {"CAMFILE.csv:7:3: LIFTER_CODE: lifter code 3 is not a PARAMETR type-3 code"}},
        {"cam duration class not in DURATION", "CAMFILE.csv", "20,260,1,HL-2001", "20,265,1,HL-2001",
         {"CAMFILE.csv:7:2: DURATION: duration class 265 is not in DURATION"}},
        {"kit part unknown", "CAMFILE.csv", "HL-K10,HL-L16", "HL-K10,HL-L99",
         {"CAMFILE.csv:2:15: KIT_PART_2: part HL-L99 is not in OTHRPART"}},
        {"optional part unknown", "CAMFILE.csv", "HL-S20,HL-T30", "HL-S20,HL-T31",
         {"CAMFILE.csv:4:20: OPT_PART_2: part HL-T31 is not in OTHRPART"}},
        {"caution code unknown", "CAMFILE.csv", "SPRG,BRKIN", "SPRG,BRAKE",
         {"CAMFILE.csv:4:30: WARN_CODE_2: caution code BRAKE is not in WARNINGS"}},
        {"carburettor limit unknown", "DURATION.csv", "2000,3000,1,3,", "2000,3000,1,5,",
         {"DURATION.csv:3:9: CARB_MAX: carburettor code 5 is not a PARAMETR type-1 code"}},
        {"intake limit unknown", "DURATION.csv", "2200,3200,2,3,2,2,", "2200,3200,2,3,2,4,",
         {"DURATION.csv:4:11: INTAKE_MAX: intake code 4 is not a PARAMETR type-2 code"}},
        {"exhaust limit unknown", "DURATION.csv", "8,9.5,1,2,", "8,9.5,1,7,",
         {"DURATION.csv:2:15: EXHAUST_MAX: exhaust code 7 is not a PARAMETR type-4 code"}},
        // Range 2 then also lacks its row for usage 1.
        {"duration range unknown", "DURATION.csv", "2,1,260", "3,1,260",
         {"DURATION.csv:5:1: CID_RANGE: displacement range 3 is not in CIDRANGE",
          "DURATION.csv:4:2: USAGE_NO: range 2 has no row for usage 1: a worksheet for that usage would take the "
          "class of another"}},
        {"duration usage unknown", "DURATION.csv", "2,1,260", "2,4,260",
         {"DURATION.csv:5:2: USAGE_NO: usage 4 is not in USAGE",
          "DURATION.csv:4:2: USAGE_NO: range 2 has no row for usage 1: a worksheet for that usage would take the "
          "class of another"}},
        {"note without topic", "TECHNOTE.csv", "2,1,Which", "5,1,Which",
         {"TECHNOTE.csv:5:1: TOPIC_NO: topic 5 is not in TOPIC"}},
        {"message missing", "MESSAGES.csv", "48,Message 48,\"Help text of message 48\"\n", "",
         {"MESSAGES.csv: MSG_NO: message 48 is missing"}},
        {"unknown and missing column", "ENGMAKE.csv", "MFR_NO,MFR_NAME", "MFR_NO,MFR_NAMES",
         {"ENGMAKE.csv:1:2: MFR_NAMES: unknown column", "ENGMAKE.csv:1: MFR_NAME: column is missing"}},
        {"record with an extra field", "WARNINGS.csv", "emissions exemption", "emissions exemption,extra",
         {"WARNINGS.csv:2: the record has 3 fields, the header 2"}},
        {"quote inside an unquoted field", "TIREDIAM.csv", "F78-14", "F78\"-14",
         {"TIREDIAM.csv:2:1: quote inside an unquoted field"}},
        {"second configuration record", "CONFIG.csv", "1800,,1,1,0\n", "1800,,1,1,0\n01,10,24,32,3.08,9.5,1800,,1,1,0\n",
         {"CONFIG.csv:3: the file holds 2 records; it must hold exactly one"}},
    };
    for (const PlantedFault& c : cases) {
        // A new directory and copy for each row keep the faults apart; with a shared copy, the
        // expected lines of one row would also have to hold those of the rows before it.
        ScratchDir dir;
        fs::path src = copy_fixture(dir);
        plant(src / c.file, c.from, c.to);
        ToolRun r = run_tool({"check", src.string()});
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's
        // name in the message tells which one failed.
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out_lines(), c.expected) << c.name;
    }
}

// Columns may come in any order: a fault in a cell after a memo of several lines names
// the line that cell is on, not the line its record starts on.
TEST(CatalogCheck, CellAfterAMultiLineMemoIsReportedOnItsOwnLine) {
    ScratchDir dir;
    fs::path src = copy_fixture(dir);
    write_text(src / "TECHNOTE.csv",
               "NOTE,TOPIC_NO,NOTE_NO,DESC\n"
               "\"Use break-in oil.\nRun at 2000 rpm.\",1,1,How do I break in a flat tappet cam and when?\n"
               "\"Match the springs\r\nto the cam.\",9,2,Do I need new springs?\n");
    ToolRun r = run_tool({"check", src.string()});
    EXPECT_EQ(r.status, 1);
    // The extra parentheses are needed: without them the preprocessor would take the commas
    // between the braces as separators of macro arguments.
    EXPECT_EQ(r.out_lines(), (Lines{"TECHNOTE.csv:3:4: DESC: text of 45 characters is longer than 40",
                                    "TECHNOTE.csv:5:2: TOPIC_NO: topic 9 is not in TOPIC"}));
}

// The rows of DURATION refer to USAGE, yet with that file gone the check must give the one line
// about the file and not a further "is not in USAGE" for each of those rows.
TEST(CatalogCheck, MissingSourceFileIsOneFault) {
    ScratchDir dir;
    fs::path src = copy_fixture(dir);
    fs::remove(src / "USAGE.csv");
    ToolRun r = run_tool({"check", src.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out_lines(), Lines{"USAGE.csv: the file is missing or unreadable"});
}

TEST(CatalogCheck, ParameterTableHoldsFiftyRecords) {
    ScratchDir dir;
    fs::path src = copy_fixture(dir);
    // The fixture has 14 parameter records; 36 more fill the table, the 37th overflows.
    std::string extra;
    // Gives codes 10 to 45, so the added records differ from one another in their code as well as
    // in their text.
    for (int code = 10; code < 10 + 36; ++code)
        extra += "4," + std::to_string(code) + ",0,Exhaust " + std::to_string(code) + "\n";
    write_text(src / "PARAMETR.csv", read_text(src / "PARAMETR.csv") + extra);
    // The limit itself is allowed: exactly 50 records must pass, which pins the boundary from
    // below before the next record crosses it.
    EXPECT_EQ(run_tool({"check", src.string()}).status, 0);

    // Appends to the file already filled above, not to the fixture's own, so this one record makes
    // 51.
    write_text(src / "PARAMETR.csv", read_text(src / "PARAMETR.csv") + "4,99,0,One too many\n");
    ToolRun r = run_tool({"check", src.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out_lines(), Lines{"PARAMETR.csv:52: PARAMETR holds 51 records; the parameter table takes 50"});
}

// A DATA directory has no source lines, so faults name the file and, for a bad value, the record,
// counted from 1. The damage is done in two rounds on the same directory, and the second adds to
// the first.
TEST(CatalogCheck, DataDirectoryFaultsNameFileAndRecord) {
    ScratchDir dir;
    ASSERT_EQ(run_tool({"build", fixture_dir().string(), (dir / "DATA").string()}).status, 0);
    // Shows that a fresh build passes, so that the lines expected below can be put down to the
    // bytes changed by hand.
    ToolRun clean = run_tool({"check", (dir / "DATA").string()});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;

    // The second cam's model number (its first byte) made 99.
    fs::path cam = dir / "DATA" / "CAMFILE.DAT";
    std::string bytes = read_text(cam);
    // Guards the offset used next: three records of 307 + 126 = 433 bytes make 1299. If the record
    // layout changes, the test stops here instead of changing some other byte.
    ASSERT_EQ(bytes.size(), 3u * (307 + 126));
    // Offset 433 is the first byte of the second record, since the first takes bytes 0 to 432. The
    // size stays the same, so the damage can be found only from the contents.
    bytes[307 + 126] = 99;
    write_text(cam, bytes);
    ToolRun r = run_tool({"check", (dir / "DATA").string()});
    EXPECT_EQ(r.status, 1);
    // One changed byte is found in three ways: against the key files, against the catalogue as
    // built, and by the reference from cam to model. The lines about the file as a whole come
    // before the one about the record.
    EXPECT_EQ(r.out_lines(), (Lines{"CAMFILE.DAT: its key files are missing, damaged or stale",
                                    "CAMFILE.DAT: page 1 differs from the catalogue as built",
                                    "CAMFILE.DAT:record 2: MODEL_NO: model 99 is not in ENGMODL"}));

    fs::remove(dir / "DATA" / "TOPIC.DAT");
    write_text(dir / "DATA" / "RECNUM.DAT", "12345");
    r = run_tool({"check", (dir / "DATA").string()});
    EXPECT_EQ(r.status, 1);
    // CAMFILE.DAT is still damaged from the first round, so the output holds other lines too. The
    // two of interest are therefore searched for instead of comparing the whole list.
    Lines lines = r.out_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "TOPIC.DAT: the file is missing or unreadable"), lines.end())
        << r.out;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RECNUM.DAT: it holds 5 bytes; it must hold 4"), lines.end())
        << r.out;
}

// The texts typed at the counter, in the mailing list and in the history, hold only
// what a keyboard types; `check DATA` judges both by that one rule (byte 127, the
// house glyph, is a control code like those below 32), and a history record cut short
// at the end is a warning.
TEST(CatalogCheck, TheMailingListAndTheHistoryHoldOnlyWhatAKeyboardTypes) {
    ScratchDir dir;
    const fs::path src = copy_fixture(dir);
    // Gives the built mailing list one record with a known address, which the test can later find
    // in MAILLIST.DAT and spoil.
    write_text(src / "MAILLIST.csv",
               "LAST_NAME,FIRST_NAME,INITIAL,ADDRESS,ADDRESS2,CITY,STATE,ZIP,MAIL_KEY\n"
               "Adams,Ann,B,12 Elm Street,,Springfield,IL,62701,ADAMSAN\n");
    const fs::path data = dir / "DATA";
    ASSERT_EQ(run_tool({"build", src.string(), data.string()}).status, 0);
    using His = RecordTraits<HisRecord>;
    // Makes one whole history record in memory. It starts as zero bytes, then each String field is
    // set through its descriptor: VEH_YEAR_MAKE gets the given text and the others an empty one.
    // Fields of other types stay zero.
    auto history_record = [](const std::string& vehicle) {
        std::string rec(His::record_size, '\0');
        // The pointer looks into the string's own storage, so the fields are written straight into
        // `rec`. It holds only while `rec` is not resized, which is why the string gets its full
        // size first.
        auto* bytes = reinterpret_cast<std::uint8_t*>(rec.data());
        for (const FieldDesc& f : His::descs)
            if (f.type == FieldType::String) set_field_text(f, bytes, f.name == "VEH_YEAR_MAKE" ? vehicle : "");
        return rec;
    };
    // Records planted by hand have no check values: without the check files they are
    // not checked yet (a warning), which leaves the texts to judge.
    write_text(data / "HISTORY.DAT", history_record("1969 Camaro") + history_record("1970 Chevelle"));
    // fs::remove returns false for a file that is not there and does not throw, so these two lines
    // work whether or not the build made the check files.
    fs::remove(data / "HISTORY.CHK");
    fs::remove(data / "MAILLIST.CHK");
    ToolRun clean = run_tool({"check", data.string()});
    // Only the status is tested here, because the removed check files give warnings on standard
    // output even when the texts are in order.
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;

    std::string mail = read_text(data / "MAILLIST.DAT");
    const std::size_t at = mail.find("12 Elm Street");
    ASSERT_NE(at, std::string::npos);
    // Overwrites the space after "12" in place. The length of the file does not change, so the
    // record boundaries stay where they were.
    mail[at + 2] = '\x7F';
    write_text(data / "MAILLIST.DAT", mail);
    // The literal is split after \x7F because a hex escape takes in as many hex digits as follow,
    // and the C of "Chevelle" is one. The [ after \x1B is not, so that literal needs no split. The
    // ten spaces at the end stand for the start of a fourth record.
    write_text(data / "HISTORY.DAT",
               history_record("1969 Camaro") + history_record("1970\x7F" "Chevelle") + history_record("\x1B[2J") +
                   std::string(10, ' '));
    ToolRun r = run_tool({"check", data.string()});
    EXPECT_EQ(r.status, 1);
    // The control characters alone make the status 1; the lines marked "warning" would leave it 0.
    // The texts of both files are judged first, and the missing check files come last.
    EXPECT_EQ(r.out_lines(),
              (Lines{"MAILLIST.DAT:record 1: ADDRESS: control character 0x7F in the text",
                     "HISTORY.DAT:record 2: VEH_YEAR_MAKE: control character 0x7F in the text",
                     "HISTORY.DAT:record 3: VEH_YEAR_MAKE: control character 0x1B in the text",
                     "HISTORY.DAT:record 4: warning: a partial record of 10 of 155 bytes at the end (a write cut "
                     "short); the history readers leave it out",
                     "MAILLIST.CHK: warning: is missing: the records of MAILLIST.DAT are not checked yet (the "
                     "program makes it at its next start)",
                     "HISTORY.CHK: warning: is missing: the records of HISTORY.DAT are not checked yet (the program "
                     "makes it at its next start)"}))
        << r.out;
}

// A DATA left by an interrupted write of the mailing list (its marker there, a change's
// record torn, or an add's record cut short): check and dump report it and leave every
// byte as it is; the repair is the program's, at its next start.
TEST(CatalogCheck, AnInterruptedWriteIsReportedAndLeftAsItIs) {
    ScratchDir dir;
    const fs::path data = dir / "DATA";
    ASSERT_EQ(run_tool({"build", fixture_dir().string(), data.string()}).status, 0);
    // The found entry is dereferenced at once, so the list must hold MAILLIST. Keeping a reference
    // also relies on catalogue_files() giving the same lasting container at each call.
    const FileInfo& mail = *std::find_if(catalogue_files().begin(), catalogue_files().end(),
                                         [](const FileInfo& f) { return f.name == "MAILLIST"; });
    std::string before;
    {
        // The block ends the life of the KeyedFile before its files are read and rewritten below,
        // so the commands meet a directory that no object in the test still has open.
        KeyedFile f(mail.spec);
        ASSERT_TRUE(f.open(data.string())) << f.error_text();
        std::fill_n(f.buffer(), mail.bytes(), std::uint8_t{' '});
        ASSERT_TRUE(f.add()) << f.error_text();
        // Taken after the add and before the change: the data file with its one blank record
        // whole. Both cases below are made from it.
        before = read_text(data / "MAILLIST.DAT");
        // Throwing from the hook stops change() in the middle, at the step where the data has been
        // flushed, so the marker is still there afterwards as it would be after a crash.
        f.set_write_hook([](WriteStep s) {
            if (s == WriteStep::DataFlushed) throw 1;
        });
        ASSERT_TRUE(f.get_at(1));
        std::fill_n(f.buffer(), 10, std::uint8_t{'Z'});
        // Expecting the int thrown by the hook proves that the change did reach that step; a
        // change that ran to its end would leave nothing interrupted to test.
        EXPECT_THROW(f.change(), int);
    }
    const std::string marker = read_text(data / "MAILLIST.DIRTY");
    ASSERT_NE(marker.find("REDO 1 "), std::string::npos) << "the marker holds the change";
    struct Case {
        const char* what;
        std::string file;
        std::string says;
    };
    // The first case puts the old record back under the marker of the newer change. The second
    // adds five bytes, which do not make a whole record, so the size itself is wrong. Its expected
    // text stops at "its size of" because the message goes on with details not tested here.
    for (const Case& c : {Case{"change torn", before, "MAILLIST.DAT: its key files are missing, damaged or stale"},
                          Case{"add cut short", before + "Adams", "MAILLIST.DAT: its size of"}}) {
        SCOPED_TRACE(c.what);
        // Replaces the whole data file for each case, so the second does not build on the first.
        // The marker is not written again: the comparison at the end of the loop shows that it is
        // still the same one.
        write_text(data / "MAILLIST.DAT", c.file);
        ToolRun r = run_tool({"check", data.string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        ToolRun d = run_tool({"dump", data.string(), (dir / "SRC").string()});
        EXPECT_EQ(d.status, 1) << d.err;
        // Read after both commands have run, so a repair attempted by either check or dump would
        // show here.
        EXPECT_EQ(read_text(data / "MAILLIST.DAT"), c.file);
        EXPECT_EQ(read_text(data / "MAILLIST.DIRTY"), marker);
    }
}

// The mailing list and the history against their check values: every record compared,
// a record changed and a file cut short reported where they are; a check file not made
// yet is a warning.
TEST(CatalogCheck, TheMailingListAndTheHistoryAreComparedWithTheirCheckValues) {
    ScratchDir dir;
    const fs::path data = dir / "DATA";
    ASSERT_EQ(run_tool({"build", fixture_dir().string(), data.string()}).status, 0);
    const FileInfo& mail = *std::find_if(catalogue_files().begin(), catalogue_files().end(),
                                         [](const FileInfo& f) { return f.name == "MAILLIST"; });
    {
        KeyedFile f(mail.spec);
        ASSERT_TRUE(f.open(data.string())) << f.error_text();
        // Three records with a different letter in bytes 0 and 117, the rest spaces, so that no
        // two are alike.
        for (char c : {'A', 'B', 'C'}) {
            std::fill_n(f.buffer(), mail.bytes(), std::uint8_t{' '});
            f.buffer()[0] = static_cast<std::uint8_t>(c);
            f.buffer()[117] = static_cast<std::uint8_t>(c);
            ASSERT_TRUE(f.add()) << f.error_text();
        }
    }
    // The buffer is used again for the three appends; put_long writes a new number at its start
    // each time, which makes the records differ.
    std::vector<std::uint8_t> rec(HISTORY_RECORD_SIZE, ' ');
    for (std::int32_t n = 1; n <= 3; ++n) {
        put_long(rec.data(), n);
        std::string why;
        ASSERT_TRUE(append_history(data.string(), rec.data(), &why)) << why;
    }
    ToolRun clean = run_tool({"check", data.string()});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    // Not even a warning may appear, so add() and append_history() must have kept the check values
    // in step with the records they wrote.
    EXPECT_EQ(clean.out, "");

    std::string names = read_text(data / "MAILLIST.DAT");
    // Records are 124 bytes, so record 2 starts at offset 124 and this is its sixth byte. It was a
    // space, which is what is put back further down.
    names[124 + 5] = 'x';  // record 2
    write_text(data / "MAILLIST.DAT", names);
    std::string history = read_text(data / "HISTORY.DAT");
    // Cuts exactly at a record boundary, so no partial record remains to give the loss away. Only
    // the count does: 2 records against the 3 values still in HISTORY.CHK.
    write_text(data / "HISTORY.DAT", history.substr(0, 2 * HISTORY_RECORD_SIZE));
    ToolRun r = run_tool({"check", data.string()});
    EXPECT_EQ(r.status, 1);
    const Lines lines = r.out_lines();
    for (const char* says :
         {"MAILLIST.DAT: record 2 differs from the one written (MAILLIST.CHK)",
          "HISTORY.DAT: holds 2 records and HISTORY.CHK 3 check values: records have been lost from its end"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), says), lines.end()) << r.out;

    // Undoes both kinds of damage before removing the check file, so that the missing file is the
    // one thing left to report. The exact comparison below then also proves that the restored
    // mailing list matches its check values again.
    write_text(data / "HISTORY.DAT", history);
    fs::remove(data / "HISTORY.CHK");
    names[124 + 5] = ' ';
    write_text(data / "MAILLIST.DAT", names);
    ToolRun w = run_tool({"check", data.string()});
    EXPECT_EQ(w.status, 0) << w.out;
    EXPECT_EQ(w.out_lines(), (Lines{"HISTORY.CHK: warning: is missing: the records of HISTORY.DAT are not checked "
                                    "yet (the program makes it at its next start)"}));
}

}  // namespace
}  // namespace rs::tools::testing

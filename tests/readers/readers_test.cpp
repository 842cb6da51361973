// `revscout-catalog history DATA` and `mailing DATA`: the files the program writes as
// CSV, a header row and one row per whole record, a partial tail reported apart; on
// standard output, or with --output FILE into a private file, whole or not at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "data/history_record.h"
#include "runtime/clock.h"
#include "catalog/catalog_test_util.h"
#include "readers/spreadsheet_text.h"
#include "storage/record_checks.h"

namespace rs::tools {
namespace {

using testing::run_tool;
using testing::ToolRun;
using testing::ScratchDir;
using testing::write_text;

// The expected first line of a history listing, 30 column names. It ends in a line feed, so it can
// be compared with the whole output when there is no record, or have the expected rows appended to
// it.
const char* const kHistoryHeader =
    "RECORD_NO,RUN_DATE,RUN_TIME,VEH_YEAR_MAKE,CAM_PART_NO,MFR_NO,DISPLACEMENT,MODEL_NO,LIFTER_CODE,"
    "WEIGHT_CLASS,USAGE_NO,TIRE_DIAM,GEAR_RATIO,TRANS_TYPE,STALL_RPM,CARB_CODE,INTAKE_CODE,COMP_RATIO,"
    "EXHAUST_CODE,DURATION_NO,CID_RANGE,TEST_RESULTS,CONFIG_1,CONFIG_DUR_LIMIT,CONFIG_TIRE_MIN,"
    "CONFIG_TIRE_MAX,CONFIG_GEAR_RATIO,CONFIG_COMP_RATIO,CONFIG_STALL_RPM,MAIL_KEY\n";

// Turns a record into the bytes a data file holds for it. Records follow one another without
// separators, so joining two results with + makes a file of two records. Copying by iterators
// keeps zero bytes, which a conversion from a C string would stop at.
template <class Rec>
std::string bytes_of(const Rec& r) {
    std::vector<std::uint8_t> b = packed(r);
    return {b.begin(), b.end()};
}

// A history record with all its listed columns filled except RUN_DATE and RUN_TIME, which stay at
// their defaults and are listed as empty cells. Tests change the fields they are about; the row
// texts they expect depend on the values here, so a changed value must be changed there too.
HisRecord selection(std::int32_t no) {
    HisRecord h;
    h.RECORD_NO = no;
    // The comma and the double quotes make the CSV writer enclose this cell and double the inner
    // quotes.
    h.VEH_YEAR_MAKE = "1969 Camaro, \"SS\"";
    h.CAM_PART_NO = "HL11-270H";
    h.MFR_NO = 1;
    h.DISPLACEMENT = 350;
    h.MODEL_NO = 11;
    h.LIFTER_CODE = 1;
    h.WEIGHT_CLASS = 2;
    h.USAGE_NO = 1;
    h.TIRE_DIAM = 25.85;
    h.GEAR_RATIO = 3.08;
    h.TRANS_TYPE = "AUTO";
    h.STALL_RPM = 1800;
    h.CARB_CODE = 4;
    h.INTAKE_CODE = 2;
    // Listed as 9, without decimals, whereas CONFIG_TIRE_MIN of 21.0 below is listed as 21.00: the
    // format belongs to the column, not to the value.
    h.COMP_RATIO = 9.0;
    h.EXHAUST_CODE = 2;
    h.DURATION_NO = 270;
    h.CID_RANGE = 3;
    h.TEST_RESULTS = "102111";
    h.CONFIG_1 = "02";
    h.CONFIG_DUR_LIMIT = 12;
    h.CONFIG_TIRE_MIN = 21.0;
    h.CONFIG_TIRE_MAX = 36.0;
    h.CONFIG_GEAR_RATIO = 3.08;
    h.CONFIG_COMP_RATIO = 9.0;
    h.CONFIG_STALL_RPM = 1800;
    h.MAIL_KEY = "SmithJQ";
    return h;
}

TEST(HistoryReader, OneRowPerRecordWithDatesTimesAndCodes) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "DATA");
    HisRecord printed = selection(41);
    printed.RUN_DATE = day_number({2026, 12, 22});
    // Times count hundredths of a second from midnight, here 50759 * 100 + 99 = 5075999. The row
    // must say 14:05, so the seconds are dropped; rounding would give 14:06.
    printed.RUN_TIME = (14 * 3600 + 5 * 60 + 59) * 100 + 99;  // 2:05:59.99 PM
    HisRecord shown = selection(42);  // shown on the screen only, nothing printed yet
    shown.CAM_PART_NO = "";
    shown.MAIL_KEY = "";
    shown.VEH_YEAR_MAKE = "K\x84" "fer";  // code page 437: "Käfer"
    // Two whole records, then 154 bytes, one short of the 155 a history record takes. This is the
    // longest tail that is still partial: it must not become a third row.
    write_text(dir / "DATA/HISTORY.DAT", bytes_of(printed) + bytes_of(shown) + std::string(154, 'x'));
    auto r = run_tool({"history", (dir / "DATA").string()});
    EXPECT_EQ(r.status, 0);
    // The first row shows the quoting: the cell is enclosed in quotes and the quotes around SS are
    // doubled. The second shows the blanks: no date, no time, no part number and no mail key, with
    // the commas kept so that the columns stay aligned. Byte 0x84 comes out as a UTF-8 letter.
    EXPECT_EQ(r.out, std::string(kHistoryHeader) +
                         "41,2026-12-22,14:05,\"1969 Camaro, \"\"SS\"\"\",HL11-270H,1,350,11,1,2,1,25.85,3.08,AUTO,"
                         "1800,4,2,9,2,270,3,102111,02,12,21.00,36.00,3.08,9,1800,SmithJQ\n"
                         "42,,,Käfer,,1,350,11,1,2,1,25.85,3.08,AUTO,1800,4,2,9,2,270,3,102111,02,12,21.00,36.00,"
                         "3.08,9,1800,\n");
    // The message is compared whole, since standard error is where the partial tail is reported;
    // the status above stays 0, because the whole records were listed.
    EXPECT_EQ(r.err,
              "revscout-catalog: HISTORY.DAT ends in a partial record of 154 of 155 bytes after record 2 (a "
              "write cut short); it is not listed\n");
}

TEST(HistoryReader, NoHistoryYetIsTheHeaderAlone) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "DATA");
    // There is no HISTORY.DAT in the directory yet. That counts as success with a header and a
    // remark on standard error.
    auto none = run_tool({"history", (dir / "DATA").string()});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, kHistoryHeader);
    EXPECT_NE(none.err.find("no selection has been saved yet"), std::string::npos);
    // A file of zero bytes gives the same listing but no remark: it holds no whole record and no
    // partial one either.
    write_text(dir / "DATA/HISTORY.DAT", "");
    auto empty = run_tool({"history", (dir / "DATA").string()});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, kHistoryHeader);
    EXPECT_EQ(empty.err, "");
}

TEST(MailingReader, OneRowPerEntryInRecordOrder) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "DATA");
    MaiRecord a;
    a.LAST_NAME = "Smith";
    a.FIRST_NAME = "John";
    a.INITIAL = "Q";
    a.ADDRESS = "12 Elm Street";
    a.CITY = "Springfield";
    a.STATE = "IL";
    a.ZIP = 62704;
    a.MAIL_KEY = "SmithJQ";
    MaiRecord b;
    b.LAST_NAME = "Li";
    b.FIRST_NAME = "Ann";
    b.ADDRESS2 = "c/o Lobeshop";
    // The blanks inside the key are kept and the one at its end is dropped, so the cell reads Li,
    // three blanks, A. The ZIP of this record is left unset and must come out blank, not as zeros.
    b.MAIL_KEY = "Li   A ";
    // Three zero bytes after two records of 124: a tail is reported by its length, even when it
    // holds nothing but zeros.
    write_text(dir / "DATA/MAILLIST.DAT", bytes_of(a) + bytes_of(b) + std::string(3, '\0'));
    auto r = run_tool({"mailing", (dir / "DATA").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "LAST_NAME,FIRST_NAME,INITIAL,ADDRESS,ADDRESS2,CITY,STATE,ZIP,MAIL_KEY\n"
              "Smith,John,Q,12 Elm Street,,Springfield,IL,62704,SmithJQ\n"
              "Li,Ann,,,c/o Lobeshop,,,,Li   A\n");
    EXPECT_NE(r.err.find("MAILLIST.DAT ends in a partial record of 3 of 124 bytes after record 2"),
              std::string::npos);
}

// The second row of a listing (the first record), without its line feed.
std::string first_row(const std::string& listing) {
    // The row starts after the first line feed and runs to the next one. For a header alone, b
    // equals the size of the listing, which substr accepts, and the result is empty.
    const std::size_t b = listing.find('\n') + 1;
    return listing.substr(b, listing.find('\n', b) - b);
}

// Runs the same text through both commands, with and without --as-typed. The apostrophe goes in
// before the CSV quoting: +1, 2 becomes '+1, 2 and is then enclosed in quotes for its comma. A
// text that already begins with an apostrophe gets no second one.
TEST(Readers, ATextASpreadsheetWouldRunAsAFormulaGetsAnApostropheUnlessAsTyped) {
    struct Case {
        const char* typed;       // as the customer typed it (code page 437)
        const char* safe;        // the cell for a spreadsheet
        const char* as_typed;    // the cell with --as-typed
    } cases[] = {
        {"=1+1", "'=1+1", "=1+1"},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\"", "\"=HYPERLINK(\"\"http://x\"\")\""},
        {"@SUM(A1)", "'@SUM(A1)", "@SUM(A1)"},
        {"+1, 2", "\"'+1, 2\"", "\"+1, 2\""},
        {"-5 Main St", "'-5 Main St", "-5 Main St"},
        {"1969 Camaro", "1969 Camaro", "1969 Camaro"},
        {"Smith=Jones", "Smith=Jones", "Smith=Jones"},  // only the first character counts
        {"'quoted", "'quoted", "'quoted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScratchDir dir;
        std::filesystem::create_directories(dir / "DATA");
        HisRecord h = selection(1);
        h.VEH_YEAR_MAKE = c.typed;
        // The minus sign would earn a text cell an apostrophe, as -5 Main St shows. USAGE_NO is a
        // number, so both modes must list -2 unchanged.
        h.USAGE_NO = -2;  // a number keeps its sign whatever the option
        MaiRecord m;
        m.LAST_NAME = c.typed;
        m.FIRST_NAME = "Ann";
        m.ZIP = 2134;
        m.MAIL_KEY = "SmithA ";
        write_text(dir / "DATA/HISTORY.DAT", bytes_of(h));
        write_text(dir / "DATA/MAILLIST.DAT", bytes_of(m));
        const std::string data = (dir / "DATA").string();
        for (bool as_typed : {false, true}) {
            const std::string cell = as_typed ? c.as_typed : c.safe;
            auto history = as_typed ? run_tool({"history", "--as-typed", data}) : run_tool({"history", data});
            EXPECT_EQ(history.status, 0) << history.err;
            // The row begins with RECORD_NO 1 and the two empty cells for date and time, so the
            // cell under test is the fourth.
            EXPECT_EQ(first_row(history.out), "1,,," + cell +
                                                  ",HL11-270H,1,350,11,1,2,-2,25.85,3.08,AUTO,1800,4,2,9,2,270,3,"
                                                  "102111,02,12,21.00,36.00,3.08,9,1800,SmithJQ");
            auto mailing = as_typed ? run_tool({"mailing", "--as-typed", data}) : run_tool({"mailing", data});
            EXPECT_EQ(mailing.status, 0) << mailing.err;
            // Here the text is the first cell of the row. ZIP 2134 gains its leading zero in both
            // modes, without an apostrophe, and the key loses its trailing blank.
            EXPECT_EQ(first_row(mailing.out), cell + ",Ann,,,,,,02134,SmithA");
        }
    }
}

// Calls text_cell directly, because these texts cannot be brought to it through a listing. The
// cases also fix its limits: an empty text stays empty, and a blank before = or a tab at the end
// calls for no apostrophe.
TEST(Readers, TheCellOfAText) {
    // Tabs and carriage returns never reach a listing (code page 437 shows them as
    // glyphs), but a text beginning with one is a formula's start to some spreadsheets.
    struct Case {
        const char *text, *safe;
    } cases[] = {{"\tx", "'\tx"}, {"\rx", "'\rx"}, {"=", "'="}, {"", ""}, {" =1", " =1"}, {"x\t", "x\t"}};
    for (const Case& c : cases) {
        EXPECT_EQ(text_cell(c.text, TextCells::Spreadsheet), c.safe) << c.text;
        EXPECT_EQ(text_cell(c.text, TextCells::AsTyped), c.text) << c.text;
    }
}

// The ZIP is stored as an integer, so leading zeros are lost in the record and put back in the
// listing: 501 becomes 00501. Five digits are a minimum width, not a cut: 123456 is listed whole.
// Zero stands for no ZIP and gives an empty cell.
TEST(MailingReader, AZipIsFiveDigitsWithItsLeadingZerosAndBlankWhenNone) {
    struct Case {
        std::int32_t zip;
        const char* cell;
    } cases[] = {{2134, "02134"}, {501, "00501"}, {62704, "62704"}, {0, ""}, {123456, "123456"}};
    for (const Case& c : cases) {
        ScratchDir dir;
        std::filesystem::create_directories(dir / "DATA");
        MaiRecord m;
        m.LAST_NAME = "Li";
        m.ZIP = c.zip;
        write_text(dir / "DATA/MAILLIST.DAT", bytes_of(m));
        auto r = run_tool({"mailing", (dir / "DATA").string()});
        // Seven commas lead from LAST_NAME over six empty cells to ZIP, the eighth column. The
        // comma after it stands before the empty MAIL_KEY.
        EXPECT_EQ(first_row(r.out), std::string("Li,,,,,,,") + c.cell + ",") << c.zip;
    }
}

// The two failing statuses differ: 2 for arguments or a DATA that cannot be used at all, 1 for a
// usable DATA holding a file that cannot be listed.
TEST(Readers, ArgumentsAndPlacesThatAreNoUse) {
    ScratchDir dir;
    EXPECT_EQ(run_tool({"history"}).status, 2);
    EXPECT_EQ(run_tool({"mailing", "a", "b"}).status, 2);
    EXPECT_EQ(run_tool({"history", "--as-typed"}).status, 2);
    EXPECT_EQ(run_tool({"history", "--as-typed", (dir / "DATA").string(), "-o"}).status, 2);  // -o needs a FILE
    EXPECT_EQ(run_tool({"mailing", "--as-typd", (dir / "DATA").string()}).status, 2);  // an option misspelt
    auto missing = run_tool({"history", (dir / "nowhere").string()});
    EXPECT_EQ(missing.status, 2);
    // DATA is checked before the header goes out, so a refused call leaves standard output empty.
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("is not a directory"), std::string::npos);
    // A directory takes the place of the data file: the name exists, but there are no records to
    // read under it.
    std::filesystem::create_directories(dir / "DATA/MAILLIST.DAT");
    auto not_file = run_tool({"mailing", (dir / "DATA").string()});
    EXPECT_EQ(not_file.status, 1);
    EXPECT_NE(not_file.err.find("is not a regular file"), std::string::npos);
}

// A DATA with one selection and one customer whose texts a spreadsheet would run.
std::string planted_data(ScratchDir& dir) {
    std::filesystem::create_directories(dir / "DATA");
    HisRecord h = selection(7);
    h.VEH_YEAR_MAKE = "=1+1";
    MaiRecord m;
    m.LAST_NAME = "@x";
    m.FIRST_NAME = "Zed";
    m.MAIL_KEY = "@x   Z ";
    write_text(dir / "DATA/HISTORY.DAT", bytes_of(h));
    write_text(dir / "DATA/MAILLIST.DAT", bytes_of(m));
    return (dir / "DATA").string();
}

// The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky bits,
// so the result compares directly with an octal mode such as 0600u. If stat fails, the expectation
// reports the path and the zeroed structure gives mode 0.
unsigned mode_of(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// The names in a directory, hidden ones too.
std::vector<std::string> names_in(const std::filesystem::path& d) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(d)) names.push_back(e.path().filename().string());
    // A directory is iterated in no specified order; sorting lets the result be compared with a
    // literal list. The order is by bytes, so DATA comes before history.csv.
    std::sort(names.begin(), names.end());
    return names;
}

// --as-typed and --output FILE (-o FILE, --output=FILE) stand anywhere among the
// arguments; FILE gets exactly what standard output would.
TEST(Readers, TheOptionsStandAnywhere) {
    ScratchDir dir;
    const std::string data = planted_data(dir);
    const std::string file = (dir / "list.csv").string();
    for (const char* command : {"history", "mailing"}) {
        SCOPED_TRACE(command);
        const ToolRun as_typed = run_tool({command, "--as-typed", data});
        ASSERT_EQ(as_typed.status, 0);
        // Makes sure the reference listing really holds the raw text before the other orders are
        // compared with it. In a history row the text follows a comma; in a mailing row it is the
        // first cell.
        ASSERT_NE(as_typed.out.find(std::string(command) == "history" ? ",=1+1," : "@x,Zed"), std::string::npos);
        EXPECT_EQ(run_tool({command, data, "--as-typed"}).out, as_typed.out);
        // A lone -- ends the options, and what follows is taken as DATA.
        EXPECT_EQ(run_tool({command, "--", data}).out, run_tool({command, data}).out);
        const std::vector<std::vector<std::string>> orders = {
            {command, data, "--as-typed", "-o", file},
            {command, "-o", file, data, "--as-typed"},
            {command, "--output", file, "--as-typed", data},
            {command, "--output=" + file, data, "--as-typed"},
        };
        for (const auto& args : orders) {
            // Removes the file of the previous round, so each order of arguments has to write its
            // own. In the first round there is nothing to remove, which is no error.
            std::filesystem::remove(file);
            const ToolRun r = run_tool(args);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(testing::read_text(file), as_typed.out) << args[1] << " " << args[2];
        }
    }
}

// The file is made private, the customers' files' mode, whatever the umask lets others
// read and whatever mode a file it replaces had; shared with the group on request.
TEST(Readers, AnOutputFileIsPrivate) {
    ScratchDir dir;
    const std::string data = planted_data(dir);
    // With 022 a plainly created file would be readable by group and others, so mode 0600 shows
    // that the tool sets it itself. The umask belongs to the whole process and is put back below
    // for the tests that follow.
    const mode_t umask_was = ::umask(022);
    const std::filesystem::path file = dir / "history.csv";
    EXPECT_EQ(run_tool({"history", data, "--as-typed", "-o", file.string()}).status, 0);
    EXPECT_EQ(mode_of(file), 0600u);
    write_text(file, "an old listing\n");
    // The file to be replaced is now 0644; the new listing must not take over that mode.
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    EXPECT_EQ(run_tool({"mailing", "-o", file.string(), data}).status, 0);
    EXPECT_EQ(mode_of(file), 0600u) << "a world-readable file replaced by a private one";
    EXPECT_EQ(testing::read_text(file), run_tool({"mailing", data}).out);
    ::setenv("REVSCOUT_SHARE_GROUP", "1", 1);
    // The variable is set for this one run and unset right after it, so later runs are private
    // again. Sharing adds read permission for the group, 0640, and nothing for others.
    EXPECT_EQ(run_tool({"mailing", "-o", (dir / "shared.csv").string(), data}).status, 0);
    ::unsetenv("REVSCOUT_SHARE_GROUP");
    EXPECT_EQ(mode_of(dir / "shared.csv"), 0640u);
    ::umask(umask_was);
    // The exact list of names shows that no temporary file stays behind after the three writes.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"DATA", "history.csv", "shared.csv"}));
}

// A listing that fails writes nothing: a file that was there stays as it was, no hidden
// file is left; a FILE that is no file to write, or lies in DATA, is refused first.
TEST(Readers, AnOutputFileIsWholeOrNotAtAll) {
    ScratchDir dir;
    const std::string data = planted_data(dir);
    const std::filesystem::path file = dir / "mailing.csv";
    write_text(file, "the listing of yesterday\n");
    // DATA itself stays a valid directory, so the call passes the first checks and fails while
    // listing. That is the moment when a half-written file could have replaced the old one.
    std::filesystem::remove(dir / "DATA/MAILLIST.DAT");
    std::filesystem::create_directory(dir / "DATA/MAILLIST.DAT");  // unreadable after the header
    ToolRun r = run_tool({"mailing", data, "-o", file.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is not a regular file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(file.string() + " not written"), std::string::npos) << r.err;
    EXPECT_EQ(testing::read_text(file), "the listing of yesterday\n");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"DATA", "mailing.csv"}));

    // Each case is a call with -o that must fail before anything is written. The status is 2 where
    // the request itself is refused and 1 where the system cannot create the file; said is a part
    // of the message, not the whole.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* said;
    } cases[] = {
        {"DATA that is no directory", {"history", (dir / "nowhere").string(), "-o", (dir / "h.csv").string()}, 2,
         "is not a directory"},
        {"FILE a directory", {"history", data, "-o", (dir / "DATA").string()}, 2, "is a directory; nothing written"},
        {"FILE in a directory that is not there", {"history", data, "-o", (dir / "no/h.csv").string()}, 1,
         "No such file or directory; nothing written"},
        {"FILE in DATA", {"history", data, "-o", (dir / "DATA/HISTORY.DAT").string()}, 2,
         "beside the files it lists"},
    };
    // Taken before the cases run, because one of them names HISTORY.DAT itself as the output file.
    const std::string history = testing::read_text(dir / "DATA/HISTORY.DAT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r = run_tool(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    EXPECT_EQ(testing::read_text(dir / "DATA/HISTORY.DAT"), history);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"DATA", "mailing.csv"}));
    EXPECT_EQ(names_in(dir / "DATA"), (std::vector<std::string>{"HISTORY.DAT", "MAILLIST.DAT"}));
}

// A record that fails its check value, or check values cut short, are said, and the
// status is 1; every row is still listed as it stands, for the owner to look at.
TEST(Readers, RecordsThatFailTheirCheckValuesAreSaidAndStillListed) {
    MaiRecord name;
    name.LAST_NAME = "Smith";
    name.MAIL_KEY = "Smith  ";
    const std::string mail = bytes_of(name);
    // Both record texts are kept as bytes, so one loop can serve the two commands and take the
    // record size from the length of the string.
    const std::string hist = bytes_of(selection(7));
    struct Case {
        const char* what;
        const char* command;
        std::string file, record;
        bool flip;                 // a bit of record 2 flipped
        std::size_t chk_cut;       // bytes cut off the check file
        // The whole of standard error, compared for equality: no further message may appear.
        std::string says;
    } cases[] = {
        {"a flipped mailing list record", "mailing", "MAILLIST", mail, true, 0,
         "revscout-catalog: MAILLIST.DAT record 2 differs from the one written (its check value in MAILLIST.CHK); "
         "it is listed as it stands\n"},
        {"a flipped history record", "history", "HISTORY", hist, true, 0,
         "revscout-catalog: HISTORY.DAT record 2 differs from the one written (its check value in HISTORY.CHK); "
         "it is listed as it stands\n"},
        {"history check values cut mid-value", "history", "HISTORY", hist, false, 3,
         "revscout-catalog: HISTORY.DAT holds 3 records and HISTORY.CHK 2 check values: HISTORY.CHK has been cut "
         "short\n"},
        {"mailing check values cut at a value", "mailing", "MAILLIST", mail, false, 8,
         "revscout-catalog: MAILLIST.DAT holds 3 records and MAILLIST.CHK 2 check values: MAILLIST.CHK has been cut "
         "short, or records were added without their values\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::filesystem::create_directories(dir / "DATA");
        const std::string dat = (dir / "DATA" / (c.file + ".DAT")).string();
        const std::string chk = (dir / "DATA" / (c.file + ".CHK")).string();
        write_text(dat, c.record + c.record + c.record);
        // The reference listing, taken while the data is intact and before a check file exists.
        const auto clean = run_tool({c.command, (dir / "DATA").string()});
        {
            const int fd = ::open(dat.c_str(), O_RDONLY);
            RecordChecks made;
            // The check values are computed from the intact file, three records of the given size,
            // so this must come before the damage below. The block ends the life of made before
            // the check file is cut.
            ASSERT_TRUE(made.create_from(chk, static_cast<std::uint32_t>(c.record.size()), fd, 3)) << made.error_text();
            ::close(fd);
        }
        std::string damaged = c.record + c.record + c.record;
        // Changes the second byte of record 2; for a mailing record of 124 bytes that is offset
        // 125. The file keeps its length, so only the check value can tell the difference.
        if (c.flip) damaged[c.record.size() + 1] = static_cast<char>(damaged[c.record.size() + 1] ^ 0x10);
        write_text(dat, damaged);
        // Both cuts leave two whole values for three records. Cutting 3 bytes leaves a piece of
        // the third, which proves a cut; cutting 8 removes it entirely, which looks the same as a
        // record added without its value, so that message names both causes.
        if (c.chk_cut > 0) std::filesystem::resize_file(chk, std::filesystem::file_size(chk) - c.chk_cut);
        const auto r = run_tool({c.command, (dir / "DATA").string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.says);
        // Every row, the damaged one as it stands.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << r.out;
        // Damage to the check file alone must not alter the listing.
        if (!c.flip) {
            EXPECT_EQ(r.out, clean.out);
        }
        // Into a file: written all the same, the same said.
        const std::string file = (dir / "listing.csv").string();
        // Status 1 does not keep the file from being written here, unlike a listing that breaks
        // off: the rows are complete, and the status only passes on the warning.
        const auto to_file = run_tool({c.command, "-o", file, (dir / "DATA").string()});
        EXPECT_EQ(to_file.status, 1);
        EXPECT_EQ(to_file.err, c.says);
        EXPECT_EQ(testing::read_text(file), r.out);
    }
}

}  // namespace
}  // namespace rs::tools

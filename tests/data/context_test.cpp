// The program context: initial values of the globals, the groups as one value, the
// typed tables over real files, the configuration loader and the selection counter.
#include "data/context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/procedures.h"
#include "support/temp_data.h"

namespace rs {
namespace {

using testing::TestProgram;

// These tests drive the program context through its public members: a test puts values into
// globals, groups or record buffers, calls a table method or a loading procedure, and reads the
// result back from the same context. The table tests pass records through the buffer that belongs
// to each table, so key fields must be set there before a read. The tests of LOAD_CFG and
// GET_REC_NO go through the disk instead: the byte helpers lay down a file image, the procedure
// runs, and the context is compared, for the counter together with the bytes left in the file.
// Each test makes its own TestProgram, so no state passes from one test to the next.
std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. An empty vector leaves a file of zero length, which is how the tests
// tell an empty file from a missing one.
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(Context, StartsBlankAndZeroExceptTheConstants) {
    // The tests that pass false do not work on table records; those that take the default can call
    // add() at once without opening anything.
    TestProgram p(false);
    Context& ctx = p.ctx;
    EXPECT_EQ(ctx.MILES_PER_INCH, 0.00001578);
    EXPECT_EQ(ctx.PI, 3.141592654);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_TRUE(ctx.TODAY_LINE.blank());
    // Comparing with a fresh ConfigGroup covers all that its equality covers; the two checks after
    // it show that fresh means blanks for text and zero for numbers.
    EXPECT_TRUE(ctx.CONFIG == ConfigGroup{});
    EXPECT_TRUE(ctx.CONFIG.CONFIG_1.blank());
    EXPECT_EQ(ctx.CONFIG.CONFIG_TIRE_MAX.scaled, 0);
    EXPECT_TRUE(ctx.WORKSHEET.TRANS_TYPE.blank());
    EXPECT_EQ(ctx.WORKSHEET.DISP_LIST[9], 0);
    EXPECT_EQ(ctx.TEST_RESULTS.str(), "      ");
    EXPECT_EQ(ctx.PARM_TABLE.count, 0u);
    EXPECT_TRUE(ctx.PARM_TABLE.PARM_ENTRY[49].PARM_ENTRY_DESC.blank());
    EXPECT_TRUE(ctx.UTILITY.UT_ER_TEXT.UT_ER_LINE5.blank());
    EXPECT_EQ(ctx.UTILITY.UT_TIMING.UT_OVERLAP, 0.0);
    EXPECT_TRUE(ctx.CAM.DESC_LINE[2].blank());
    EXPECT_EQ(ctx.STOP_FIELD_25, 0);
}

TEST(Context, GroupsAssignCompareAndClearAsOne) {
    TestProgram p(false);
    Context& ctx = p.ctx;
    ctx.TEST_RESULTS = "111111";
    EXPECT_TRUE(ctx.TEST_RESULTS == "111111");
    // Setting one member changes one character of the group's text: RES_CARB is the third, so
    // "111111" becomes "110111".
    ctx.TEST_RESULTS.RES_CARB = "0";
    EXPECT_FALSE(ctx.TEST_RESULTS == "111111");
    EXPECT_EQ(ctx.TEST_RESULTS.str(), "110111");
    // A text shorter than the group is padded with blanks, so the four characters after "10" do
    // not keep their old ones and zeros.
    ctx.TEST_RESULTS.assign("10");
    EXPECT_EQ(ctx.TEST_RESULTS.str(), "10    ");

    ctx.WORKSHEET.MFR_NO = 3;
    ctx.WORKSHEET.TIRE_DIAM = 25.5;
    ctx.WORKSHEET.MODEL_PARMS[4] = 9;
    ctx.WORKSHEET.MFR_NAME = "Ford";
    // The copy must be independent of the global: the change to MODEL_PARMS below has to leave it
    // alone, or the comparison and the restoring would prove nothing.
    WorksheetGroup saved = ctx.WORKSHEET;
    EXPECT_TRUE(saved == ctx.WORKSHEET);
    ctx.WORKSHEET.MODEL_PARMS[4] = 8;
    EXPECT_FALSE(saved == ctx.WORKSHEET) << "an array member takes part in the comparison";
    ctx.WORKSHEET = saved;
    EXPECT_EQ(ctx.WORKSHEET.MODEL_PARMS[4], 9) << "assigned as one";
    // Cleared as one: numbers zero, arrays zero, texts blanks (not empty).
    ctx.WORKSHEET = {};
    EXPECT_EQ(ctx.WORKSHEET.MFR_NO, 0);
    EXPECT_EQ(ctx.WORKSHEET.TIRE_DIAM.scaled, 0);
    EXPECT_EQ(ctx.WORKSHEET.MODEL_PARMS[4], 0);
    EXPECT_EQ(ctx.WORKSHEET.MFR_NAME.str(), std::string(15, ' '));

    MesRecord m;
    m.TEXT_LINE[0] = "First";
    m.TEXT_LINE[3] = "Fourth";
    // A message record's lines are assigned as a whole array to a group with named lines, so the
    // order of the members has to match the order of the array.
    ctx.MSG7_TEXT = m.TEXT_LINE;
    EXPECT_EQ(ctx.MSG7_TEXT.MSG7_LINE1.clip(), "First");
    // line() counts from 1 while TEXT_LINE counts from 0, so TEXT_LINE[3] comes back as line(4).
    EXPECT_EQ(ctx.MSG7_TEXT.line(4).clip(), "Fourth");
    EXPECT_TRUE(ctx.MSG7_TEXT.MSG7_LINE2.blank());

    ctx.UTILITY.UT_BORE = 4.03;
    ctx.UTILITY.UT_TIMING.UT_ADVANCE = 4;
    const UtilityGroup before = ctx.UTILITY;
    ctx.UTILITY = {};
    EXPECT_FALSE(ctx.UTILITY == before) << "a nested group takes part in the comparison";
    EXPECT_EQ(ctx.UTILITY.UT_BORE.scaled, 0);
    EXPECT_EQ(ctx.UTILITY.UT_TIMING.UT_ADVANCE, 0) << "the nested group is cleared with its group";
}

TEST(Context, TablesInOpeningOrder) {
    TestProgram p(false);
    std::vector<std::string> names;
    for (TableBase* t : p.ctx.tables()) names.push_back(t->name());
    // G_OPENFILES announces the files in this same order, so moving a table in tables() also
    // changes what the user sees at the start. The vectors are compared element by element, so a
    // swap fails as surely as a missing name.
    const std::vector<std::string> want = {"ENGMAKE", "ENGMODL",  "CIDRANGE", "USAGE",    "DURATION",
                                           "PARAMETR", "CAMFILE", "OTHRPART", "WARNINGS", "TIREDIAM",
                                           "MESSAGES", "VEHWEIGH", "MAILLIST", "TECHNOTE", "TOPIC"};
    EXPECT_EQ(names, want);
    for (const auto& l : file_layouts()) EXPECT_NE(std::find(want.begin(), want.end(), l.file), want.end()) << l.file;
}

// ---- Tables over real files.

TEST(Table, AddThenReadByEitherKey) {
    TestProgram p;
    Context& ctx = p.ctx;
    // The numbers are added out of order on purpose, so that the order of the records, of the
    // numbers and of the names all differ. FORD comes twice to show that the name key accepts
    // duplicates.
    const std::pair<int, const char*> makes[] = {{3, "FORD"}, {1, "CHEVROLET"}, {2, "CHRYSLER"}, {4, "FORD"}};
    for (const auto& [no, name] : makes) {
        // The buffer is blanked first so that no field of the previous maker is carried into the
        // next record.
        ctx.MAK = {};
        ctx.MAK.MFR_NO = static_cast<std::int16_t>(no);
        ctx.MAK.MFR_NAME = name;
        ASSERT_TRUE(ctx.ENGMAKE.add()) << ctx.ENGMAKE.error_text();
    }
    EXPECT_EQ(ctx.ENGMAKE.records(), 4u);

    ctx.ENGMAKE.clear();
    // get() takes its search value from the key field in the buffer, so this one assignment after
    // clear() is the whole query.
    ctx.MAK.MFR_NO = 2;
    ASSERT_TRUE(ctx.ENGMAKE.get(key::MAK_KEY1));
    EXPECT_EQ(ctx.MAK.MFR_NAME.clip(), "CHRYSLER");
    // Position is the place in the file, not in the key: maker 2 was the third one added.
    EXPECT_EQ(ctx.ENGMAKE.position(), 3u);

    // Names in order; the two FORDs in the order they were added.
    ctx.ENGMAKE.set_start(key::MAK_KEY2);
    std::string seen;
    while (ctx.ENGMAKE.next()) seen += ctx.MAK.MFR_NAME.clip() + std::to_string(ctx.MAK.MFR_NO) + " ";
    EXPECT_EQ(seen, "CHEVROLET1 CHRYSLER2 FORD3 FORD4 ");

    // A failed read leaves the buffer as it was.
    ctx.MAK.MFR_NO = 9;
    // A name that is in no record, so that it can still be there after the read only if the buffer
    // was not touched.
    ctx.MAK.MFR_NAME = "NOBODY";
    EXPECT_FALSE(ctx.ENGMAKE.get(key::MAK_KEY1));
    EXPECT_EQ(ctx.MAK.MFR_NAME.clip(), "NOBODY");

    // A duplicate in the unique key is refused.
    ctx.MAK.MFR_NO = 1;
    // NOBODY is a new name, so the refusal can come only from number 1, which CHEVROLET holds. The
    // record count below shows that nothing was appended.
    EXPECT_FALSE(ctx.ENGMAKE.add());
    EXPECT_EQ(ctx.ENGMAKE.error_code(), ferr::Duplicate);
    EXPECT_EQ(ctx.ENGMAKE.records(), 4u);
}

TEST(Table, PositionAtAValueAndFromTheEnd) {
    TestProgram p;
    Context& ctx = p.ctx;
    // Added out of order, with the smallest last, so that reading in key order cannot be confused
    // with reading in file order.
    for (double d : {26.0, 25.5, 28.52, 24.0}) {
        ctx.TIR = {};
        ctx.TIR.TIRE_TYPE = "M";
        ctx.TIR.DIAMETER = d;
        ctx.TIR.TIRE_SIZE = std::to_string(static_cast<int>(d * 100));
        ASSERT_TRUE(ctx.TIREDIAM.add()) << ctx.TIREDIAM.error_text();
    }
    // First diameter at or above 25.6 within type M.
    ctx.TIR.TIRE_TYPE = "M";
    ctx.TIR.DIAMETER = 25.6;
    ctx.TIREDIAM.set_at(key::TIR_KEY2);
    // set_at() chooses the place and next() does the reading. From 25.6 the key passes over 25.5
    // and the first record met is 26.0.
    ASSERT_TRUE(ctx.TIREDIAM.next());
    // A decimal field keeps a whole number of hundredths in scaled, so 26.0 is compared exactly as
    // 2600, with no rounding of doubles.
    EXPECT_EQ(ctx.TIR.DIAMETER.scaled, 2600);

    // High values position after the last record: previous() reads it.
    ctx.TIREDIAM.clear_high();
    ctx.TIREDIAM.set_at(key::TIR_KEY2);
    ASSERT_TRUE(ctx.TIREDIAM.previous());
    EXPECT_EQ(ctx.TIR.DIAMETER.scaled, 2852);
    // Low values position before the first.
    ctx.TIREDIAM.clear_low();
    ctx.TIREDIAM.set_at(key::TIR_KEY2);
    ASSERT_TRUE(ctx.TIREDIAM.next());
    EXPECT_EQ(ctx.TIR.DIAMETER.scaled, 2400);
    EXPECT_EQ(ctx.TIR.TIRE_SIZE.clip(), "2400");
}

TEST(Table, MemoAndChangeSurviveReopening) {
    TestProgram p;
    Context& ctx = p.ctx;
    ctx.MAI = {};
    ctx.MAI.LAST_NAME = "OKAFOR";
    ctx.MAI.ZIP = 12345;
    ctx.MAI.MAIL_KEY = "OKAFOR1";
    ASSERT_TRUE(ctx.MAILLIST.add());
    ctx.MAI.MAIL_KEY = "OKAFOR1";
    // The record is read back before it is altered, so change() has a current record to rewrite.
    ASSERT_TRUE(ctx.MAILLIST.get(key::MAI_KEY1));
    ctx.MAI.CITY = "DAYTON";
    ASSERT_TRUE(ctx.MAILLIST.change()) << ctx.MAILLIST.error_text();

    ctx.TEC = {};
    ctx.TEC.TOPIC_NO = 7;
    ctx.TEC.NOTE_NO = 2;
    ctx.TEC.NOTE_LINE[0] = "Break the cam in at 2000 rpm.";
    ctx.TEC.NOTE_LINE[14] = "Last line.";
    ASSERT_TRUE(ctx.TECHNOTE.add());

    // Closing every table and blanking both buffers below means that the values checked at the end
    // can have come only from the files.
    for (TableBase* t : ctx.tables()) t->close();
    ASSERT_TRUE(ctx.MAILLIST.open(ctx.data_dir)) << ctx.MAILLIST.error_text();
    ASSERT_TRUE(ctx.TECHNOTE.open(ctx.data_dir)) << ctx.TECHNOTE.error_text();
    ctx.MAI = {};
    ctx.TEC = {};
    ctx.MAI.MAIL_KEY = "OKAFOR1";
    ASSERT_TRUE(ctx.MAILLIST.get(key::MAI_KEY1));
    EXPECT_EQ(ctx.MAI.CITY.clip(), "DAYTON");
    EXPECT_EQ(ctx.MAI.ZIP, 12345);
    ctx.TEC.TOPIC_NO = 7;
    ctx.TEC.NOTE_NO = 2;
    ASSERT_TRUE(ctx.TECHNOTE.get(key::TEC_KEY1));
    EXPECT_EQ(ctx.TEC.NOTE_LINE[0].clip(), "Break the cam in at 2000 rpm.");
    EXPECT_EQ(ctx.TEC.NOTE_LINE[14].clip(), "Last line.");
    // One note takes 48 + 750 = 798 bytes though just two of its lines were given text, so the
    // size of a note does not depend on how much is written in it.
    EXPECT_EQ(std::filesystem::file_size(ctx.data_path("TECHNOTE.DAT")), 48u + 750u);
}

// ---- LOAD_CFG.

TEST(LoadCfg, CopiesTheRecordAsRead) {
    TestProgram p(false);
    Context& ctx = p.ctx;
    ConfigGroup c;
    c.CONFIG_1 = "04";
    c.CONFIG_DUR_LIMIT = 16;
    c.CONFIG_TIRE_MIN = 24.0;
    c.CONFIG_TIRE_MAX = 32.5;
    c.CONFIG_GEAR_RATIO = 3.73;
    c.CONFIG_COMP_RATIO = 9.5;
    c.CONFIG_STALL_RPM = 2200;
    c.CONFIG_ASK_MAIL = 1;
    c.CONFIG_SAVE_HIST = 0;
    c.CONFIG_PAGE_EJECT = 1;
    auto bytes = packed(c);
    bytes.push_back(0x55);  // a second record is not read
    write_bytes(ctx.data_path("CONFIG.DAT"), bytes);
    LOAD_CFG(ctx);
    // The extra byte after the record must neither spoil the load nor make the file count as
    // invalid.
    EXPECT_TRUE(ctx.CONFIG == c);
    EXPECT_EQ(ctx.CONFIG.CONFIG_TIRE_MAX.scaled, 3250);

    // A change made outside takes effect on the next load.
    c.CONFIG_1 = "01";
    write_bytes(ctx.data_path("CONFIG.DAT"), packed(c));
    EXPECT_EQ(ctx.CONFIG.CONFIG_1.str(), "04");
    LOAD_CFG(ctx);
    EXPECT_EQ(ctx.CONFIG.CONFIG_1.str(), "01");
}

TEST(LoadCfg, MissingOrShortFileLeavesConfigAsItWas) {
    TestProgram p(false);
    Context& ctx = p.ctx;
    LOAD_CFG(ctx);  // no file at all, nothing loaded before: the sample catalogue's settings
    // With nothing loaded before, a missing file gives the sample settings and not the zeros that
    // a new context starts with.
    EXPECT_TRUE(ctx.CONFIG == sample_config());
    EXPECT_EQ(ctx.CONFIG.CONFIG_1.str(), "02");
    EXPECT_EQ(ctx.CONFIG.CONFIG_TIRE_MIN.scaled, 2100);
    EXPECT_EQ(ctx.CONFIG.CONFIG_TIRE_MAX.scaled, 3600);
    EXPECT_EQ(ctx.CONFIG.CONFIG_STALL_RPM, 1800);

    ctx.CONFIG.CONFIG_STALL_RPM = 1800;
    ConfigGroup other;
    other.CONFIG_STALL_RPM = 3000;
    auto bytes = packed(other);
    // Cut to 93 bytes the image is no longer a whole record. The 3000 in it must not reach the
    // context, so a short file is ignored entirely and not loaded in part.
    bytes.resize(93);
    write_bytes(ctx.data_path("CONFIG.DAT"), bytes);
    LOAD_CFG(ctx);
    EXPECT_EQ(ctx.CONFIG.CONFIG_STALL_RPM, 1800);
    write_bytes(ctx.data_path("CONFIG.DAT"), {});
    LOAD_CFG(ctx);
    EXPECT_EQ(ctx.CONFIG.CONFIG_STALL_RPM, 1800);
}

// ---- GET_REC_NO.

std::int32_t counter_in_file(const Context& ctx) {
    // A missing file reads as no bytes, and any length other than 4 gives -999. No test expects
    // that number, so a counter that was not written properly fails the comparison.
    auto b = file_bytes(ctx.data_path("RECNUM.DAT"));
    return b.size() == 4 ? get_long(b.data()) : -999;
}

TEST(GetRecNo, CountsOnFromTheFileAndAcrossRuns) {
    TestProgram p(false);
    write_bytes(p.ctx.data_path("RECNUM.DAT"), {0, 0, 0, 0});
    // The number handed out is the stored one plus one, and the file must already hold it when the
    // call returns.
    GET_REC_NO(p.ctx);
    EXPECT_EQ(p.ctx.RECORD_NO, 1);
    EXPECT_EQ(counter_in_file(p.ctx), 1);
    GET_REC_NO(p.ctx);
    EXPECT_EQ(p.ctx.RECORD_NO, 2);
    EXPECT_EQ(counter_in_file(p.ctx), 2);

    // The next run of the program goes on where this one stopped.
    Context again(p.rt, p.ctx.data_dir);
    // The new context shares the directory but has its own RECORD_NO, so the 3 can have come only
    // from the file.
    GET_REC_NO(again);
    EXPECT_EQ(again.RECORD_NO, 3);
    EXPECT_EQ(counter_in_file(again), 3);

    // The counter is stored low byte first: 0x270F is 9999, and one more is 0x2710, written as 10
    // 27 00 00. The context last gave out 2, so the result also shows that the file is read again
    // at each call.
    write_bytes(p.ctx.data_path("RECNUM.DAT"), {0x0F, 0x27, 0, 0});  // 9999
    GET_REC_NO(p.ctx);
    EXPECT_EQ(p.ctx.RECORD_NO, 10000);
    EXPECT_EQ(file_bytes(p.ctx.data_path("RECNUM.DAT")), (std::vector<std::uint8_t>{0x10, 0x27, 0, 0}));
}

TEST(GetRecNo, MissingOrEmptyCounterStartsAtOne) {
    for (bool empty : {false, true}) {
        // Made anew on each pass, so that the counter written in the missing case is not found in
        // the empty one.
        TestProgram p(false);
        if (empty) write_bytes(p.ctx.data_path("RECNUM.DAT"), {});
        GET_REC_NO(p.ctx);
        EXPECT_EQ(p.ctx.RECORD_NO, 1) << (empty ? "empty" : "missing");
        EXPECT_EQ(counter_in_file(p.ctx), 1) << (empty ? "empty" : "missing");
    }
}

TEST(GetRecNo, DamagedCounterContinuesAfterTheHistory) {
    struct Case {
        const char* what;
        bool present;
        // Damaged bytes must not be taken for a smaller number: 05 00 would read as 5 and give 6,
        // and 2C 01 00 would read as 300 and give 301. The history's highest number, 41, gives 42
        // instead.
        std::vector<std::uint8_t> counter;
        std::int32_t expected;
    } cases[] = {
        {"cut off", true, {0x05, 0x00}, 42},
        {"cut off, three bytes", true, {0x2C, 0x01, 0x00}, 42},
        {"missing", false, {}, 42},
        {"empty", true, {}, 42},
    };
    for (const auto& c : cases) {
        TestProgram p(false);
        Context& ctx = p.ctx;
        std::vector<std::uint8_t> hist(2 * 155 + 10, ' ');  // two records numbered 40 and 41, a torn tail
        put_long(hist.data(), 40);
        put_long(hist.data() + 155, 41);
        // The third record starts at 310 and has 10 of its 155 bytes. Its number is complete, but
        // the record is not, so 5000 must not count; if it did, the result would be 5001.
        put_long(hist.data() + 310, 5000);
        write_bytes(ctx.data_path("HISTORY.DAT"), hist);
        if (c.present) write_bytes(ctx.data_path("RECNUM.DAT"), c.counter);
        GET_REC_NO(ctx);
        EXPECT_EQ(ctx.RECORD_NO, c.expected) << c.what;
        EXPECT_EQ(counter_in_file(ctx), c.expected) << c.what;
    }
}

TEST(GetRecNo, UnwritableCounterStillNeverRepeatsInARun) {
    TestProgram p(false);
    std::filesystem::create_directory(p.ctx.data_path("RECNUM.DAT"));  // cannot be opened as a file
    // Each time the clerk is told, in a box over the screen, which file and why.
    for (int n : {1, 2}) {
        // The probe runs later, when GET_REC_NO waits for a key with its box on the screen, and
        // the Enter queued after it then closes the box. So n is captured by value, as the loop
        // variable is gone by then, while p outlives the call.
        p.keys.probe([&, n] {
            const std::string box = p.ctx.rt.screen.row_text(12) + p.ctx.rt.screen.row_text(13);
            EXPECT_NE(box.find("Selection number " + std::to_string(n) + " could not be saved in"), std::string::npos)
                << box;
            EXPECT_NE(box.find("RECNUM.DAT"), std::string::npos) << box;
        });
        p.keys.push(key::Enter);
    }
    p.ctx.rt.screen.put_text(12, 1, "under the box");
    GET_REC_NO(p.ctx);
    EXPECT_EQ(p.ctx.RECORD_NO, 1);
    EXPECT_EQ(p.ctx.rt.screen.row_text(12).substr(0, 13), "under the box") << "the screen is as it was";
    GET_REC_NO(p.ctx);
    // Neither a counter file nor a history can supply this number, so the program has to remember
    // the last one it gave out during the run.
    EXPECT_EQ(p.ctx.RECORD_NO, 2);
    // Both Enters were used, so each call showed one box and waited for one key.
    EXPECT_EQ(p.keys.remaining(), 0u);
}

TEST(GetRecNo, NeverHandsOutANumberTheHistoryHolds) {
    struct Case {
        const char* what;
        // The result is one more than the larger of the counter and the history's highest number:
        // -5 and 7 both lose to 41 and give 42, while 99 (0x63) wins and gives 100.
        std::vector<std::uint8_t> counter;
        std::int32_t expected;
    } cases[] = {
        {"negative", {0xFB, 0xFF, 0xFF, 0xFF}, 42},  // -5
        {"behind the history (restored)", {0x07, 0, 0, 0}, 42},
        {"ahead of the history", {0x63, 0, 0, 0}, 100},
    };
    for (const auto& c : cases) {
        TestProgram p(false);
        std::vector<std::uint8_t> hist(2 * 155, ' ');
        put_long(hist.data(), 40);
        put_long(hist.data() + 155, 41);
        write_bytes(p.ctx.data_path("HISTORY.DAT"), hist);
        write_bytes(p.ctx.data_path("RECNUM.DAT"), c.counter);
        GET_REC_NO(p.ctx);
        EXPECT_EQ(p.ctx.RECORD_NO, c.expected) << c.what;
        // The corrected number must also be written back, so that a counter that was behind is
        // level with the history from then on.
        EXPECT_EQ(counter_in_file(p.ctx), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace rs

// HIST_SAV: the 155-byte history record field for field in the data files' byte forms,
// the file created when missing, records appended (a partial tail replaced), and a
// history that cannot be written reported without stopping the selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "data/history_record.h"
#include "output/output.h"
#include "runtime/keys.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"

namespace rs {
namespace {

using testing::cells;
using testing::TestProgram;

// The stream iterators copy raw bytes without skipping blanks. A file that cannot be opened gives
// an empty vector, which then fails the size checks.
std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The range must lie inside the record, as nothing here checks it; the tests therefore assert the
// size before taking slices.
std::vector<std::uint8_t> at(const std::vector<std::uint8_t>& rec, std::size_t offset, std::size_t n) {
    return {rec.begin() + static_cast<std::ptrdiff_t>(offset), rec.begin() + static_cast<std::ptrdiff_t>(offset + n)};
}

std::string text_at(const std::vector<std::uint8_t>& rec, std::size_t offset, std::size_t n) {
    return {rec.begin() + static_cast<std::ptrdiff_t>(offset), rec.begin() + static_cast<std::ptrdiff_t>(offset + n)};
}

using Bytes = std::vector<std::uint8_t>;

// A selection as the worksheet leaves it.
void fill_selection(Context& ctx) {
    // The values are chosen so that a wrong byte form shows: 258 is 0x0102 and reveals the byte
    // order, -2 the sign, and 1.5 and -2.0 are exact in binary, so their eight bytes can be
    // compared without rounding.
    WorksheetGroup& w = ctx.WORKSHEET;
    ctx.RECORD_NO = 258;
    ctx.RUN_DATE = day_number({2026, 12, 22});  // 82539
    // Hundredths of a second since midnight: 10:30 is 37800 seconds, stored as 3780000.
    ctx.RUN_TIME = (10 * 3600 + 30 * 60) * 100;
    w.VEH_YEAR_MAKE = "1969 Camaro";
    w.CAM_PART_NO = "HL11-270H";
    w.MFR_NO = 1;
    w.DISPLACEMENT = 350;
    w.MODEL_NO = 11;
    w.LIFTER_CODE = 2;
    w.WEIGHT_CLASS = 3;
    w.USAGE_NO = -2;
    w.TIRE_DIAM = 25.5;
    w.GEAR_RATIO = 1.5;
    w.TRANS_TYPE = "AUTO";
    w.STALL_RPM = 1800;
    w.CARB_CODE = 4;
    w.INTAKE_CODE = 5;
    w.COMP_RATIO = -2.0;
    w.EXHAUST_CODE = 6;
    w.DURATION_NO = 270;
    w.CID_RANGE = 7;
    ctx.TEST_RESULTS = "102111";
    ctx.CONFIG.CONFIG_1 = "02";
    ctx.CONFIG.CONFIG_DUR_LIMIT = 12;
    ctx.CONFIG.CONFIG_TIRE_MIN = 21.0;
    ctx.CONFIG.CONFIG_TIRE_MAX = 999.99;
    ctx.CONFIG.CONFIG_GEAR_RATIO = 1.5;
    ctx.CONFIG.CONFIG_COMP_RATIO = -2.0;
    ctx.CONFIG.CONFIG_STALL_RPM = 258;
    ctx.MAI.MAIL_KEY = "SmithJQ";
}

TEST(HistSav, OneRecordFieldForFieldInTheDataFilesByteForms) {
    TestProgram p;
    Context& ctx = p.ctx;
    fill_selection(ctx);
    const std::string path = ctx.data_path("HISTORY.DAT");
    ASSERT_FALSE(std::filesystem::exists(path));
    HIST_SAV(ctx);  // creates the file
    const Bytes rec = read_bytes(path);
    // An ASSERT, because the slices below reach up to byte 155.
    ASSERT_EQ(rec.size(), 155u);
    EXPECT_EQ(at(rec, 0, 4), (Bytes{0x02, 0x01, 0x00, 0x00}));  // RECORD_NO 258
    EXPECT_EQ(at(rec, 4, 4), (Bytes{0x6B, 0x42, 0x01, 0x00}));  // RUN_DATE 82539
    EXPECT_EQ(at(rec, 8, 4), (Bytes{0xA0, 0xAD, 0x39, 0x00}));  // RUN_TIME 3780000
    EXPECT_EQ(text_at(rec, 12, 40), "1969 Camaro" + std::string(29, ' '));
    EXPECT_EQ(text_at(rec, 52, 15), "HL11-270H      ");
    EXPECT_EQ(at(rec, 67, 2), (Bytes{0x01, 0x00}));
    EXPECT_EQ(at(rec, 69, 2), (Bytes{0x5E, 0x01}));  // 350
    // One byte only, so the next field starts at 72; writing it as two would shift everything
    // after it.
    EXPECT_EQ(at(rec, 71, 1), (Bytes{11}));          // MODEL_NO, a BYTE
    EXPECT_EQ(at(rec, 72, 2), (Bytes{0x02, 0x00}));
    EXPECT_EQ(at(rec, 74, 1), (Bytes{3}));            // WEIGHT_CLASS, a BYTE
    EXPECT_EQ(at(rec, 75, 2), (Bytes{0xFE, 0xFF}));   // USAGE_NO -2
    // Packed decimal with two implied decimals: five digits, then the sign C in the last half
    // byte. 25.50 becomes 02 55 0C, and 999.99 below fills all five digits as 99 99 9C.
    EXPECT_EQ(at(rec, 77, 3), (Bytes{0x02, 0x55, 0x0C}));  // TIRE_DIAM 25.50, packed
    EXPECT_EQ(at(rec, 80, 8), (Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));  // GEAR_RATIO 1.5
    EXPECT_EQ(text_at(rec, 88, 6), "AUTO  ");
    EXPECT_EQ(at(rec, 94, 2), (Bytes{0x08, 0x07}));  // 1800
    EXPECT_EQ(at(rec, 96, 2), (Bytes{4, 0}));
    EXPECT_EQ(at(rec, 98, 2), (Bytes{5, 0}));
    EXPECT_EQ(at(rec, 100, 8), (Bytes{0, 0, 0, 0, 0, 0, 0x00, 0xC0}));  // COMP_RATIO -2.0
    EXPECT_EQ(at(rec, 108, 2), (Bytes{6, 0}));
    EXPECT_EQ(at(rec, 110, 2), (Bytes{0x0E, 0x01}));  // 270
    EXPECT_EQ(at(rec, 112, 2), (Bytes{7, 0}));
    EXPECT_EQ(text_at(rec, 114, 6), "102111");
    EXPECT_EQ(text_at(rec, 120, 2), "02");
    EXPECT_EQ(at(rec, 122, 2), (Bytes{12, 0}));
    EXPECT_EQ(at(rec, 124, 3), (Bytes{0x02, 0x10, 0x0C}));  // 21.00
    EXPECT_EQ(at(rec, 127, 3), (Bytes{0x99, 0x99, 0x9C}));  // 999.99
    EXPECT_EQ(at(rec, 130, 8), (Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
    EXPECT_EQ(at(rec, 138, 8), (Bytes{0, 0, 0, 0, 0, 0, 0x00, 0xC0}));
    EXPECT_EQ(at(rec, 146, 2), (Bytes{0x02, 0x01}));
    // The last field: 148 + 7 = 155, the length of the record.
    EXPECT_EQ(text_at(rec, 148, 7), "SmithJQ");
    // A successful save is silent: no bell and no message window left open.
    EXPECT_EQ(ctx.rt.screen.bells(), 0);
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
}

TEST(HistSav, AppendsAfterTheRecordsKeptAndReplacesAPartialTail) {
    TestProgram p;
    Context& ctx = p.ctx;
    const std::string path = ctx.data_path("HISTORY.DAT");
    // One whole record and 60 stray bytes, 215 in all. The new record must start at 155, over the
    // stray bytes, not at 215, where every later record would be out of step.
    Bytes kept(155, 'k');
    kept.insert(kept.end(), 60, 't');  // an append cut short
    write_bytes(path, kept);
    fill_selection(ctx);
    HIST_SAV(ctx);
    ctx.RECORD_NO = 259;
    // Empty texts must be written as blanks over their full width, without remains of the first
    // record's part number or mail key.
    ctx.WORKSHEET.CAM_PART_NO = "";  // a custom grind
    ctx.MAI.MAIL_KEY = "";
    HIST_SAV(ctx);
    const Bytes all = read_bytes(path);
    // The first save ends at 310, a whole number of records, so the second simply follows: 3 x 155
    // = 465 bytes.
    ASSERT_EQ(all.size(), 3u * 155u);
    EXPECT_EQ(at(all, 0, 155), Bytes(155, 'k'));
    EXPECT_EQ(get_long(all.data() + 155), 258);
    EXPECT_EQ(text_at(all, 155 + 148, 7), "SmithJQ");
    EXPECT_EQ(get_long(all.data() + 310), 259);
    EXPECT_EQ(text_at(all, 310 + 52, 15), std::string(15, ' '));
    EXPECT_EQ(text_at(all, 310 + 148, 7), std::string(7, ' '));
}

TEST(HistSav, AHistoryThatCannotBeWrittenIsReportedAndTheSelectionGoesOn) {
    TestProgram p;
    Context& ctx = p.ctx;
    // A directory of the same name makes opening the file for writing fail.
    std::filesystem::create_directory(ctx.data_path("HISTORY.DAT"));  // not a file
    fill_selection(ctx);
    ctx.rt.screen.put_text(12, 20, "the screen beneath");
    // The last key is set to Enter and the box is closed with Esc below, so the later check can
    // tell whether the box restored the key.
    ctx.rt.set_last_key(key::Enter);
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        // The wording may stand on any of rows 10 to 15, so the rows are searched together; only
        // the prompt is tied to row 14.
        bool said = false;
        for (int r = 10; r <= 15; ++r)
            said = said || testing::row(s, r).find("could not be saved in the history") != std::string::npos;
        EXPECT_TRUE(said);
        EXPECT_NE(testing::row(s, 14).find("Press any key to go on"), std::string::npos);
    });
    p.keys.push(key::Esc);
    HIST_SAV(ctx);
    EXPECT_EQ(p.keys.remaining(), 0u);
    EXPECT_EQ(ctx.rt.last_key(), key::Enter);  // the key that closed the box is no answer
    // Row 12 is among the rows of the box, so finding the text again shows that closing it
    // restored the screen.
    EXPECT_EQ(cells(ctx.rt.screen, 12, 20, 18), "the screen beneath");
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(ctx.data_path("HISTORY.DAT")));
}

}  // namespace
}  // namespace rs

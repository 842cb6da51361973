// The selection counter over a long history: the number after the history's last
// record, whatever lies before it; numbers a report cannot print and jumps refused with
// a box naming the file; the history's check values at start-up and at each save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/context.h"
#include "data/history_file.h"
#include "data/history_record.h"
#include "data/procedures.h"
#include "data/record_io.h"
#include "storage/record_checks.h"
#include "support/temp_data.h"

namespace rs {
namespace {

using testing::TestProgram;

constexpr std::size_t REC = HISTORY_RECORD_SIZE;

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::int32_t counter_in_file(const Context& ctx) {
    auto b = file_bytes(ctx.data_path("RECNUM.DAT"));
    return b.size() == 4 ? get_long(b.data()) : -999;
}

void put_counter(const Context& ctx, std::int32_t n) {
    std::vector<std::uint8_t> b(4);
    put_long(b.data(), n);
    write_bytes(ctx.data_path("RECNUM.DAT"), b);
}

// A history of records numbered first, first + 1, ... (count of them), written as the
// program writes them (each with its check value).
void save_history(const Context& ctx, std::int32_t first, std::int32_t count) {
    std::vector<std::uint8_t> rec(REC, ' ');
    for (std::int32_t i = 0; i < count; ++i) {
        put_long(rec.data(), first + i);
        std::string why;
        ASSERT_TRUE(append_history(ctx.data_dir, rec.data(), &why)) << why;
        ASSERT_EQ(why, "");
    }
}

// The text of every box the next GET_REC_NO shows (each closed with a key).
std::vector<std::string> boxes_of_next_number(TestProgram& p, int boxes) {
    auto seen = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < boxes; ++i) {
        p.keys.probe([&p, seen] {
            std::string box;
            for (int r = 11; r <= 17; ++r) box += p.ctx.rt.screen.row_text(r);
            seen->push_back(box);
        });
        p.keys.push(key::Enter);
    }
    GET_REC_NO(p.ctx);
    EXPECT_EQ(p.keys.remaining(), 0u) << "boxes shown: fewer than " << boxes;
    return *seen;
}

std::string squeeze(std::string s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && static_cast<unsigned char>(c) < 0x80) out += c;
    return out;
}

TEST(HistoryCounter, ALongHistoryGivesTheNumberAfterItsLastRecord) {
    TestProgram p(false);
    // 20,000 records, written directly: numbers 1 .. 20000 in the order saved.
    std::vector<std::uint8_t> hist(20000 * REC, ' ');
    for (std::int32_t i = 0; i < 20000; ++i) put_long(hist.data() + i * REC, i + 1);
    write_bytes(p.ctx.data_path("HISTORY.DAT"), hist);
    put_counter(p.ctx, 19990);  // restored from an older copy
    GET_REC_NO(p.ctx);
    EXPECT_EQ(p.ctx.RECORD_NO, 20001);
    EXPECT_EQ(counter_in_file(p.ctx), 20001);
}

TEST(HistoryCounter, AFlippedBitInAnEarlierRecordChangesNothing) {
    TestProgram p(false);
    p.ctx.CONFIG.CONFIG_SAVE_HIST = 1;
    save_history(p.ctx, 1, 5);
    put_counter(p.ctx, 5);
    // Record 2's high byte: 2 becomes 16,777,218.
    std::vector<std::uint8_t> hist = file_bytes(p.ctx.data_path("HISTORY.DAT"));
    hist[REC + 3] ^= 0x01;
    write_bytes(p.ctx.data_path("HISTORY.DAT"), hist);
    GET_REC_NO(p.ctx);
    EXPECT_EQ(p.ctx.RECORD_NO, 6);
    EXPECT_EQ(p.keys.remaining(), 0u);
    EXPECT_EQ(open_history(p.ctx.data_dir), "") << "the start-up checks the last record only";
}

TEST(HistoryCounter, NumbersNoReportCanPrintAndJumpsAreRefusedWithABox) {
    struct Case {
        const char* what;
        std::int32_t counter;    // RECNUM.DAT
        std::int32_t last_saved;  // the history's last record (0: no history)
        std::int32_t expected;
        int boxes;
        std::vector<std::string> says;  // in the boxes, blanks dropped
    } cases[] = {
        {"a flipped high byte in the counter", 16777218 + 5, 5, 6, 1,
         {"RECNUM.DAT", "holds16777223", "noreportcanprint"}},
        {"the counter past the printable, the history at the highest", 1000000, 999999, 1, 2,
         {"RECNUM.DAT", "holds1000000", "noreportcanprint", "startsagainat1"}},
        {"the history's last record past the printable", 7, 1000003, 8, 1,
         {"HISTORY.DAT", "1000003", "noreportcanprint"}},
        {"both past the printable (an old DATA)", 1000004, 1000004, 1, 1, {"RECNUM.DAT", "startsagainat1"}},
        {"a jump of the counter (bit 19 flipped)", 5 + 524288, 5, 6, 1,
         {"RECNUM.DAT", "holds524293", "524288pastthelastselectionsaved", "HISTORY.DAT", "refused"}},
        {"the highest number handed out last", 999999, 999999, 1, 1, {"RECNUM.DAT", "startsagainat1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram p(false);
        p.ctx.CONFIG.CONFIG_SAVE_HIST = 1;
        if (c.last_saved > 0) save_history(p.ctx, c.last_saved - 2, 3);
        put_counter(p.ctx, c.counter);
        const std::vector<std::string> boxes = boxes_of_next_number(p, c.boxes);
        EXPECT_EQ(p.ctx.RECORD_NO, c.expected);
        EXPECT_EQ(counter_in_file(p.ctx), c.expected);
        std::string all;
        for (const std::string& b : boxes) all += squeeze(b);
        for (const std::string& s : c.says) EXPECT_NE(all.find(s), std::string::npos) << all;
        // Said once: the selection is saved with its number, and the next goes on quietly.
        if (c.last_saved > 0) save_history(p.ctx, c.expected, 1);
        GET_REC_NO(p.ctx);
        EXPECT_EQ(p.ctx.RECORD_NO, c.expected + 1);
    }
}

TEST(HistoryCounter, AfterTheRestartAtOneTheHistoryNearTheHighestIsBehind) {
    TestProgram p(false);
    p.ctx.CONFIG.CONFIG_SAVE_HIST = 1;
    save_history(p.ctx, 999997, 3);  // 999997 .. 999999
    put_counter(p.ctx, 3);           // 1, 2 and 3 handed out since, not saved
    GET_REC_NO(p.ctx);
    EXPECT_EQ(p.ctx.RECORD_NO, 4);
    EXPECT_EQ(p.keys.remaining(), 0u) << "no box";
    // A counter far behind a history that passes its check: restored from an old copy.
    TestProgram q(false);
    q.ctx.CONFIG.CONFIG_SAVE_HIST = 1;
    save_history(q.ctx, 40000, 2);
    put_counter(q.ctx, 12);
    GET_REC_NO(q.ctx);
    EXPECT_EQ(q.ctx.RECORD_NO, 40002);
}

TEST(HistoryCounter, AJumpIsTakenWhileTheHistoryIsNotKept) {
    // Without the history nothing says the counter jumped: it goes on, never back.
    TestProgram p(false);
    p.ctx.CONFIG.CONFIG_SAVE_HIST = 0;
    save_history(p.ctx, 1, 3);
    put_counter(p.ctx, 50000);
    GET_REC_NO(p.ctx);
    EXPECT_EQ(p.ctx.RECORD_NO, 50001);
    EXPECT_EQ(p.keys.remaining(), 0u);
}

TEST(HistoryCounter, ALastRecordThatFailsItsCheckIsNotUsed) {
    TestProgram p(false);
    p.ctx.CONFIG.CONFIG_SAVE_HIST = 1;
    save_history(p.ctx, 1, 4);
    put_counter(p.ctx, 4);
    std::vector<std::uint8_t> hist = file_bytes(p.ctx.data_path("HISTORY.DAT"));
    hist[3 * REC + 2] ^= 0x08;  // record 4: 4 becomes 524,292
    write_bytes(p.ctx.data_path("HISTORY.DAT"), hist);
    EXPECT_EQ(open_history(p.ctx.data_dir), "HISTORY.DAT FAILS ITS CHECK: RECORD 4 HAS CHANGED");
    GET_REC_NO(p.ctx);
    EXPECT_EQ(p.ctx.RECORD_NO, 5);
    EXPECT_EQ(p.keys.remaining(), 0u);
}

TEST(HistoryChecks, TheStartUpFindsAHistoryCutShortOrAddedToAndMendsAnInterruptedSave) {
    TestProgram p(false);
    const std::string dat = p.ctx.data_path("HISTORY.DAT");
    const std::string chk = p.ctx.data_path("HISTORY.CHK");
    // A history written before the check values were kept: they are made at the start.
    std::vector<std::uint8_t> hist(3 * REC, ' ');
    for (int i = 0; i < 3; ++i) put_long(hist.data() + i * REC, i + 1);
    write_bytes(dat, hist);
    EXPECT_EQ(open_history(p.ctx.data_dir), "");
    EXPECT_EQ(std::filesystem::file_size(chk), RecordChecks::HEADER + 3 * RecordChecks::VALUE);
    const std::vector<std::uint8_t> checks = file_bytes(chk);

    // A save killed between its record and its value: the record is whole, its value is
    // written at the start.
    std::vector<std::uint8_t> four = hist;
    four.resize(4 * REC, ' ');
    put_long(four.data() + 3 * REC, 4);
    write_bytes(dat, four);
    EXPECT_EQ(open_history(p.ctx.data_dir), "");
    EXPECT_EQ(std::filesystem::file_size(chk), RecordChecks::HEADER + 4 * RecordChecks::VALUE);

    // Cut short at a record boundary, or records added by something else.
    write_bytes(dat, hist);
    EXPECT_EQ(open_history(p.ctx.data_dir), "HISTORY.DAT FAILS ITS CHECK: 1 RECORDS LOST FROM ITS END");
    write_bytes(chk, checks);
    four.resize(5 * REC, ' ');
    write_bytes(dat, four);
    EXPECT_EQ(open_history(p.ctx.data_dir), "HISTORY.DAT FAILS ITS CHECK: 2 RECORDS WITHOUT CHECK VALUES");
    // Appended to as before: the record goes in, the history still fails until dealt with.
    std::vector<std::uint8_t> rec(REC, ' ');
    put_long(rec.data(), 6);
    std::string why;
    EXPECT_TRUE(append_history(p.ctx.data_dir, rec.data(), &why)) << why;
    EXPECT_EQ(std::filesystem::file_size(dat), 6 * REC);
    EXPECT_EQ(open_history(p.ctx.data_dir), "HISTORY.DAT FAILS ITS CHECK: 3 RECORDS WITHOUT CHECK VALUES");
    // The check file itself damaged.
    std::vector<std::uint8_t> bad = checks;
    bad[0] ^= 0x20;
    write_bytes(chk, bad);
    EXPECT_EQ(open_history(p.ctx.data_dir), "HISTORY.DAT CANNOT BE CHECKED: HISTORY.CHK IS DAMAGED");
}

}  // namespace
}  // namespace rs

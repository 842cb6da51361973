// Key files too large to be held whole, read a block at a time: entries that run across
// a block or a page boundary read as any other by a search and by next/previous, a key
// file written from one read in blocks, and a page that differs from the digest met on
// first use, not at open.
#include "storage/keyed_key_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "keyed_fixture.h"
#include "storage/keyed_file.h"
#include "storage/page_check.h"

namespace rs {
namespace {

using rs::testing::read_bytes;
using rs::testing::TempDir;
using rs::testing::write_bytes;
namespace fs = std::filesystem;

// 28-byte records: NUM LONG at 0 (a unique key), NAME STRING(20) at 4 (a key with
// duplicates), TAG LONG at 24. With 50,000 records WIDE.K1 (8-byte entries) is 400,048
// bytes, 7 pages of 64 KiB; WIDE.K2 (24-byte entries) is 1,200,048 bytes, 19 pages.
constexpr int K_NUM = 0;
constexpr int K_NAME = 1;
constexpr std::uint32_t REC = 28;
constexpr int ROWS = 50000;
constexpr std::size_t K2_ENTRY = 20 + 4;
constexpr std::uint32_t PAGE = 65536;

FileSpec wide_spec() {
    FileSpec s;
    s.name = "WIDE";
    s.record_size = REC;
    s.keys.push_back({"WID:KEY1", {{0, 4, SegType::Int}}, true});
    s.keys.push_back({"WID:KEY2", {{4, 20, SegType::String}}, false});
    return s;
}

struct Row {
    std::int32_t num = 0;
    std::string name;
    std::int32_t tag = 0;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.num << "/" << r.name << "/" << r.tag; }

void put_row(std::uint8_t* buf, const Row& r) {
    std::memcpy(buf, &r.num, 4);
    std::memset(buf + 4, ' ', 20);
    std::memcpy(buf + 4, r.name.data(), std::min<std::size_t>(r.name.size(), 20));
    std::memcpy(buf + 24, &r.tag, 4);
}

Row get_row(const std::uint8_t* buf) {
    Row r;
    std::memcpy(&r.num, buf, 4);
    r.name.assign(reinterpret_cast<const char*>(buf + 4), 20);
    while (!r.name.empty() && r.name.back() == ' ') r.name.pop_back();
    std::memcpy(&r.tag, buf + 24, 4);
    return r;
}

// Record i + 1: every NUM once (negative ones too), every NAME twice.
Row row(int i) {
    char name[8];
    std::snprintf(name, sizeof name, "N%05d", (i * 31) % (ROWS / 2));
    return {(i * 7919) % ROWS - ROWS / 2, name, i};
}

std::vector<Row> pass(KeyedFile& f, int k, bool forward) {
    std::vector<Row> out;
    f.set_start(k);
    while (forward ? f.next() : f.previous()) out.push_back(get_row(f.buffer()));
    return out;
}

// The rows as key k gives them: by NUM, or by NAME and then position.
std::vector<Row> in_key_order(int k, std::vector<Row> rows) {
    if (k == K_NUM)
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.num < b.num; });
    else
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
    return rows;
}

std::vector<Row> all_rows() {
    std::vector<Row> rows;
    for (int i = 0; i < ROWS; ++i) rows.push_back(row(i));
    return rows;
}

// The data file written directly (adding 50,000 records one by one would rewrite the
// key files each time), the key files rebuilt from it.
class LargeKeyFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::uint8_t> data(std::size_t{ROWS} * REC);
        for (int i = 0; i < ROWS; ++i) put_row(data.data() + std::size_t(i) * REC, row(i));
        write_bytes(dir.file("WIDE.DAT"), data);
        KeyedFile f(wide_spec());
        ASSERT_FALSE(f.open(dir.path()));
        ASSERT_EQ(f.error_code(), ferr::RebuildKeys) << f.error_text();
        ASSERT_TRUE(f.rebuild_keys()) << f.error_text();
        ASSERT_GT(fs::file_size(dir.file("WIDE.K1")), keyed::SMALL_KEY_FILE);
        ASSERT_EQ(fs::file_size(dir.file("WIDE.K2")), 48 + ROWS * K2_ENTRY);
        ASSERT_GT(fs::file_size(dir.file("WIDE.K2")), keyed::EAGER_CHECK);
    }

    std::shared_ptr<const FileDigest> digest(const std::string& name) const {
        const std::vector<std::uint8_t> bytes = read_bytes(dir.file(name));
        return std::make_shared<FileDigest>(digest_of(bytes.data(), bytes.size(), PAGE));
    }

    TempDir dir;
};

TEST_F(LargeKeyFiles, FullPassesBothWaysReadEveryEntryInKeyOrder) {
    // With the entry checks at open (the data file is small enough) and without them.
    for (std::size_t limit : {std::size_t{8} << 20, std::size_t{0}}) {
        KeyedFile f(wide_spec());
        f.set_full_check_limit(limit);
        ASSERT_TRUE(f.open(dir.path())) << f.error_text();
        for (int k : {K_NUM, K_NAME}) {
            std::vector<Row> want = in_key_order(k, all_rows());
            EXPECT_EQ(pass(f, k, true), want) << "key " << k << ", forward, check limit " << limit;
            std::reverse(want.begin(), want.end());
            EXPECT_EQ(pass(f, k, false), want) << "key " << k << ", backward, check limit " << limit;
        }
    }
}

TEST_F(LargeKeyFiles, EveryKeyIsFoundAndTheNextOneFollows) {
    KeyedFile f(wide_spec());
    ASSERT_TRUE(f.open(dir.path())) << f.error_text();
    for (int k : {K_NUM, K_NAME}) {
        const std::vector<Row> order = in_key_order(k, all_rows());
        for (std::size_t i = 0; i < order.size(); ++i) {
            // Of equal NAMEs the first is found.
            const bool second = k == K_NAME && i > 0 && order[i - 1].name == order[i].name;
            put_row(f.buffer(), order[i]);
            ASSERT_TRUE(f.get(k)) << "key " << k << ", " << ::testing::PrintToString(order[i]) << ": "
                                  << f.error_text();
            ASSERT_EQ(get_row(f.buffer()), order[second ? i - 1 : i]) << "key " << k << ", entry " << i;
            if (!second && i + 1 < order.size()) {
                ASSERT_TRUE(f.next()) << f.error_text();
                ASSERT_EQ(get_row(f.buffer()), order[i + 1]) << "key " << k << ", after entry " << i;
            }
        }
    }
    // Set at a NAME that no record holds: next() reads the first entry above it,
    // previous() the last below.
    for (bool forward : {true, false}) {
        put_row(f.buffer(), {0, "N12344X", 0});
        f.set_at(K_NAME);
        ASSERT_TRUE(forward ? f.next() : f.previous()) << f.error_text();
        EXPECT_EQ(get_row(f.buffer()).name, forward ? "N12345" : "N12344");
    }
    put_row(f.buffer(), {ROWS, "", 0});
    EXPECT_FALSE(f.get(K_NUM));
    EXPECT_EQ(f.error_code(), ferr::NotFound);
}

TEST_F(LargeKeyFiles, AnAddRewritesTheKeyFilesWhole) {
    const std::vector<Row> added = {{ROWS, "N00000", ROWS}, {-ROWS, "N12345", ROWS + 1}};
    {
        KeyedFile f(wide_spec());
        ASSERT_TRUE(f.open(dir.path())) << f.error_text();
        for (const Row& r : added) {
            put_row(f.buffer(), r);
            ASSERT_TRUE(f.add()) << f.error_text();
        }
    }
    KeyedFile f(wide_spec());
    ASSERT_TRUE(f.open(dir.path())) << f.error_text();  // every entry checked at open
    std::vector<Row> rows = all_rows();
    rows.insert(rows.end(), added.begin(), added.end());
    for (int k : {K_NUM, K_NAME}) EXPECT_EQ(pass(f, k, true), in_key_order(k, rows)) << "key " << k;
}

// Flips one byte of a key file and opens the file expecting the bytes it had.
class DamagedLargeKeyFile : public LargeKeyFiles {
protected:
    void open_flipped(const std::string& name, std::size_t at) {
        std::vector<std::shared_ptr<const FileDigest>> keys = {digest("WIDE.K1"), digest("WIDE.K2")};
        std::vector<std::uint8_t> bytes = read_bytes(dir.file(name));
        bytes[at] ^= 0x01;
        write_bytes(dir.file(name), bytes);
        file.expect_content(nullptr, keys);
    }
    KeyedFile file{wide_spec()};
};

TEST_F(DamagedLargeKeyFile, TheFirstAndLastPagesAreComparedAtOpen) {
    const struct {
        const char* file;
        std::size_t at;
    } flips[] = {
        {"WIDE.K1", 60},                  // page 1
        {"WIDE.K1", 6 * PAGE},            // page 7, the last
        {"WIDE.K2", 100},                 // page 1
        {"WIDE.K2", PAGE - 3},            // page 1, an entry that runs into page 2
        {"WIDE.K2", 18 * PAGE + 5},       // page 19, the last
        {"WIDE.K2", 48 + ROWS * K2_ENTRY - 1},
    };
    for (const auto& flip : flips) {
        SCOPED_TRACE(std::string(flip.file) + ", byte " + std::to_string(flip.at));
        open_flipped(flip.file, flip.at);
        EXPECT_FALSE(file.open(dir.path()));
        EXPECT_EQ(file.error_code(), ferr::RebuildKeys) << file.error_text();
        ASSERT_TRUE(file.rebuild_keys()) << file.error_text();
        file.close();
    }
}

// Page 11 of WIDE.K2 (a middle one) differs: entry `across` runs into it from page 10.
class DamagedMiddlePage : public DamagedLargeKeyFile {
protected:
    void SetUp() override {
        LargeKeyFiles::SetUp();
        ASSERT_LT(48 + across * K2_ENTRY, 10 * PAGE);
        ASSERT_GT(48 + (across + 1) * K2_ENTRY, 10 * PAGE);
        open_flipped("WIDE.K2", 10 * PAGE + 1);
    }
    void expect_differs() {
        EXPECT_EQ(file.error_code(), ferr::Differs) << file.error_text();
        EXPECT_NE(file.error_text().find("WIDE.K2, page 11 differs"), std::string::npos) << file.error_text();
        EXPECT_NE(file.error_text().find("restore it or rebuild DATA"), std::string::npos) << file.error_text();
    }
    const std::size_t across = (10 * PAGE - 48) / K2_ENTRY;
    const std::vector<Row> order = in_key_order(K_NAME, all_rows());
};

TEST_F(DamagedMiddlePage, APassReadsUpToItThenEveryReadStops) {
    ASSERT_TRUE(file.open(dir.path())) << file.error_text();
    file.set_start(K_NAME);
    std::size_t read = 0;
    while (file.next()) {
        ASSERT_LT(read, order.size());
        ASSERT_EQ(get_row(file.buffer()), order[read]) << "entry " << read;
        ++read;
    }
    EXPECT_EQ(read, across);
    expect_differs();
    put_row(file.buffer(), row(5));
    EXPECT_FALSE(file.get(K_NUM));
    expect_differs();
}

TEST_F(DamagedMiddlePage, ASearchThatMeetsItStopsOneThatDoesNotReads) {
    ASSERT_TRUE(file.open(dir.path())) << file.error_text();
    put_row(file.buffer(), order.front());
    ASSERT_TRUE(file.get(K_NAME)) << file.error_text();
    EXPECT_EQ(get_row(file.buffer()), order.front());
    // The first of its NAME at or after the entry across the boundary.
    std::size_t i = across;
    if (order[i - 1].name == order[i].name) ++i;
    put_row(file.buffer(), order[i]);
    EXPECT_FALSE(file.get(K_NAME));
    expect_differs();
}

TEST_F(DamagedMiddlePage, AWriteThatMeetsItLosesNothing) {
    ASSERT_TRUE(file.open(dir.path())) << file.error_text();
    // An add rewrites WIDE.K2 from all of its entries: it meets page 11 and stops there,
    // the record written but not the key file.
    const Row added{ROWS, "N99999", ROWS};
    put_row(file.buffer(), added);
    EXPECT_FALSE(file.add());
    expect_differs();
    file.close();

    KeyedFile f(wide_spec());
    ASSERT_FALSE(f.open(dir.path()));
    ASSERT_EQ(f.error_code(), ferr::RebuildKeys) << f.error_text();
    ASSERT_TRUE(f.rebuild_keys()) << f.error_text();
    EXPECT_EQ(f.records(), std::uint32_t{ROWS + 1});
    put_row(f.buffer(), added);
    ASSERT_TRUE(f.get(K_NAME)) << f.error_text();
    EXPECT_EQ(get_row(f.buffer()), added);
}

}  // namespace
}  // namespace rs

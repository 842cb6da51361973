// Reads through a key file too large to be checked entry by entry at open (the shape
// checks only, as for a file above 8 MiB), with one entry damaged: every walk from every
// place gives what the sound file gives, the key file rebuilt where the damage is met;
// and a whole rewrite of a key file that lags behind its data file carries no damage on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "keyed_fixture.h"
#include "storage/keyed_file.h"

namespace rs {
namespace {

using namespace rs::testing;
namespace fs = std::filesystem;

// By NUM: -3(2) 0(4) 5(1) 7(5) 12(3).
const std::vector<Row> ROWS = {
    {5, "BRAVO", 100, "m1"}, {-3, "ALPHA", 200, "m2"}, {12, "BRAVO", 300, "m3"},
    {0, "CHARLIE", 400, "m4"}, {7, "BRAVO", 500, "m5"},
};
constexpr std::size_t NUM_ENTRY = 2 + 4;

// The tags read walking key NUM from a place (the buffer's NUM), forward or back.
std::vector<std::int32_t> walk(KeyedFile& f, std::int16_t from, bool forward) {
    put_row(f.buffer(), {from, "", 0, ""});
    f.set_at(K_NUM);
    std::vector<std::int32_t> tags;
    while (forward ? f.next() : f.previous()) tags.push_back(get_row(f.buffer()).tag);
    EXPECT_EQ(f.error_code(), ferr::NotAvailable) << f.error_text();
    return tags;
}

TEST(KeyChecks, WalksFromEveryPlaceOverADamagedEntryGiveWhatTheSoundFileGives) {
    TempDir dir;
    {
        KeyedFile f(tiny_spec());
        ASSERT_TRUE(f.create(dir.path())) << f.error_text();
        add_rows(f, ROWS);
    }
    const auto sound = read_bytes(dir.file("TINY.K1"));
    struct Damage {
        const char* what;
        std::size_t byte;
        std::uint8_t value;
    } damages[] = {
        {"the second entry's key 0 made 100", 48 + NUM_ENTRY + 1, 0x64},
        {"the second entry's key 0 made -128", 48 + NUM_ENTRY + 0, 0x7F},
        {"the fourth entry's key 7 made 1", 48 + 3 * NUM_ENTRY + 1, 0x01},
        {"the third entry's record 1 made 3", 48 + 2 * NUM_ENTRY + 5, 0x03},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        for (std::int16_t from = -5; from <= 14; ++from) {
            for (bool forward : {true, false}) {
                std::vector<std::int32_t> want;
                {
                    write_bytes(dir.file("TINY.K1"), sound);
                    KeyedFile f(tiny_spec());
                    ASSERT_TRUE(f.open(dir.path()));
                    want = walk(f, from, forward);
                }
                auto damaged = sound;
                damaged[d.byte] = d.value;
                write_bytes(dir.file("TINY.K1"), damaged);
                KeyedFile f(tiny_spec());
                f.set_full_check_limit(0);
                int told = 0;
                f.on_key_repair([&](const std::string&) { ++told; });
                ASSERT_TRUE(f.open(dir.path())) << f.error_text();
                EXPECT_EQ(walk(f, from, forward), want) << "from " << from << (forward ? " forward" : " back");
                EXPECT_LE(told, 1);
                if (told == 1) {
                    EXPECT_EQ(read_bytes(dir.file("TINY.K1")), sound);
                }
            }
        }
    }
}

// A file whose key file may lag two records behind: the third add writes it whole. An
// entry damaged out of order, far from the names added, is not carried on.
TEST(KeyChecks, AWholeRewriteOfAKeyFileCarriesNoDamageOn) {
    TempDir dir;
    FileSpec spec = tiny_spec();
    spec.key_lag = 2;
    {
        KeyedFile f(spec);
        ASSERT_TRUE(f.create(dir.path())) << f.error_text();
        add_rows(f, ROWS);
        ASSERT_TRUE(f.rebuild_keys()) << f.error_text();  // the key file holds every record
    }
    auto k1 = read_bytes(dir.file("TINY.K1"));
    k1[48 + 1] = 0x70;  // the first entry's key -3 made -144: still first, no longer its record's
    k1[48 + NUM_ENTRY + 1] = 0x7F;  // the second's 0 made 127: out of order
    write_bytes(dir.file("TINY.K1"), k1);
    KeyedFile f(spec);
    f.set_full_check_limit(0);
    std::vector<std::string> told;
    f.on_key_repair([&](const std::string& what) { told.push_back(what); });
    ASSERT_TRUE(f.open(dir.path())) << f.error_text();
    add_rows(f, {{20, "DELTA", 600, ""}, {21, "DELTA", 700, ""}, {22, "DELTA", 800, ""}});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "TINY.K1: entry 3 is out of order: the key file was damaged and has been rebuilt from TINY.DAT");
    const auto after = read_bytes(dir.file("TINY.K1"));
    ASSERT_EQ(after.size(), 48 + 8 * NUM_ENTRY);
    for (std::size_t at = 48 + NUM_ENTRY; at < after.size(); at += NUM_ENTRY)
        EXPECT_LT(std::memcmp(after.data() + at - NUM_ENTRY, after.data() + at, NUM_ENTRY), 0) << at;
    std::vector<std::int32_t> tags;
    for (const Row& r : pass(f, K_NUM, true)) tags.push_back(r.tag);
    EXPECT_EQ(tags, (std::vector<std::int32_t>{200, 400, 100, 500, 300, 600, 700, 800}));
}

}  // namespace
}  // namespace rs

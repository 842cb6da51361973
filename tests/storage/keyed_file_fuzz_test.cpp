// Damaged files of every kind (truncated, lengthened, zero-length, overwritten with
// garbage) must give a clean error or a rebuild, never a crash, and every read after
// that either succeeds or fails with an error code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <span>

#include "keyed_fixture.h"
#include "storage/keyed_file.h"

namespace rs {
namespace {

using namespace rs::testing;
namespace fs = std::filesystem;

// Rewrites one file in one of six ways chosen by rng. Each draw comes from the caller's generator,
// so the damage depends on the draws made before it. Some choices can leave a file that is still
// valid, such as a cut at its full length, so callers must also accept a successful open.
void damage(const std::string& path, std::mt19937& rng) {
    std::vector<std::uint8_t> b = read_bytes(path);
    // An index from 0 to n - 1. Zero is answered separately because n - 1 would wrap to the
    // largest size_t and give an index far outside the vector.
    auto pick = [&](std::size_t n) { return n == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    auto byte = [&] { return static_cast<std::uint8_t>(rng() & 0xFF); };
    switch (rng() % 6) {
        case 0: b.resize(pick(b.size() + 1)); break;                     // truncated
        case 1: b.clear(); break;                                        // zero length
        case 2: for (int i = 0; i < 1 + static_cast<int>(rng() % 8); ++i) if (!b.empty()) b[pick(b.size())] = byte(); break;
        // Adds 1 to 40 bytes. With records of 26 bytes, 26 more leave the data file a whole number
        // of records, while 27 do not.
        case 3: for (std::size_t i = 0, n = 1 + rng() % 40; i < n; ++i) b.push_back(byte()); break;
        case 4: for (auto& x : b) x = byte(); break;                     // garbage, same size
        case 5: b.assign(rng() % 300, 0); for (auto& x : b) x = byte(); break;
    }
    write_bytes(path, b);
}

// Every read either succeeds with a record that is in the data file as it stands on
// disk (record and memo bytes alike), or fails with a non-zero error code.
class ReadCheck {
public:
    ReadCheck(KeyedFile& f, std::string data_path, int round) : f_(f), path_(std::move(data_path)), round_(round) {}
    void operator()(bool ok, const char* what) {
        if (!ok) {
            EXPECT_NE(f_.error_code(), 0) << "round " << round_ << ": " << what << " failed with no error code";
            return;
        }
        // The file is read from disk again for each successful read, so the buffer is compared
        // with what is stored now and not with an earlier copy.
        const std::vector<std::uint8_t> bytes = read_bytes(path_);
        const std::size_t size = f_.buffer_size();
        // Steps by whole records, so a partial record at the end is not compared. A match at any
        // position is enough: this proves the bytes exist, not that the right record was returned.
        for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
            if (std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + size), f_.buffer()))
                return;
        }
        ADD_FAILURE() << "round " << round_ << ": " << what << " succeeded with a record that is not in the file";
    }

private:
    KeyedFile& f_;
    std::string path_;
    int round_;
};

// Reads every way the engine offers; only error codes may come out.
void exercise(KeyedFile& f, std::mt19937& rng, ReadCheck& check) {
    // The caps of 1000 and 2000 reads end a pass that would otherwise go round for ever on damaged
    // keys. Stopping below the cap means the last read failed, so that failure must carry an error
    // code.
    for (int k : {K_NUM, K_NAME}) {
        std::size_t n = 0;
        f.set_start(k);
        for (bool ok = f.next(); ok && n < 1000; ok = f.next()) { check(true, "next"); ++n; }
        if (n < 1000) check(false, "next");
        f.set_start(k);
        for (bool ok = f.previous(); ok && n < 2000; ok = f.previous()) { check(true, "previous"); ++n; }
        if (n < 2000) check(false, "previous");
        // set_at() takes its key value from the buffer, so random bytes there, with a random
        // 32-bit position, ask for places no sound record need have.
        for (auto& x : std::span(f.buffer(), f.buffer_size())) x = static_cast<std::uint8_t>(rng() & 0xFF);
        f.set_at(k, static_cast<std::uint32_t>(rng()));
        check(f.next(), "next after set_at");
        f.skip(-1);
        check(f.previous(), "previous after skip");
        check(f.get(k), "get");
    }
    // Positions 0 to 11 reach both sides of the nine records first written: 0 is no record, and 10
    // and 11 lie past the end unless damage lengthened the file.
    check(f.get_at(static_cast<std::uint32_t>(rng() % 12)), "get_at");
    put_row(f.buffer(), {static_cast<std::int16_t>(rng() % 50), "FUZZ", 1, ""});
    (void)f.add();
}

TEST(KeyedFileFuzz, DamagedFilesGiveErrorsOrRebuildsNeverCrashes) {
    TempDir base;
    {
        KeyedFile f(tiny_spec());
        ASSERT_TRUE(f.create(base.path()));
        // NUM runs from -10 to 14 in steps of 3, all different, while NAME has only two values, so
        // one key is unique and the other is full of duplicates.
        for (std::int16_t i = 0; i < 9; ++i)
            add_rows(f, {{static_cast<std::int16_t>(i * 3 - 10), i % 2 ? "ODD" : "EVEN", i, "x"}});
    }
    const char* names[] = {"TINY.DAT", "TINY.K1", "TINY.K2"};
    // The fixed seed repeats the same sequence of draws on each run, so a round number in a
    // failure message can be reproduced.
    std::mt19937 rng(20240601);
    for (int round = 0; round < 150; ++round) {
        TempDir dir;
        for (const char* n : names) fs::copy_file(base.file(n), dir.file(n));
        const int hits = 1 + static_cast<int>(rng() % 2);
        for (int h = 0; h < hits; ++h) damage(dir.file(names[rng() % 3]), rng);
        KeyedFile f(tiny_spec());
        // Every third round skips the full check at open, which leaves damaged key entries to be
        // met by the reads.
        if (round % 3 == 0) f.set_full_check_limit(0);
        const bool opened = f.open(dir.path());
        const int code = f.error_code();
        EXPECT_TRUE(opened || code == ferr::RebuildKeys || code == ferr::BadSize) << "round " << round << ": " << f.error_text();
        if (code == ferr::RebuildKeys) {
            const bool rebuilt = f.rebuild_keys();
            // Garbage in the data file can give two records the same NUM, so Duplicate is the one
            // failure a rebuild may report.
            EXPECT_TRUE(rebuilt || f.error_code() == ferr::Duplicate) << "round " << round << ": " << f.error_text();
        }
        ReadCheck check(f, dir.file("TINY.DAT"), round);
        // Runs even when the open or the rebuild failed: each read must then be refused with an
        // error code.
        exercise(f, rng, check);
    }
}

}  // namespace
}  // namespace rs

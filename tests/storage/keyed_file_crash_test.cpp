// Writes interrupted at every step: a hook that throws stands in for a crash. A fresh
// open (with a rebuild when it asks for one) must find every record reported written,
// the interrupted record either whole or absent, and nothing else.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "keyed_fixture.h"
#include "storage/keyed_file.h"
#include "support/flush_watch.h"

namespace rs {
namespace {

using namespace rs::testing;

struct Crash {};

const std::vector<Row> COMMITTED = {
    {5, "BRAVO", 100, "m1"}, {-3, "ALPHA", 200, "m2"}, {12, "BRAVO", 300, "m3"}, {0, "CHARLIE", 400, "m4"},
};

std::vector<Row> sorted(std::vector<Row> rows) {
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.tag < b.tag; });
    return rows;
}

// Opens dir afresh (rebuilding on 46) and returns its rows, checking that both keys
// list exactly the same records, each once.
std::vector<Row> recover(const TempDir& dir, const std::string& label) {
    KeyedFile f(tiny_spec());
    if (!f.open(dir.path())) {
        EXPECT_EQ(f.error_code(), ferr::RebuildKeys) << label << ": " << f.error_text();
        EXPECT_TRUE(f.rebuild_keys()) << label << ": " << f.error_text();
    }
    std::vector<Row> by_num = pass(f, K_NUM, true);
    std::vector<Row> by_name = pass(f, K_NAME, false);
    EXPECT_EQ(by_num.size(), f.records()) << label;
    EXPECT_EQ(sorted(by_num), sorted(by_name)) << label;
    // The file takes further writes and then opens cleanly.
    put_row(f.buffer(), {77, "ZULU", 999, ""});
    EXPECT_TRUE(f.add()) << label << ": " << f.error_text();
    KeyedFile again(tiny_spec());
    EXPECT_TRUE(again.open(dir.path())) << label << ": " << again.error_text();
    return sorted(by_num);
}

struct Operation {
    const char* name;
    std::function<bool(KeyedFile&)> run;  // the write that gets interrupted
    std::vector<Row> before, after;       // the file's rows without / with that write
};

TEST(KeyedFileCrash, AWriteInterruptedAtEveryStepLosesNothingReported) {
    const Row added{33, "DELTA", 900, "mx"};
    const Row changed{-50, "AAA", 301, "chg"};
    std::vector<Row> with_add = COMMITTED;
    with_add.push_back(added);
    std::vector<Row> with_change = COMMITTED;
    with_change[2] = changed;
    const Operation ops[] = {
        {"add", [&](KeyedFile& f) { put_row(f.buffer(), added); return f.add(); }, COMMITTED, with_add},
        {"change", [&](KeyedFile& f) {
             if (!f.get_at(3)) return false;
             put_row(f.buffer(), changed);
             return f.change();
         }, COMMITTED, with_change},
    };
    for (const Operation& op : ops) {
        std::set<WriteStep> interrupted_at;
        for (int n = 1;; ++n) {
            TempDir dir;
            std::optional<WriteStep> crashed;
            {
                KeyedFile f(tiny_spec());
                ASSERT_TRUE(f.create(dir.path()));
                add_rows(f, COMMITTED);
                int calls = 0;
                f.set_write_hook([&](WriteStep s) {
                    if (++calls == n) {
                        crashed = s;
                        throw Crash{};
                    }
                });
                try {
                    EXPECT_TRUE(op.run(f)) << op.name << ": " << f.error_text();
                } catch (const Crash&) {
                }
            }  // the interrupted object is destroyed here
            const std::string label = std::string(op.name) + " interrupted at call " + std::to_string(n);
            std::vector<Row> rows = recover(dir, label);
            rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Row& r) { return r.tag == 999; }),
                       rows.end());
            // Once the record is written the rebuild finds it; before that, the old state
            // for an add, while a change's marker already holds the record it writes.
            const bool written = !crashed || *crashed != WriteStep::MarkDirty || op.name == std::string("change");
            EXPECT_EQ(rows, sorted(written ? op.after : op.before)) << label;
            if (!crashed) break;
            interrupted_at.insert(*crashed);
        }
        EXPECT_EQ(interrupted_at.size(), 6u) << op.name << " passes every write step";
    }
}

// The disk fills up halfway through a record: a file size limit stands in for it.
TEST(KeyedFileCrash, AnAddThatFailsHalfwayLeavesNoPartOfItsRecord) {
    TempDir dir;
    {
        KeyedFile f(tiny_spec());
        ASSERT_TRUE(f.create(dir.path()));
        add_rows(f, COMMITTED);
        const auto data_size = std::filesystem::file_size(dir.file("TINY.DAT"));
        struct rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit tight = old;
        tight.rlim_cur = data_size + 10;
        auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
        put_row(f.buffer(), {33, "DELTA", 900, "mx"});
        const bool added = f.add();
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, old_handler);
        EXPECT_FALSE(added);
        EXPECT_EQ(f.error_code(), ferr::WriteFailed);
        EXPECT_EQ(std::filesystem::file_size(dir.file("TINY.DAT")), data_size);
    }
    EXPECT_EQ(recover(dir, "add past the size limit"), sorted(COMMITTED));
}

// The data file's flush fails after the record went out (a failing disk): the write is
// reported failed and nothing of it is taken as done: no key file holds the record, the
// handle counts no new record, and the marker stays for the next open, which finds the
// record whole or not at all.
TEST(KeyedFileCrash, AWriteWhoseRecordCannotBeFlushedIsReportedFailed) {
    const Row added{33, "DELTA", 900, "mx"};
    const Row changed{-50, "AAA", 301, "chg"};
    std::vector<Row> with_add = COMMITTED;
    with_add.push_back(added);
    std::vector<Row> with_change = COMMITTED;
    with_change[2] = changed;
    const Operation ops[] = {
        {"add", [&](KeyedFile& f) { put_row(f.buffer(), added); return f.add(); }, COMMITTED, with_add},
        {"change", [&](KeyedFile& f) {
             if (!f.get_at(3)) return false;
             put_row(f.buffer(), changed);
             return f.change();
         }, COMMITTED, with_change},
    };
    for (const Operation& op : ops) {
        SCOPED_TRACE(op.name);
        TempDir dir;
        KeyedFile f(tiny_spec());
        ASSERT_TRUE(f.create(dir.path()));
        add_rows(f, COMMITTED);
        const std::string dat = std::filesystem::canonical(dir.file("TINY.DAT")).string();
        const auto k1 = read_bytes(dir.file("TINY.K1")), k2 = read_bytes(dir.file("TINY.K2"));
        int flushes = 0;
        bool done = true;
        {
            FlushWatch watch([&](const FlushCall& c) {
                if ((c.op == "fsync" || c.op == "fdatasync") && c.path == dat) {
                    ++flushes;
                    return EIO;
                }
                return 0;
            });
            done = op.run(f);
        }
        EXPECT_EQ(flushes, 1);
        EXPECT_FALSE(done) << "reported written";
        EXPECT_EQ(f.error_code(), ferr::WriteFailed);
        EXPECT_NE(f.error_text().find(std::strerror(EIO)), std::string::npos) << f.error_text();
        EXPECT_EQ(f.records(), COMMITTED.size());
        EXPECT_EQ(read_bytes(dir.file("TINY.K1")), k1);
        EXPECT_EQ(read_bytes(dir.file("TINY.K2")), k2);
        EXPECT_TRUE(std::filesystem::exists(dir.file("TINY.DIRTY")));
        f.close();
        std::vector<Row> rows = recover(dir, op.name);
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Row& r) { return r.tag == 999; }), rows.end());
        EXPECT_TRUE(rows == sorted(op.before) || rows == sorted(op.after));
    }
}

// The committed rows, then 9 bytes of an add cut short and the write's marker, as a
// machine that stopped in the add leaves them; the size of the whole records.
std::size_t plant_torn_add(const TempDir& dir) {
    {
        KeyedFile f(tiny_spec());
        EXPECT_TRUE(f.create(dir.path()));
        add_rows(f, COMMITTED);
    }
    std::vector<std::uint8_t> data = read_bytes(dir.file("TINY.DAT"));
    const std::size_t whole = data.size();
    data.insert(data.end(), 9, 'x');
    write_bytes(dir.file("TINY.DAT"), data);
    write_bytes(dir.file("TINY.DIRTY"), {'x'});
    return whole;
}

// The machine stops with part of an added record on the disk: the write's marker is
// there, so the partial record is known to be an add that was never reported done.
TEST(KeyedFileCrash, APartialRecordLeftByAnInterruptedAddIsCutOffOnOpen) {
    TempDir dir;
    const std::size_t whole = plant_torn_add(dir);
    EXPECT_EQ(recover(dir, "torn add"), sorted(COMMITTED));
    EXPECT_EQ(std::filesystem::file_size(dir.file("TINY.DAT")), whole + REC + MEMO)
        << "the partial record is gone; the recovery's own add follows the last whole one";

    // Without the marker nothing says where the bytes came from: the file is refused.
    std::vector<std::uint8_t> again = read_bytes(dir.file("TINY.DAT"));
    again.push_back('x');
    write_bytes(dir.file("TINY.DAT"), again);
    KeyedFile f(tiny_spec());
    EXPECT_FALSE(f.open(dir.path()));
    EXPECT_EQ(f.error_code(), ferr::BadSize);
}

// The cut of a partial record is flushed before the rebuild removes the marker: a power
// cut after that must not bring back the partial record without the marker that says
// what it is (the file would never open again). A cut that cannot be flushed is
// reported, and the marker stays for the next open.
TEST(KeyedFileCrash, ThePartialRecordCutOffOnOpenIsOnDiskBeforeTheMarkerGoes) {
    for (const bool flush_fails : {false, true}) {
        SCOPED_TRACE(flush_fails ? "the flush fails" : "the flush succeeds");
        TempDir dir;
        const std::size_t whole = plant_torn_add(dir);
        const std::string dat = std::filesystem::canonical(dir.file("TINY.DAT")).string();
        const std::string marker = std::filesystem::canonical(dir.file("TINY.DIRTY")).string();
        // What is on disk for certain: the data file's size as last flushed.
        std::uint64_t flushed_size = std::filesystem::file_size(dat);
        std::vector<std::uint64_t> flushed_at_unlink;
        KeyedFile f(tiny_spec());
        {
            FlushWatch watch([&](const FlushCall& c) {
                const bool flush = c.op == "fsync" || c.op == "fdatasync";
                if (flush && c.path == dat) {
                    if (flush_fails) return EIO;
                    flushed_size = std::filesystem::file_size(dat);
                }
                if (c.op == "unlink" && c.path == marker) flushed_at_unlink.push_back(flushed_size);
                return 0;
            });
            if (!f.open(dir.path()) && f.error_code() == ferr::RebuildKeys) (void)f.rebuild_keys();
        }
        if (flush_fails) {
            EXPECT_FALSE(f.is_open());
            EXPECT_EQ(f.error_code(), ferr::WriteFailed) << f.error_text();
            EXPECT_TRUE(flushed_at_unlink.empty());
            EXPECT_TRUE(std::filesystem::exists(marker));
            f.close();
            EXPECT_EQ(recover(dir, "after a failed flush"), sorted(COMMITTED));
        } else {
            ASSERT_TRUE(f.is_open()) << f.error_text();
            EXPECT_EQ(flushed_at_unlink, std::vector<std::uint64_t>{whole});
            EXPECT_FALSE(std::filesystem::exists(marker));
        }
    }
}

// A change cut short by the machine, part of its record written over the old one: the
// marker holds the whole new record and the next open writes it again. A marker cut
// short itself (the data file not touched yet) leaves the old record.
TEST(KeyedFileCrash, AChangeCutShortIsWrittenWholeAtTheNextOpen) {
    const Row changed{-50, "AAA", 301, "chg"};
    std::vector<Row> with_change = COMMITTED;
    with_change[2] = changed;
    struct Case {
        const char* what;
        bool marker_whole;
        std::vector<Row> found;
    };
    for (const Case& c : {Case{"record torn", true, with_change}, Case{"marker torn", false, COMMITTED}}) {
        TempDir dir;
        std::vector<std::uint8_t> old_data;
        {
            KeyedFile f(tiny_spec());
            ASSERT_TRUE(f.create(dir.path()));
            add_rows(f, COMMITTED);
            old_data = read_bytes(dir.file("TINY.DAT"));
            f.set_write_hook([&](WriteStep s) {
                if (s == WriteStep::DataFlushed) throw Crash{};
            });
            ASSERT_TRUE(f.get_at(3));
            put_row(f.buffer(), changed);
            EXPECT_THROW(f.change(), Crash);
        }
        // The record's second half is the old one again, as a write cut at a page leaves it.
        std::vector<std::uint8_t> data = read_bytes(dir.file("TINY.DAT"));
        const std::size_t rec = REC + MEMO;
        ASSERT_NE(data, old_data);
        std::copy(old_data.begin() + 2 * rec + rec / 2, old_data.begin() + 3 * rec, data.begin() + 2 * rec + rec / 2);
        if (!c.marker_whole) {
            data = old_data;  // nothing reached the data file
            std::vector<std::uint8_t> marker = read_bytes(dir.file("TINY.DIRTY"));
            ASSERT_GT(marker.size(), 5u);
            marker.erase(marker.end() - 5, marker.end());  // its record cut short
            write_bytes(dir.file("TINY.DIRTY"), marker);
        }
        write_bytes(dir.file("TINY.DAT"), data);
        EXPECT_EQ(recover(dir, c.what), sorted(c.found)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir.file("TINY.DIRTY"))) << c.what;
    }
}

TEST(KeyedFileCrash, ARebuildInterruptedIsRebuiltAgain) {
    // A missing key file is the only one rebuilt (written, then renamed); after an
    // interrupted write both are.
    struct Case {
        const char* damage;
        int calls;
    };
    for (const Case c : {Case{"K1 missing", 2}, Case{"dirty marker", 4}}) {
        for (int n = 1; n <= c.calls + 1; ++n) {
            TempDir dir;
            {
                KeyedFile f(tiny_spec());
                ASSERT_TRUE(f.create(dir.path()));
                add_rows(f, COMMITTED);
            }
            if (c.calls == 2)
                std::filesystem::remove(dir.file("TINY.K1"));
            else
                write_bytes(dir.file("TINY.DIRTY"), {'x'});
            {
                KeyedFile f(tiny_spec());
                EXPECT_FALSE(f.open(dir.path()));
                int calls = 0;
                f.set_write_hook([&](WriteStep) {
                    if (++calls == n) throw Crash{};
                });
                if (n <= c.calls)
                    EXPECT_THROW(f.rebuild_keys(), Crash) << c.damage << ", call " << n;
                else
                    EXPECT_TRUE(f.rebuild_keys()) << c.damage << ": the rebuild writes " << c.calls << " times";
                EXPECT_EQ(calls, std::min(n, c.calls)) << c.damage;
            }
            EXPECT_EQ(recover(dir, std::string(c.damage) + ", rebuild interrupted at call " + std::to_string(n)).size(),
                      COMMITTED.size())
                << n;
        }
    }
}

}  // namespace
}  // namespace rs

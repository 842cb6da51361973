// Writes interrupted at every step: a hook that throws stands in for a crash. A fresh
// open (with a rebuild when it asks for one) must find every record reported written,
// the interrupted record either whole or absent, and nothing else.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <stdlib.h>

#include <csignal>
#include <cstring>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <stdexcept>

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

namespace rs {
namespace {

using namespace rs::testing;

// A list of a few thousand names, as the mailing list is kept: 124-byte records with a
// unique 7-byte key at their end and check values. Its key file spans 17 blocks of
// 4 KiB, so that an entry put in or taken out moves entries across several of them.
constexpr std::uint32_t LIST_REC = 124;
constexpr int LIST_NAMES = 6000;

FileSpec list_spec(std::uint32_t key_lag = 0) {
    FileSpec s;
    s.name = "LIST";
    s.record_size = LIST_REC;
    s.keys.push_back({"LIS:KEY1", {{117, 7, SegType::String}}, true});
    s.record_checks = true;
    s.key_lag = key_lag;
    return s;
}

// The key K and six digits (even ones for the names on file: record p has 2 (p - 1)).
std::string list_key(int key) { return "K" + std::to_string(1000000 + key).substr(1); }

// A record of that key, the address a tag of the version written.
std::vector<std::uint8_t> list_record(int key, const std::string& address) {
    std::vector<std::uint8_t> r(LIST_REC, ' ');
    const std::string k = list_key(key);
    std::memcpy(r.data(), k.data(), k.size());
    std::memcpy(r.data() + 41, address.data(), std::min<std::size_t>(address.size(), 25));
    std::memcpy(r.data() + 117, k.data(), 7);
    return r;
}

// Key -> address of every record, read in key order (each record checked as it is read).
std::map<std::string, std::string> list_contents(KeyedFile& f) {
    std::map<std::string, std::string> out;
    f.set_start(0);
    std::string last;
    while (f.next()) {
        const std::string k(reinterpret_cast<const char*>(f.buffer()) + 117, 7);
        EXPECT_LT(last, k) << "key order";
        last = k;
        std::string a(reinterpret_cast<const char*>(f.buffer()) + 41, 25);
        a.erase(a.find_last_not_of(' ') + 1);
        out[k] = a;
    }
    EXPECT_EQ(f.error_code(), ferr::NotAvailable) << f.error_text();
    return out;
}

// A directory in memory where there is one: every interrupted write is followed by a
// rebuild, and each flushes its files.
class ScratchDir {
public:
    ScratchDir() {
        const std::filesystem::path root = std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (root / "revscout-list-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct ListOp {
    const char* what;
    std::uint32_t at;  // the record changed; 0 for an add
    std::vector<std::uint8_t> record;
    int steps;  // write steps at least: 4 for the record, one for each block of entries moved
};

std::vector<ListOp> list_ops() {
    return {
        {"an add in the middle of the keys", 0, list_record(6001, "new"), 12},
        {"an add after every key", 0, list_record(999999, "new"), 6},
        {"a change to a key far later", 10, list_record(11001, "moved"), 16},
        {"a change to a key far earlier", 5000, list_record(1, "moved"), 16},
        {"a change of the address only", 3000, list_record(2 * 2999, "v2"), 4},
    };
}

// How the key file meets the write: changed in place (no lag allowed); left as it is,
// the new entry taken from the data file at open (a lag of 8 allowed, the key file
// one record behind); written whole (a lag of 1 allowed, the key file one behind).
enum class KeyWrite { InPlace, Behind, Whole };

class LongListCrash : public ::testing::TestWithParam<std::tuple<int, KeyWrite>> {};

TEST_P(LongListCrash, AnAddOrChangeInterruptedAtEveryStepLeavesTheOldEntryOrTheNew) {
    const ListOp op = list_ops()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const KeyWrite mode = std::get<1>(GetParam());
    const std::uint32_t lag = mode == KeyWrite::InPlace ? 0 : mode == KeyWrite::Behind ? 8 : 1;
    ScratchDir base;
    {
        std::vector<std::uint8_t> data;
        for (int i = 0; i < LIST_NAMES; ++i) {
            const std::vector<std::uint8_t> r = list_record(2 * i, "v1");
            data.insert(data.end(), r.begin(), r.end());
        }
        write_bytes(base.file("LIST.DAT"), data);
        KeyedFile f(list_spec());
        ASSERT_FALSE(f.open(base.path()));  // no key file yet; the check values are made
        ASSERT_EQ(f.error_code(), ferr::RebuildKeys) << f.error_text();
        ASSERT_TRUE(f.rebuild_keys()) << f.error_text();
        ASSERT_GT(std::filesystem::file_size(base.file("LIST.K1")), 16u * 4096);
    }
    if (mode != KeyWrite::InPlace) {
        // One name added that the key file does not hold yet.
        KeyedFile f(list_spec(8));
        ASSERT_TRUE(f.open(base.path())) << f.error_text();
        const std::vector<std::uint8_t> r = list_record(3333, "late");
        std::memcpy(f.buffer(), r.data(), LIST_REC);
        const auto size = std::filesystem::file_size(base.file("LIST.K1"));
        ASSERT_TRUE(f.add()) << f.error_text();
        ASSERT_EQ(std::filesystem::file_size(base.file("LIST.K1")), size) << "the key file is left as it is";
    }
    KeyedFile probe(list_spec(lag));
    ASSERT_TRUE(probe.open(base.path())) << probe.error_text();
    const std::map<std::string, std::string> before = list_contents(probe);
    probe.close();
    ASSERT_EQ(before.size(), std::size_t{LIST_NAMES} + (mode == KeyWrite::InPlace ? 0 : 1));

    std::map<std::string, std::string> after = before;
    if (op.at != 0) after.erase(list_key(2 * (static_cast<int>(op.at) - 1)));
    std::string address(reinterpret_cast<const char*>(op.record.data()) + 41, 25);
    address.erase(address.find_last_not_of(' ') + 1);
    after[std::string(reinterpret_cast<const char*>(op.record.data()) + 117, 7)] = address;
    std::set<WriteStep> steps;
    int calls_seen = 0;
    for (int n = 1;; ++n) {
        const std::string label = std::string(op.what) + ", interrupted at call " + std::to_string(n);
        ScratchDir dir;
        for (const char* file : {"LIST.DAT", "LIST.K1", "LIST.CHK"})
            std::filesystem::copy_file(base.file(file), dir.file(file));
        bool crashed = false;
        {
            KeyedFile f(list_spec(lag));
            ASSERT_TRUE(f.open(dir.path())) << label << ": " << f.error_text();
            int calls = 0;
            f.set_write_hook([&](WriteStep s) {
                if (++calls == n) {
                    crashed = true;
                    steps.insert(s);
                    throw Crash{};
                }
            });
            try {
                bool done = false;
                if (op.at != 0) {
                    ASSERT_TRUE(f.get_at(op.at)) << f.error_text();
                    std::memcpy(f.buffer(), op.record.data(), LIST_REC);
                    done = f.change();
                } else {
                    std::memcpy(f.buffer(), op.record.data(), LIST_REC);
                    done = f.add();
                }
                EXPECT_TRUE(done) << label << ": " << f.error_text();
            } catch (const Crash&) {
            }
            calls_seen = calls;
        }
        KeyedFile f(list_spec(lag));
        if (!f.open(dir.path())) {
            ASSERT_EQ(f.error_code(), ferr::RebuildKeys) << label << ": " << f.error_text();
            ASSERT_TRUE(f.rebuild_keys()) << label << ": " << f.error_text();
        }
        const std::map<std::string, std::string> found = list_contents(f);
        EXPECT_TRUE(found == before || found == after) << label << ": " << found.size() << " names";
        EXPECT_EQ(found.size(), f.records()) << label;
        if (!crashed) {
            EXPECT_EQ(found, after) << label;
            break;
        }
        // The file takes the next write and opens cleanly after it.
        const std::vector<std::uint8_t> next = list_record(7777, "next");
        std::memcpy(f.buffer(), next.data(), LIST_REC);
        EXPECT_TRUE(f.add()) << label << ": " << f.error_text();
        KeyedFile again(list_spec(lag));
        EXPECT_TRUE(again.open(dir.path())) << label << ": " << again.error_text();
    }
    const bool key_written = op.steps > 4 && !(mode == KeyWrite::Behind && op.at == 0);
    if (mode == KeyWrite::InPlace) {
        EXPECT_GE(calls_seen, op.steps) << op.what;
    }
    EXPECT_EQ(steps.count(WriteStep::KeyWritten) + steps.count(WriteStep::KeyRenamed), key_written ? 2u : 0u)
        << op.what << ": the key file is interrupted while it is written and after";
}

INSTANTIATE_TEST_SUITE_P(EachWrite, LongListCrash,
                         ::testing::Combine(::testing::Range(0, 5),
                                            ::testing::Values(KeyWrite::InPlace, KeyWrite::Behind, KeyWrite::Whole)),
                         [](const ::testing::TestParamInfo<std::tuple<int, KeyWrite>>& param) {
                             const KeyWrite m = std::get<1>(param.param);
                             return "write" + std::to_string(std::get<0>(param.param)) +
                                    (m == KeyWrite::InPlace ? "_InPlace" : m == KeyWrite::Behind ? "_Behind" : "_Whole");
                         });

}  // namespace
}  // namespace rs

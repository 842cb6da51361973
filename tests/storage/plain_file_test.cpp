// PlainFile: reading from the first record, rewriting in place, appending, errors.
#include "storage/plain_file.h"

#include <gtest/gtest.h>

#include "keyed_fixture.h"
#include "support/flush_watch.h"

namespace rs {
namespace {

using rs::testing::read_bytes;
using rs::testing::TempDir;
using rs::testing::write_bytes;

// These tests drive PlainFile over real files in a temporary directory and compare the raw bytes
// on disk, so a result counts only once it has reached the file. The two helpers here move one
// record between a string and the file's own buffer, which next() fills and which rewrite() and
// append() write out. Apart from the error test, records are three bytes long, so offsets are easy
// to follow. The last test puts a FlushWatch around a single append to make the disk fail.
std::string text(const PlainFile& f) { return std::string(reinterpret_cast<const char*>(f.buffer()), f.record_size()); }
// Copies record_size() bytes whatever the string's length, so `s` must hold at least one whole
// record.
void set(PlainFile& f, const std::string& s) { std::memcpy(f.buffer(), s.data(), f.record_size()); }

TEST(PlainFile, ReadsRewritesAndAppends) {
    TempDir dir;
    const std::string path = dir.file("HISTORY.DAT");
    write_bytes(path, {'a', 'a', 'a', 'b', 'b', 'b'});
    PlainFile f(path, 3);
    ASSERT_TRUE(f.open()) << f.error_text();
    // first() only sets the position; the record itself arrives with the next() that follows.
    ASSERT_TRUE(f.first());
    ASSERT_TRUE(f.next());
    EXPECT_EQ(text(f), "aaa");
    ASSERT_TRUE(f.next());
    EXPECT_EQ(text(f), "bbb");
    EXPECT_FALSE(f.next());
    EXPECT_EQ(f.error_code(), ferr::NotAvailable);
    EXPECT_EQ(text(f), "bbb");

    set(f, "BBB");
    // The next() that ran off the end left "bbb" as the current record, so this replaces bytes 3
    // to 5 and adds nothing.
    ASSERT_TRUE(f.rewrite()) << f.error_text();
    set(f, "ccc");
    ASSERT_TRUE(f.append()) << f.error_text();
    f.close();
    EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{'a', 'a', 'a', 'B', 'B', 'B', 'c', 'c', 'c'}));

    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.first());
    ASSERT_TRUE(f.next());
    set(f, "AAA");
    ASSERT_TRUE(f.rewrite());
    // Read while the file is still open: a rewrite must not wait for close() to reach the file.
    EXPECT_EQ(read_bytes(path)[0], 'A');
}

TEST(PlainFile, AnAppendReplacesATornLastRecord) {
    TempDir dir;
    const std::string path = dir.file("HISTORY.DAT");
    write_bytes(path, {'a', 'a', 'a', 'x'});  // an append cut short after one byte
    PlainFile f(path, 3);
    ASSERT_TRUE(f.open());
    // Four bytes at three to a record make one whole record; the odd byte is not counted.
    EXPECT_EQ(f.records(), 1u);
    ASSERT_TRUE(f.first());
    ASSERT_TRUE(f.next());
    EXPECT_FALSE(f.next()) << "the partial record is not read";
    set(f, "bbb");
    ASSERT_TRUE(f.append());
    // The new record starts at byte 3, over the 'x'. Written at the file's end, byte 4, it would
    // leave every later record out of step.
    EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{'a', 'a', 'a', 'b', 'b', 'b'}));
}

TEST(PlainFile, CuttingAPartialTailKeepsEveryWholeRecord) {
    TempDir dir;
    const std::string path = dir.file("HISTORY.DAT");
    PlainFile f(path, 3);
    write_bytes(path, {'a', 'a', 'a', 'b', 'b', 'b', 'x', 'y'});  // an append cut short
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.cut_partial_tail()) << f.error_text();
    // Eight bytes hold two whole records, so the cut falls at byte 6.
    EXPECT_EQ(read_bytes(path), (std::vector<std::uint8_t>{'a', 'a', 'a', 'b', 'b', 'b'}));
    ASSERT_TRUE(f.cut_partial_tail()) << "a file of whole records is left as it is";
    EXPECT_EQ(read_bytes(path).size(), 6u);
    f.close();
    write_bytes(path, {'x'});
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.cut_partial_tail());
    EXPECT_TRUE(read_bytes(path).empty()) << "a first record cut short leaves an empty file";
}

TEST(PlainFile, Errors) {
    TempDir dir;
    PlainFile missing(dir.file("RECNUM.DAT"), 4);
    EXPECT_FALSE(missing.open());
    EXPECT_EQ(missing.error_code(), ferr::NoFile);
    EXPECT_EQ(missing.error_text(), "File not found");
    EXPECT_FALSE(missing.next());
    // The failed open leaves the file closed, and the later call's own code takes the place of
    // NoFile.
    EXPECT_EQ(missing.error_code(), ferr::NotOpen);

    ASSERT_TRUE(missing.create());
    // No open() comes between: create() leaves the file open and empty.
    EXPECT_EQ(missing.records(), 0u);
    EXPECT_FALSE(missing.rewrite()) << "nothing has been read";
    EXPECT_EQ(missing.error_code(), ferr::NotFound);
    ASSERT_TRUE(missing.first());
    EXPECT_FALSE(missing.next());
    // Copied with an explicit length, since the record contains zero bytes that would end a C
    // string.
    std::memcpy(missing.buffer(), "\x07\0\0\0", 4);
    ASSERT_TRUE(missing.append());
    ASSERT_TRUE(missing.rewrite()) << "the appended record is the current one";
    // Still one record of four bytes: the rewrite went over the appended record, not after it.
    EXPECT_EQ(read_bytes(dir.file("RECNUM.DAT")).size(), 4u);
}

// A full disk, met while the record is written (the disk takes what fits) or when it is
// flushed: the append fails and the file holds exactly what it held before.
TEST(PlainFile, AnAppendThatFailsLeavesTheFileAsItWas) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> before;
        bool at_write;  // else at the flush
    } cases[] = {
        {"full at the write", {'a', 'a', 'a', 'b', 'b', 'b'}, true},
        {"full at the flush", {'a', 'a', 'a', 'b', 'b', 'b'}, false},
        {"full at the write after a partial record", {'a', 'a', 'a', 'b'}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("HISTORY.DAT");
        write_bytes(path, c.before);
        PlainFile f(path, 3);
        ASSERT_TRUE(f.open()) << f.error_text();
        set(f, "ccc");
        // Starts as true so that only an append that really reports failure can satisfy the check
        // below.
        bool appended = true;
        {
            // The first flush of the file fails (a write-back that finds the disk full);
            // or its writes do, until the file is cut back (which frees the space).
            int flushes = 0;
            bool cut = false;
            // The watch lives only for the append, so preparing the file and reading it back are
            // not disturbed.
            testing::FlushWatch full(
                testing::FlushWatch::Judge([&](const testing::FlushCall& call) {
                    if (call.op == "ftruncate" && call.path == path) cut = true;
                    // The count goes up only for an fsync of this file in the flush case, as the
                    // earlier conditions are tested first. The second such fsync succeeds, which
                    // leaves the append free to flush its repair.
                    return !c.at_write && call.op == "fsync" && call.path == path && flushes++ == 0 ? ENOSPC : 0;
                }),
                testing::FlushWatch::Judge([&](const testing::FlushCall& call) {
                    // Writes work again after the cut because cutting may not be enough. With
                    // "aaab" before, a torn append goes over the 'b' at byte 3, and that byte has
                    // to be written back.
                    return c.at_write && !cut && call.path == path ? ENOSPC : 0;
                }));
            appended = f.append();
        }
        EXPECT_FALSE(appended);
        EXPECT_EQ(f.error_code(), ferr::WriteFailed);
        // The first failure is the one reported, even though the calls that restore the file
        // succeed after it.
        EXPECT_EQ(f.error_text(), "Write failed: No space left on device");
        f.close();
        EXPECT_EQ(read_bytes(path), c.before);
    }
}

}  // namespace
}  // namespace rs

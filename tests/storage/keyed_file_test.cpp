// The keyed-file engine over a tiny file: key order, positioning, reads in both
// directions, look-ups, writes and every open error.
#include "storage/keyed_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "keyed_fixture.h"

namespace rs {
namespace {

using namespace rs::testing;
namespace fs = std::filesystem;

// Positions 1..5 in this order. By NUM: -3(2) 0(4) 5(1) 7(5) 12(3). By NAME: ALPHA(2)
// BRAVO(1) BRAVO(3) BRAVO(5) CHARLIE(4).
const std::vector<Row> ROWS = {
    {5, "BRAVO", 100, "m1"}, {-3, "ALPHA", 200, "m2"}, {12, "BRAVO", 300, "m3"},
    {0, "CHARLIE", 400, "m4"}, {7, "BRAVO", 500, "m5"},
};

// Reduces rows to their tags. In ROWS the tag is 100 times the record position, so a list of tags
// shows which records came back and in what order.
std::vector<std::int32_t> tags(const std::vector<Row>& rows) {
    std::vector<std::int32_t> out;
    for (const Row& r : rows) out.push_back(r.tag);
    return out;
}

// Each test starts from the five ROWS written to a directory of its own. The writer is closed at
// the end of SetUp, so a test that calls reopen() works from what reached the disk, not from state
// kept in memory.
class KeyedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyedFile f(tiny_spec());
        ASSERT_TRUE(f.create(dir.path())) << f.error_text();
        add_rows(f, ROWS);
    }
    // Opens the fixture afresh; fails the test when the open fails.
    void reopen() {
        // The assignment destroys the earlier KeyedFile before the new one opens, so nothing it
        // held in memory carries over. A failed ASSERT below returns only from this helper, and
        // the calling test goes on.
        file = std::make_unique<KeyedFile>(tiny_spec());
        ASSERT_TRUE(file->open(dir.path())) << file->error_text();
    }
    std::int32_t tag() const { return get_row(file->buffer()).tag; }

    // Declared before file, and so destroyed after it: the engine is gone before its directory
    // object goes.
    TempDir dir;
    std::unique_ptr<KeyedFile> file;
};

TEST_F(KeyedFileTest, FullPassesFollowKeyOrderBothWaysAfterReopen) {
    reopen();
    EXPECT_EQ(file->records(), 5u);
    // NUM sorts as a signed number: -3 comes before 0, though its bit pattern would be the larger
    // if read as unsigned.
    EXPECT_EQ(tags(pass(*file, K_NUM, true)), (std::vector<std::int32_t>{200, 400, 100, 500, 300}));
    EXPECT_EQ(tags(pass(*file, K_NUM, false)), (std::vector<std::int32_t>{300, 500, 100, 400, 200}));
    // Duplicates in record-position order, both ways.
    EXPECT_EQ(tags(pass(*file, K_NAME, true)), (std::vector<std::int32_t>{200, 100, 300, 500, 400}));
    EXPECT_EQ(tags(pass(*file, K_NAME, false)), (std::vector<std::int32_t>{400, 500, 300, 100, 200}));
    // The memo travels with the record.
    std::vector<Row> rows = pass(*file, K_NUM, true);
    // Whole rows are compared here, memo included: NUM -3 is record 2 and NUM 12 is record 3, the
    // two ends of the NUM order.
    EXPECT_EQ(rows[0], ROWS[1]);
    EXPECT_EQ(rows[4], ROWS[2]);
}

TEST_F(KeyedFileTest, ReadInTheOppositeDirectionReturnsTheNeighbour) {
    reopen();
    file->set_start(K_NAME);
    ASSERT_TRUE(file->next());  // ALPHA
    ASSERT_TRUE(file->next());  // BRAVO 1
    ASSERT_TRUE(file->next());  // BRAVO 3
    // The read point is on BRAVO 3, so turning round gives BRAVO 1 and does not return BRAVO 3 a
    // second time.
    ASSERT_TRUE(file->previous());
    EXPECT_EQ(tag(), 100);
    EXPECT_EQ(file->position(), 1u);
    ASSERT_TRUE(file->previous());
    EXPECT_EQ(tag(), 200);
    EXPECT_TRUE(file->at_start());
    EXPECT_FALSE(file->previous());
    EXPECT_EQ(file->error_code(), ferr::NotAvailable);
    EXPECT_EQ(tag(), 200) << "a failed read leaves the buffer alone";
    // The failed previous() left the read point on ALPHA, so next() gives the second entry and not
    // ALPHA again. Its success also clears the error code and text left by the failure.
    ASSERT_TRUE(file->next());
    EXPECT_EQ(tag(), 100);
    EXPECT_EQ(file->error_code(), ferr::None);
    EXPECT_EQ(file->error_text(), "");
}

TEST_F(KeyedFileTest, EndAndStartTestsLookAhead) {
    reopen();
    file->set_start(K_NUM);
    EXPECT_FALSE(file->at_end());
    EXPECT_FALSE(file->at_start()) << "previous() after set_start reads the last record";
    ASSERT_TRUE(file->next());
    EXPECT_TRUE(file->at_start());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(file->next());
    EXPECT_TRUE(file->at_end());
    EXPECT_FALSE(file->next());
    EXPECT_EQ(file->error_code(), ferr::NotAvailable);
    // Running off the end does not lose the place: records still lie behind the read point, so
    // previous() would succeed and at_start() is false.
    EXPECT_FALSE(file->at_start());
}

TEST_F(KeyedFileTest, SetAtValueAndPosition) {
    reopen();
    // Stands for a read that must fail. The tags in ROWS are all positive, so it cannot be
    // mistaken for a record.
    constexpr std::int32_t FAIL = -1;
    struct Case {
        const char* name;
        // Puts the key value in the record buffer, which is where set_at() takes it from.
        std::function<void(std::uint8_t*)> fill;
        int key;
        long pos;  // -1: set_at(k) without a position
        std::int32_t next_tag, prev_tag;
    };
    auto name_is = [](const char* s) {
        return [s](std::uint8_t* b) { put_row(b, {0, s, 0, ""}); };
    };
    auto num_is = [](std::int16_t n) {
        return [n](std::uint8_t* b) { put_row(b, {n, "", 0, ""}); };
    };
    // Writes the ten NAME bytes directly, after the two bytes of NUM, to make values below and
    // above any name in ROWS.
    auto name_bytes = [](std::uint8_t v) {
        return [v](std::uint8_t* b) { std::memset(b + 2, v, 10); };
    };
    // Expected neighbours on each side of the point. BRAVO alone spans its duplicates: next gives
    // the first, 100, and previous the last, 500. A position narrows it: BRAVO with 2 falls
    // between records 1 and 3, giving 300 and 100; with 3 it names a record, which both directions
    // return; with 0 it lies before all the BRAVOs, giving 100 and 200.
    const Case cases[] = {
        {"equal value: first and last duplicate", name_is("BRAVO"), K_NAME, -1, 100, 500},
        {"between values", name_is("B"), K_NAME, -1, 100, 200},
        {"value and exact position", name_is("BRAVO"), K_NAME, 3, 300, 300},
        {"value and position between duplicates", name_is("BRAVO"), K_NAME, 2, 300, 100},
        {"value and position 0", name_is("BRAVO"), K_NAME, 0, 100, 200},
        {"string low values", name_bytes(0x00), K_NAME, -1, 200, FAIL},
        {"string high values", name_bytes(0xFF), K_NAME, -1, FAIL, 400},
        {"string high values, highest position", name_bytes(0xFF), K_NAME, 0xFFFFFFFF, FAIL, 400},
        {"minimum short", num_is(-32768), K_NUM, -1, 200, FAIL},
        {"maximum short", num_is(32767), K_NUM, -1, FAIL, 300},
        {"number between", num_is(6), K_NUM, -1, 500, 100},
        {"number equal", num_is(5), K_NUM, -1, 100, 100},
        {"number equal, position 0", num_is(5), K_NUM, 0, 100, 400},
        {"negative against positive", num_is(-1), K_NUM, -1, 400, 200},
    };
    for (const Case& c : cases) {
        for (bool forward : {true, false}) {
            // Filled and positioned again for each direction, because a successful read replaces
            // the buffer and moves the read point.
            c.fill(file->buffer());
            if (c.pos < 0) file->set_at(c.key);
            else file->set_at(c.key, static_cast<std::uint32_t>(c.pos));
            const std::int32_t want = forward ? c.next_tag : c.prev_tag;
            // Tested before the read, so the look-ahead has to agree with what the read then does.
            EXPECT_EQ(forward ? file->at_end() : file->at_start(), want == FAIL) << c.name;
            bool ok = forward ? file->next() : file->previous();
            EXPECT_EQ(ok, want != FAIL) << c.name << (forward ? " next" : " previous");
            if (ok) {
                EXPECT_EQ(tag(), want) << c.name << (forward ? " next" : " previous");
            }
        }
    }
}

TEST_F(KeyedFileTest, SkipMovesTheReadPoint) {
    reopen();
    put_row(file->buffer(), {0, "BRAVO", 0, ""});
    file->set_at(K_NAME);
    ASSERT_TRUE(file->next());
    // Moves the point back over the BRAVO just read, so that it lies before record 1 again.
    file->skip(-1);
    ASSERT_TRUE(file->next());
    EXPECT_EQ(tag(), 100) << "skip(-1) reads the record just read again";
    ASSERT_TRUE(file->next());
    EXPECT_EQ(tag(), 300);

    file->set_start(K_NUM);
    // From the start, two entries are passed over, NUM -3 and 0, and the next read gives NUM 5,
    // tag 100.
    file->skip(2);
    ASSERT_TRUE(file->next());
    EXPECT_EQ(tag(), 100);
    // Only two entries remain, so the skip stops at the end instead of failing, and previous()
    // from there reads the last record.
    file->skip(100);
    EXPECT_TRUE(file->at_end());
    ASSERT_TRUE(file->previous());
    EXPECT_EQ(tag(), 300);
}

TEST_F(KeyedFileTest, GetByKeyAndByPosition) {
    reopen();
    put_row(file->buffer(), {0, "BRAVO", 0, ""});
    // Three records are named BRAVO; get() returns the first in key order, which is the one at the
    // lowest position.
    ASSERT_TRUE(file->get(K_NAME));
    EXPECT_EQ(tag(), 100);
    EXPECT_EQ(file->position(), 1u);
    ASSERT_TRUE(file->next());
    EXPECT_EQ(tag(), 300) << "next() continues after the record found";

    put_row(file->buffer(), {12, "", 0, ""});
    ASSERT_TRUE(file->get(K_NUM));
    EXPECT_EQ(tag(), 300);
    // get() by NUM has made NUM the current key: before 12 comes 7, tag 500. In NAME order the
    // record before this one would be tag 100.
    ASSERT_TRUE(file->previous());
    EXPECT_EQ(tag(), 500);

    put_row(file->buffer(), {0, "DELTA", 9, ""});
    // A look-up that finds nothing leaves the searched value in the buffer and the position at 5,
    // the record read last.
    EXPECT_FALSE(file->get(K_NAME));
    EXPECT_EQ(file->error_code(), ferr::NotFound);
    EXPECT_EQ(get_row(file->buffer()).name, "DELTA");
    EXPECT_EQ(file->position(), 5u);

    // Positions count from 1, so position 4 is ROWS[3]. Asking for 6, one past the last record,
    // fails and leaves the position at 4.
    ASSERT_TRUE(file->get_at(4));
    EXPECT_EQ(get_row(file->buffer()), ROWS[3]);
    EXPECT_EQ(file->position(), 4u);
    EXPECT_FALSE(file->get_at(6));
    EXPECT_EQ(file->error_code(), ferr::NotFound);
    EXPECT_EQ(file->position(), 4u);
    EXPECT_FALSE(file->get_at(0));
    EXPECT_EQ(file->error_code(), ferr::NotFound);
    EXPECT_EQ(file->position(), 0u) << "position 0 forgets the record read";

    // Reading by position puts the current key's read point on that record.
    file->set_start(K_NUM);
    // Record 1 has NUM 5, so the next by NUM is 7, tag 500. Had NAME still been the current key,
    // the answer would be 300.
    ASSERT_TRUE(file->get_at(1));
    ASSERT_TRUE(file->next());
    EXPECT_EQ(tag(), 500);
}

TEST_F(KeyedFileTest, DuplicateAddLeavesEveryFileUnchanged) {
    reopen();
    // All three files are copied before the attempt, so that a partial write to any one of them
    // shows.
    const auto dat = read_bytes(dir.file("TINY.DAT"));
    const auto k1 = read_bytes(dir.file("TINY.K1"));
    const auto k2 = read_bytes(dir.file("TINY.K2"));
    // Only NUM clashes, as 7 belongs to record 5; the name is new. The refusal must come without
    // an entry being left in the NAME key file.
    put_row(file->buffer(), {7, "ZULU", 9, ""});
    EXPECT_FALSE(file->add());
    EXPECT_EQ(file->error_code(), ferr::Duplicate);
    EXPECT_EQ(file->error_text(), "Creates duplicate key");
    EXPECT_EQ(file->records(), 5u);
    EXPECT_EQ(read_bytes(dir.file("TINY.DAT")), dat);
    EXPECT_EQ(read_bytes(dir.file("TINY.K1")), k1);
    EXPECT_EQ(read_bytes(dir.file("TINY.K2")), k2);
    // A marker left here would make the next open ask for a rebuild although nothing had changed.
    EXPECT_FALSE(fs::exists(dir.file("TINY.DIRTY")));
}

TEST_F(KeyedFileTest, AddAndChangeSurviveReopen) {
    reopen();
    // Gets position 6, after the five records. The name repeats ALPHA, so by NAME it must follow
    // record 2.
    put_row(file->buffer(), {-7, "ALPHA", 600, "m6"});
    ASSERT_TRUE(file->add()) << file->error_text();
    EXPECT_EQ(file->position(), 6u);

    put_row(file->buffer(), {12, "", 0, ""});
    // change() writes to the record read last, so record 3 is read first and only then are its new
    // values put in the buffer. The new values move it in both keys: NUM 12 to 1, and BRAVO to
    // AARDVARK.
    ASSERT_TRUE(file->get(K_NUM));
    put_row(file->buffer(), {1, "AARDVARK", 301, "new"});
    ASSERT_TRUE(file->change()) << file->error_text();

    // A change onto another record's unique key fails and changes nothing.
    put_row(file->buffer(), {0, "", 0, ""});
    ASSERT_TRUE(file->get(K_NUM));
    // NUM 5 belongs to record 1, while the record read is number 4.
    put_row(file->buffer(), {5, "CHARLIE", 401, ""});
    EXPECT_FALSE(file->change());
    EXPECT_EQ(file->error_code(), ferr::Duplicate);
    // Keeping its own unique value is no duplicate.
    put_row(file->buffer(), {0, "CHARLIE", 402, "m4"});
    // No new get() is needed: the refused change left record 4 as the record to be changed.
    ASSERT_TRUE(file->change()) << file->error_text();

    reopen();
    EXPECT_EQ(file->records(), 6u);
    // NUM now runs -7, -3, 0, 1, 5, 7. The old value 12 is gone, which shows that the change
    // removed the former entry as well as adding the new one.
    EXPECT_EQ(tags(pass(*file, K_NUM, true)), (std::vector<std::int32_t>{600, 200, 402, 301, 100, 500}));
    EXPECT_EQ(tags(pass(*file, K_NAME, true)), (std::vector<std::int32_t>{301, 200, 600, 100, 500, 402}));
    // New key values move a record in the key order only; it keeps its position in the data file.
    ASSERT_TRUE(file->get_at(3));
    EXPECT_EQ(get_row(file->buffer()), (Row{1, "AARDVARK", 301, "new"}));
}

TEST_F(KeyedFileTest, ChangeNeedsARecordRead) {
    reopen();
    // The open has read no record, so there is nothing to change. The call must fail and must not
    // add the row instead.
    put_row(file->buffer(), {99, "X", 0, ""});
    EXPECT_FALSE(file->change());
    EXPECT_EQ(file->error_code(), ferr::NotFound);
    EXPECT_EQ(file->records(), 5u);
}

TEST_F(KeyedFileTest, MissingAndMisshapenDataFiles) {
    TempDir empty;
    KeyedFile f(tiny_spec());
    EXPECT_FALSE(f.open(empty.path()));
    EXPECT_EQ(f.error_code(), ferr::NoFile);
    EXPECT_EQ(f.error_text(), "File not found");
    EXPECT_FALSE(f.is_open());

    auto dat = read_bytes(dir.file("TINY.DAT"));
    // Five records of 26 bytes make 130; one more byte makes 131, which is no whole number of
    // records.
    dat.push_back(0);
    write_bytes(dir.file("TINY.DAT"), dat);
    // The same object is used after its failed open, so a failure must not prevent a later
    // attempt.
    EXPECT_FALSE(f.open(dir.path()));
    EXPECT_EQ(f.error_code(), ferr::BadSize);
    EXPECT_EQ(f.error_text(), "Data file size is not a whole number of records");

    KeyedFile closed(tiny_spec());
    EXPECT_FALSE(closed.next());
    EXPECT_EQ(closed.error_code(), ferr::NotOpen);
}

// Each way a key file can be missing, damaged or stale: the open reports 46, leaves the
// data file open, and rebuild_keys() makes the file whole again.
TEST_F(KeyedFileTest, StaleOrDamagedKeysAskForARebuild) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> damage;
        bool shape_only_catches;  // found without reading every entry
        // The data file decides what a rebuild produces: a record appended without key entries is
        // kept, giving 6, and damage to the keys alone loses none of the 5.
        std::uint32_t records_after;
    };
    // Makes a damage step that reads the named file whole, lets fn alter the bytes and writes them
    // back. It runs only after the writer has been closed.
    auto edit = [](const char* name, std::function<void(std::vector<std::uint8_t>&)> fn) {
        return [name, fn](const TempDir& d) {
            auto b = read_bytes(d.file(name));
            fn(b);
            write_bytes(d.file(name), b);
        };
    };
    const Case cases[] = {
        {"key file missing", [](const TempDir& d) { fs::remove(d.file("TINY.K2")); }, true, 5},
        {"key file empty", edit("TINY.K1", [](auto& b) { b.clear(); }), true, 5},
        {"key file one byte short", edit("TINY.K1", [](auto& b) { b.pop_back(); }), true, 5},
        {"key file one byte long", edit("TINY.K2", [](auto& b) { b.push_back(0); }), true, 5},
        {"bad magic", edit("TINY.K1", [](auto& b) { b[0] ^= 1; }), true, 5},
        {"header damaged", edit("TINY.K2", [](auto& b) { b[17] ^= 1; }), true, 5},
        {"key file of the other key", [](const TempDir& d) {
             fs::copy_file(d.file("TINY.K1"), d.file("TINY.K2"), fs::copy_options::overwrite_existing);
         }, true, 5},
        {"record added behind the keys", edit("TINY.DAT", [](auto& b) {
             // Appends one complete, well-formed record, so the data file still has a valid size
             // and the fault shows only against the keys.
             std::vector<std::uint8_t> rec(REC + MEMO, 0);
             put_row(rec.data(), {42, "ECHO", 700, ""});
             b.insert(b.end(), rec.begin(), rec.end());
         }), true, 6},
        {"dirty marker left", [](const TempDir& d) { write_bytes(d.file("TINY.DIRTY"), {}); }, true, 5},
        {"key entry damaged", edit("TINY.K2", [](auto& b) { b[48 + 3] ^= 0x20; }), false, 5},
        {"record changed behind the keys", edit("TINY.DAT", [](auto& b) { b[0] = 99; }), false, 5},
    };
    for (const Case& c : cases) {
        for (bool shape_only : {false, true}) {
            // Damage that leaves sizes, header and marker in order passes a shape check, so it is
            // tried only with the full check. A changed NUM in record 1 is such a case: 5 becomes
            // 99 while its key entry still says 5.
            if (shape_only && !c.shape_only_catches) continue;
            // A fresh directory for each run, since both the damage and the rebuild alter the
            // files.
            TempDir d;
            {
                KeyedFile f(tiny_spec());
                ASSERT_TRUE(f.create(d.path()));
                add_rows(f, ROWS);
            }
            c.damage(d);
            KeyedFile f(tiny_spec());
            if (shape_only) f.set_full_check_limit(0);
            EXPECT_FALSE(f.open(d.path())) << c.name;
            EXPECT_EQ(f.error_code(), ferr::RebuildKeys) << c.name;
            EXPECT_EQ(f.error_text(), "Key files must be rebuilt") << c.name;
            // Unlike a wrong size, this error keeps the data file open, which rebuild_keys()
            // relies on. Reads are refused with the same code until the rebuild succeeds.
            EXPECT_TRUE(f.is_open()) << c.name;
            EXPECT_FALSE(f.next()) << c.name;
            EXPECT_EQ(f.error_code(), ferr::RebuildKeys) << c.name;
            ASSERT_TRUE(f.rebuild_keys()) << c.name << ": " << f.error_text();
            EXPECT_EQ(f.records(), c.records_after) << c.name;
            EXPECT_EQ(pass(f, K_NUM, true).size(), c.records_after) << c.name;
            EXPECT_EQ(pass(f, K_NAME, false).size(), c.records_after) << c.name;
            EXPECT_FALSE(fs::exists(d.file("TINY.DIRTY"))) << c.name;
            // A second engine with the default check limit opens the result, so the rebuild is
            // proved on disk and not just in the memory of the first.
            KeyedFile again(tiny_spec());
            EXPECT_TRUE(again.open(d.path())) << c.name << ": " << again.error_text();
        }
    }
}

TEST_F(KeyedFileTest, RebuildRefusesARepeatedUniqueKey) {
    auto dat = read_bytes(dir.file("TINY.DAT"));
    // NUM is two bytes with the low byte first, at the start of the record. Record 3 begins two
    // records in, at byte 52, and its 12 becomes 5.
    dat[(REC + MEMO) * 2] = 5;  // record 3 takes NUM 5, held by record 1
    dat[(REC + MEMO) * 2 + 1] = 0;
    write_bytes(dir.file("TINY.DAT"), dat);
    KeyedFile f(tiny_spec());
    EXPECT_FALSE(f.open(dir.path()));
    EXPECT_EQ(f.error_code(), ferr::RebuildKeys);
    EXPECT_FALSE(f.rebuild_keys());
    EXPECT_EQ(f.error_code(), ferr::Duplicate);
    // The failed rebuild reported Duplicate, but a read goes back to asking for a rebuild.
    EXPECT_FALSE(f.next());
    EXPECT_EQ(f.error_code(), ferr::RebuildKeys) << "the file stays unusable";
}

TEST_F(KeyedFileTest, CreateReplacesWithAnEmptyFile) {
    KeyedFile f(tiny_spec());
    // The fixture has already written five records here, so create() has old files to replace.
    ASSERT_TRUE(f.create(dir.path()));
    EXPECT_EQ(f.records(), 0u);
    f.set_start(K_NAME);
    EXPECT_TRUE(f.at_end());
    EXPECT_TRUE(f.at_start());
    // With no records, a read in key order fails with NotAvailable, while a look-up by value,
    // below, fails with NotFound.
    EXPECT_FALSE(f.next());
    EXPECT_EQ(f.error_code(), ferr::NotAvailable);
    put_row(f.buffer(), {1, "A", 1, ""});
    EXPECT_FALSE(f.get(K_NAME));
    EXPECT_EQ(f.error_code(), ferr::NotFound);
    EXPECT_EQ(fs::file_size(dir.file("TINY.DAT")), 0u);
    // Empty files must also open without asking for a rebuild.
    reopen();
    EXPECT_EQ(file->records(), 0u);
}

TEST_F(KeyedFileTest, ShapeChecksLeaveEntryDamageToTheReads) {
    // With shape checks only (large files) the entries are not read at open; a damaged
    // record position in the middle is met when read: a reader that writes nothing fails
    // there with an error, the program's reader rebuilds the key file and reads on.
    const auto sound = read_bytes(dir.file("TINY.K1"));
    auto k1 = sound;
    const std::size_t third = 48 + 2 * 6;  // entries of 2 key bytes + 4 position bytes
    // Entries start at byte 48 and take 6 bytes, so the third is at 60 and its last position byte
    // at 65. That entry, NUM 5, named record 1; 0x77 makes it name record 119 of a file of five.
    k1[third + 5] = 0x77;
    write_bytes(dir.file("TINY.K1"), k1);
    {
        KeyedFile f(tiny_spec());
        f.set_full_check_limit(0);
        f.open_without_repair();
        ASSERT_TRUE(f.open(dir.path())) << f.error_text();
        f.set_start(K_NUM);
        // The first two entries are sound and read normally; the third read meets the damaged one.
        ASSERT_TRUE(f.next());
        ASSERT_TRUE(f.next());
        EXPECT_FALSE(f.next());
        EXPECT_EQ(f.error_code(), ferr::Damaged);
        EXPECT_EQ(f.error_text(),
                  "File is damaged: TINY.K1: an entry names record 119, outside TINY.DAT; remove TINY.K1 and the "
                  "program rebuilds it at its next start");
        EXPECT_EQ(read_bytes(dir.file("TINY.K1")), k1) << "a reader that writes nothing wrote";
    }
    KeyedFile f(tiny_spec());
    f.set_full_check_limit(0);
    std::vector<std::string> told;
    // Collects the repair messages. Comparing the whole list below proves that the repair was
    // reported exactly once.
    f.on_key_repair([&](const std::string& what) { told.push_back(what); });
    ASSERT_TRUE(f.open(dir.path())) << f.error_text();
    // The repair happens in the middle of this pass, which must still return all five records once
    // each and in order.
    EXPECT_EQ(tags(pass(f, K_NUM, true)), (std::vector<std::int32_t>{200, 400, 100, 500, 300}));
    ASSERT_EQ(told, std::vector<std::string>{"TINY.K1: an entry names record 119, outside TINY.DAT: the key file was "
                                             "damaged and has been rebuilt from TINY.DAT"});
    // The rebuilt file matches the undamaged one byte for byte, so a rebuild gives the same file
    // as the original adds did.
    EXPECT_EQ(read_bytes(dir.file("TINY.K1")), sound);

    // The first and last entries are checked even then.
    k1[48 + 5] = 0x77;
    write_bytes(dir.file("TINY.K1"), k1);
    // Entry one now names record 119 too, and this is found by the open itself, before any read.
    EXPECT_FALSE(f.open(dir.path()));
    EXPECT_EQ(f.error_code(), ferr::RebuildKeys);
}

}  // namespace
}  // namespace rs

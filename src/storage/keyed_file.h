// The keyed-file engine: a data file of fixed-length records (record bytes followed by
// the memo bytes) and one sorted key file per key. The engine sees records as bytes; the
// data layer (data/) gives them their typed layout and says where the key fields lie.
//
// Files: DIR/NAME.DAT holds the records end to end; DIR/NAME.K1, NAME.K2 ... the keys.
// Record positions count from 1 in the data file. Duplicates within a key come in
// record-position order. Failures never throw: each operation returns false and sets
// error_code() / error_text() (both cleared by the next operation that succeeds).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/page_check.h"

namespace rs {

// Error codes of the data layer.
namespace ferr {
constexpr int None = 0;
constexpr int NoFile = 2;            // "File not found"
constexpr int NotAvailable = 33;     // read past the end or the start
constexpr int NotFound = 35;         // no record with that key value or position
constexpr int Duplicate = 40;        // "Creates duplicate key"
constexpr int RebuildKeys = 46;      // a key file is missing, damaged or stale
constexpr int BadSize = 90;          // data file size is not a whole number of records
constexpr int WrongRecord = 91;      // a record of the wrong size was handed over
constexpr int WriteFailed = 92;      // a write, flush or rename failed
constexpr int Damaged = 93;          // unreadable file
constexpr int NotOpen = 94;          // the file is not open
constexpr int Differs = 95;          // the file is not the one the catalogue was built with
}  // namespace ferr

// The text a person reads for an error code ("Creates duplicate key"); a detail (the
// system's reason, the file) follows after ": " where the code has one.
std::string file_error_text(int code, const std::string& detail = "");

enum class SegType : std::uint8_t {
    String,  // bytes compared one by one (code page 437, case-sensitive)
    Int,     // signed little-endian integer of 1, 2 or 4 bytes
    UInt,    // unsigned little-endian integer of 1, 2 or 4 bytes
    Real,    // IEEE double, little-endian
    Packed,  // packed decimal (digits in nibbles, sign nibble 0xC or 0xD last)
};

struct KeySegment {
    std::uint32_t offset;  // within the record
    std::uint32_t length;
    SegType type;
};

struct KeySpec {
    std::string name;  // "MAK:KEY1"
    std::vector<KeySegment> segments;
    bool unique = false;
};

struct FileSpec {
    std::string name;  // "ENGMAKE": the data file is NAME.DAT
    std::uint32_t record_size = 0;
    std::uint32_t memo_size = 0;
    std::vector<KeySpec> keys;
    // The records are customers' data: the files made for them (data, key and marker
    // files) get the private modes of storage/file_modes.h.
    bool personal = false;
    // A file the program writes keeps a check value per record in NAME.CHK
    // (storage/record_checks.h): made at the first open of a file that has none, written
    // with each record, compared at open (the count, and every record of a file small
    // enough to be checked entry by entry) and with each record read. A file that fails
    // is Damaged, its text ending in `restore_hint` (what a person does about it).
    bool record_checks = false;
    std::string restore_hint;
    // For a file the program adds to: how many records its key files may be behind the
    // data file. An add within that writes no key file (the entries of the records after
    // a key file's count are taken from the data file at open); the add past it writes
    // each key file whole, with every record. 0: every add changes the key files in place.
    std::uint32_t key_lag = 0;
};

// Steps of a write, for tests that interrupt a write at each step (the hook throws).
enum class WriteStep { MarkDirty, DataWritten, DataFlushed, KeyWritten, KeyRenamed, Done };

class KeyedFile {
public:
    explicit KeyedFile(FileSpec spec);
    ~KeyedFile();
    KeyedFile(const KeyedFile&) = delete;
    KeyedFile& operator=(const KeyedFile&) = delete;

    const FileSpec& spec() const;

    // Opens DIR/NAME.DAT and its key files; never waits (a pipe or device in place of
    // a file is refused with Damaged). Errors: NoFile when the data file is missing,
    // RebuildKeys when a key file is missing, damaged or stale (the data file is open
    // then and rebuild_keys() makes the file usable), BadSize, Damaged, Differs.
    bool open(const std::string& dir);
    // The bytes the data file (`data`) and each key file (`keys`, KEY1 first) must hold,
    // as recorded when the catalogue was built; null for a file not recorded. Set before
    // open(): the data file must then match (Differs when it does not: its size at
    // open, its pages at open when it is small, else each page before its first use),
    // and a key file that does not match is stale (RebuildKeys). A matching key file
    // needs no entry check. Clear them (null, {}) before create(): a file made new has
    // nothing to match.
    void expect_content(std::shared_ptr<const FileDigest> data,
                        std::vector<std::shared_ptr<const FileDigest>> keys);
    // A record given to expect_content() turned out damaged (one of its digest lines
    // failed its own check): a Differs since then may blame a sound file.
    bool expected_content_damaged() const;
    // Set before open() by a reader that must write nothing (the catalogue tool's check
    // and dump): an interrupted write's marker is then only reported (RebuildKeys, or
    // BadSize for a partial record at the end), never repaired.
    void open_without_repair();
    // Creates an empty data file and key files (replacing any) and opens them.
    bool create(const std::string& dir);
    // Rebuilds the key files from the data file: those open() found missing, damaged or
    // stale, or every one when it could not tell. Duplicate values in a unique key fail
    // with Duplicate (the file stays unusable). For a large file (see
    // set_full_check_limit) `progress` is given the percentage done now and then, on the
    // calling thread, ending with 100.
    bool rebuild_keys(const std::function<void(int percent)>& progress = {});
    void close();
    bool is_open() const;

    int error_code() const;
    const std::string& error_text() const;  // blank after success

    // The record buffer: record_size bytes of the record, then memo_size bytes of memo.
    std::uint8_t* buffer();
    const std::uint8_t* buffer() const;
    std::size_t buffer_size() const;

    std::uint32_t records() const;

    // Reads the first record whose key `k` (0-based index into spec().keys) equals the
    // key value in the buffer; the next next() continues after it.
    bool get(int k);
    // Reads the record at a position; position 0 only forgets the last record read
    // (position() becomes 0) and fails with NotFound.
    bool get_at(std::uint32_t pos);
    // Positions key k: for a full pass (next() from the first, previous() from the
    // last), at the key value in the buffer (next(): first >= value, previous(): last
    // <= value), or at the key value and a record position (ties broken by position).
    void set_start(int k);
    void set_at(int k);
    void set_at(int k, std::uint32_t pos);
    // Read in key order. A read in the opposite direction returns the record next to
    // the one just read. Fail with NotAvailable at the end or the start.
    bool next();
    bool previous();
    // Would next() / previous() fail?
    bool at_end() const;
    bool at_start() const;
    // Moves the read point by n records without reading (-1: the next next() reads the
    // record just read again).
    void skip(int n);
    // Record position of the last record read; 0 when none.
    std::uint32_t position() const;

    // Adds the buffer as a new record / rewrites the record last read. Duplicate when a
    // unique key would repeat; the file is unchanged then. The record is on disk before
    // the key files naming it replace the old ones.
    bool add();
    bool change();

    // Hint that `fraction` of key k is worth keeping in memory; may do nothing.
    void cache_hint(int k, double fraction);
    void release_cache(int k);

    // A read through a key that finds the key file damaged (an entry naming a record
    // outside the data file, or one that does not hold the entry's key) rebuilds that key
    // file from the data file at once and goes on; `notice` is then told what was found,
    // for the user. A reader opened without repair fails the read with Damaged instead.
    void on_key_repair(std::function<void(const std::string& what)> notice);

    // Tests only: called at each step of a write; a hook that throws simulates a crash.
    void set_write_hook(std::function<void(WriteStep)> hook);
    // Tests only: data files up to this many bytes are checked against every key file
    // entry on open (the default covers the catalogue files); larger ones get shape
    // checks only, so that opening them stays fast.
    void set_full_check_limit(std::size_t bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rs

// The inside of KeyedFile, shared by its source files (reading in keyed_file.cpp,
// writing and rebuilding in keyed_write.cpp). Not for use outside the engine.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "storage/file_modes.h"
#include "storage/keyed_file.h"
#include "storage/keyed_io.h"
#include "storage/keyed_key_file.h"
#include "storage/keyed_key_view.h"
#include "storage/record_checks.h"

namespace rs {

namespace keyed {
struct RebuiltEntries;  // keyed_rebuild.cpp
}

// What a person does about a catalogue file that differs from the one built.
inline constexpr const char* RESTORE_HINT = "; restore it or rebuild DATA from the catalogue sources";

struct KeyedFile::Impl {
    Impl(FileSpec s, KeyedFile* owner);

    KeyedFile* self;                       // the file this is the inside of
    FileSpec spec;
    std::size_t rec_len = 0;               // record + memo bytes
    std::vector<std::size_t> key_len;      // encoded key bytes per key
    std::string dir;
    fileio::Fd data;
    bool is_open = false;
    bool keys_ready = false;
    std::uint32_t records = 0;
    std::vector<keyed::KeyView> keys;
    std::vector<std::uint8_t> buf;
    std::vector<std::uint8_t> scratch;     // a record being read
    std::uint32_t pos = 0;                 // last record read
    int cur_key = -1;                      // key being read in order
    std::int64_t next_idx = 0;             // entry next() reads
    std::int64_t prev_idx = -1;            // entry previous() reads
    int err = ferr::None;
    std::string text;
    std::function<void(WriteStep)> hook;
    std::size_t full_check_limit = std::size_t{8} << 20;
    bool repair_at_open = true;            // see open_without_repair()
    std::vector<bool> stale;               // per key: found stale by the last load_keys
    std::string key_differs;               // the first of those that differs from its digest:
                                           // "ENGMAKE.K1 (page 1 differs)"; else empty
    std::string key_unopened;              // the first key file that could not be opened,
                                           // and why: "ENGMAKE.K1 cannot be opened: ..."
    std::shared_ptr<const FileDigest> data_digest;          // see expect_content()
    std::vector<std::shared_ptr<const FileDigest>> key_digests;
    std::unique_ptr<PageCheck> data_check;                  // pages of NAME.DAT to compare
    RecordChecks checks;                   // NAME.CHK of a file with spec.record_checks
    std::uint32_t redone = 0;              // the record redo_change() wrote again at open
    // The entries of the stale key files, read at open with the data file's check, for
    // the rebuild that follows (keyed_rebuild.cpp).
    std::shared_ptr<keyed::RebuiltEntries> rebuilt;
    // Per key: its entries were compared with the data file's records (or its bytes with
    // the manifest) when it was opened, or it was written from the data file since. A key
    // file not trusted has each search checked where it lands (see find()).
    std::vector<bool> trusted;
    std::function<void(const std::string&)> repair_notice;  // see on_key_repair()
    // Where the cursor of cur_key stands, in terms that survive a rebuild of its key file:
    // at the start (set_start), at a probe (set_at) or after an entry read; then moved by
    // `anchor_skip` entries.
    enum class Anchor { Start, Probe, Entry } anchor_kind = Anchor::Start;
    std::vector<std::uint8_t> anchor;
    std::int64_t anchor_idx = -1;          // an entry read: its index, its bytes not taken yet
    std::int64_t anchor_skip = 0;
    std::vector<std::uint8_t> check_rec;   // a record read to check an entry against it
    std::vector<std::uint8_t> key_read;    // read_entry's, kept to save allocations
    std::string key_damage;                // what rewrite_key found wrong
    int cursor_err = ferr::None;           // set_at could not place the cursor: why
    std::string cursor_text;

    // Opens NAME.CHK at open (after an interrupted write was repaired, `dirty` when its
    // marker is there): made from the records when missing; the value of a record an
    // add wrote before the kill, or a change wrote again, put in; then the count must
    // be the data file's. Damaged (with the hint) when it is not.
    bool open_checks(bool dirty);
    // Do records first + 1 .. first + n, at rec, match their check values? Damaged when not.
    bool records_pass(std::uint32_t first, std::size_t n, const std::uint8_t* rec);
    bool checks_fail(const std::string& why) { return fail(ferr::Damaged, why + spec.restore_hint); }

    std::string path(const std::string& ext) const { return dir + "/" + spec.name + ext; }
    std::string data_path() const { return path(".DAT"); }
    std::string key_path(std::size_t k) const { return path(".K" + std::to_string(k + 1)); }
    std::string dirty_path() const { return path(".DIRTY"); }
    // The mode of a file made for this keyed file (storage/file_modes.h).
    unsigned file_mode() const { return spec.personal ? personal_modes().file : PUBLIC_FILE_MODE; }
    std::string checks_path() const { return path(".CHK"); }
    std::size_t entry_size(std::size_t k) const { return key_len[k] + 4; }

    bool fail(int code, const std::string& detail = "");
    bool succeed();
    void step(WriteStep s) const {
        if (hook) hook(s);
    }

    bool spec_sound(std::string* why) const;
    bool usable();
    // Differs when a key entry or data page read since open did not match the manifest.
    bool keys_damaged();
    // Compares the pages of bytes [off, off + n) of the data file not compared yet.
    bool data_pages_ok(std::uint64_t off, std::uint64_t n);
    bool writable();
    // Opens every key file and checks it against the data file; RebuildKeys when one is
    // missing, damaged or stale or the dirty marker is present. After a write of this
    // object's own (`check_entries` false) only the shape is checked: the entries were
    // just written from entries that had passed, and a full check would read the whole
    // data file again at every add.
    bool load_keys(bool check_entries = true);
    // The late entries of key k into view: those of the records after the `counted` its
    // key file holds, read (and checked) from the data file. False when one cannot be
    // read or a unique key repeats: the key file is then stale.
    bool load_late(std::size_t k, std::uint32_t counted, keyed::KeyView& view);
    // Calls fn for every record of the data file in position order; Damaged on a read error.
    bool scan_records(const std::function<void(std::uint32_t, const std::uint8_t*)>& fn);
    // Reads record pos into the buffer (unchanged on failure) / into scratch only.
    bool read_record(std::uint32_t pos);
    bool read_scratch(std::uint32_t pos);
    // Reads the record entry idx of the current key names, checking that it holds the
    // entry's key. False with the error set on a read error; with *damage set (and no
    // error) when the entry is wrong: its key file is damaged.
    bool read_entry(std::int64_t idx, std::string* damage);
    // next() (forward) or previous(): the entry at the cursor read; a key file found
    // damaged on the way is rebuilt (repair_key) and the read goes on from the anchor.
    bool read_at_cursor(bool forward);

    // Checking reads through a key (keyed_key_check.cpp).
    // What is wrong with an entry of key k naming record p: outside the data file, or
    // (inside) a record that holds another key.
    std::string entry_damage(std::size_t k, std::uint32_t p, bool inside) const;
    // Does entry i of key k's key file (not its late entries) name a record of the data
    // file that holds the entry's key? False with the error set when the record cannot be
    // read; else *damage empty when it does, or saying what is wrong.
    bool base_entry_sound(std::size_t k, std::uint32_t i, std::string* damage);
    // The same for entries at (indexes into key k's key file; -1 and past the end are
    // none, each looked at once): those either side of where a search landed, since a
    // search through a damaged entry lands beside it.
    bool bounds_sound(std::size_t k, std::initializer_list<std::uint32_t> at, std::string* damage);
    // Key k's key file found damaged (`damage` says how): rebuilt from the data file at
    // once and the repair_notice told, or, for a reader that writes nothing, Damaged.
    bool repair_key(std::size_t k, const std::string& damage);
    // Searches key k for probe (n bytes): *lower and *upper as KeyView's bounds. A key
    // file not trusted has the entries where the search landed checked; one found damaged
    // is repaired and searched again. `hit_read`: only the lower bound is wanted (upper is
    // set to it), and an entry found there is checked by the caller's read of it. False
    // with the error set.
    bool find(std::size_t k, const std::uint8_t* probe, std::size_t n, std::uint32_t* lower, std::uint32_t* upper,
              bool hit_read = false);
    // The cursor put back at its anchor, after a rebuild of its key file.
    void restore_cursor();
    void anchor_at(Anchor kind, const std::uint8_t* bytes, std::size_t n);
    // The entry of key k for the record in rec at position p.
    std::vector<std::uint8_t> make_entry(std::size_t k, const std::uint8_t* rec, std::uint32_t p) const;
    // The same into out (entry_size(k) bytes), without allocating.
    void encode_entry(std::size_t k, const std::uint8_t* rec, std::uint32_t p, std::uint8_t* out) const;
    // Puts the cursor of the current key on the record at position p (read just now).
    void place_cursor(std::uint32_t p);
    void reset_cursor();
    // False (with the error set) when key k cannot be positioned; clears the cursor.
    bool key_ok(int k);
    void position_at(int k, const std::uint8_t* probe, std::size_t n);

    // Rebuilding (keyed_rebuild.cpp).
    // The keys a rebuild makes again: those found stale, or all of them.
    std::vector<std::size_t> keys_to_rebuild() const;
    // Reads the data file once and leaves in `rebuilt` the sorted entries of the keys in
    // todo; a catalogue file not compared with its manifest yet is compared in the same
    // read (Differs, and nothing left, when a page does not match). `done` (may be null)
    // counts the records read; `watch` (may be empty) is called on this thread meanwhile.
    bool read_rebuilt(const std::vector<std::size_t>& todo, std::atomic<std::uint64_t>* done,
                      const std::function<void()>& watch = {});

    // Writing (keyed_write.cpp).
    // The marker of a write in progress; a change gives the record it writes at `at`.
    bool mark_dirty(const std::uint8_t* redo = nullptr, std::uint32_t at = 0);
    // At open, with the marker present: writes again the record of a change the marker
    // holds whole (one cut short by a crash is then whole and new). A marker without
    // one, or cut short itself (the data file was not touched yet), changes nothing.
    bool redo_change(int data_fd, std::uint64_t size);
    bool clear_dirty();
    bool write_key_file(std::size_t k, const std::uint8_t* entries, std::size_t count,
                        std::uint64_t entry_sum, std::uint32_t record_count);
    // Writes key file k from n bytes whose first KEY_HEADER_SIZE bytes are filled in here.
    bool write_key_bytes(std::size_t k, std::uint8_t* bytes, std::size_t n, std::uint64_t entry_sum,
                         std::uint32_t record_count);
    bool replace_entry(std::size_t k, const std::uint8_t* remove, const std::uint8_t* insert,
                       std::uint32_t record_count);
    // Writes key file k whole: every entry it and its late ones hold, one taken out
    // and/or one put in (either may be null), counting record_count records.
    // Entries found out of order on the way fail it with RebuildKeys (nothing written):
    // the key file is damaged, and rebuilt from the data file instead.
    bool rewrite_key(std::size_t k, const std::uint8_t* remove, const std::uint8_t* insert,
                     std::uint32_t record_count);
    // After a write whose key file k (or several, `stale`) turned out damaged: the marker
    // is still there, the record written; the key files are rebuilt from the data file.
    bool repair_after_write(std::uint32_t record_count);
    bool unique_clash(const std::uint8_t* rec, std::uint32_t self);
};

}  // namespace rs

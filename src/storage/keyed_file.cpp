// KeyedFile: opening and checking the files, reading by key, by position and in key
// order. Writing and rebuilding live in keyed_write.cpp; the byte formats in
// keyed_encoding.cpp and keyed_key_file.cpp.
#include "storage/keyed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

#include "storage/keyed_encoding.h"
#include "storage/keyed_impl.h"

namespace rs {

// Only the codes that go through with() carry the detail: Damaged with "x" gives "File is damaged:
// x", while NoFile, Duplicate, RebuildKeys, WrongRecord and NotOpen drop it. A reason that must
// reach the user therefore needs one of the with() codes.
std::string file_error_text(int code, const std::string& detail) {
    auto with = [&](const char* base) { return detail.empty() ? std::string(base) : std::string(base) + ": " + detail; };
    switch (code) {
        case ferr::None: return "";
        case ferr::NoFile: return "File not found";
        case ferr::NotAvailable: return with("Record not available");
        case ferr::NotFound: return with("Record not found");
        case ferr::Duplicate: return "Creates duplicate key";
        case ferr::RebuildKeys: return "Key files must be rebuilt";
        case ferr::BadSize: return with("Data file size is not a whole number of records");
        case ferr::WrongRecord: return "Record has the wrong size";
        case ferr::WriteFailed: return with("Write failed");
        case ferr::Damaged: return with("File is damaged");
        case ferr::NotOpen: return "File is not open";
        case ferr::Differs: return with("File differs from the catalogue as built");
        default: return with("File error");
    }
}

// The parameter s has been moved from by the time the body runs, so the body reads spec. A record
// on disk is the fixed part plus its memo: 100 bytes and a memo of 28 give a rec_len of 128, and
// byte offsets in the data file are multiples of that.
KeyedFile::Impl::Impl(FileSpec s, KeyedFile* owner) : self(owner), spec(std::move(s)) {
    rec_len = std::size_t{spec.record_size} + spec.memo_size;
    for (const KeySpec& k : spec.keys) key_len.push_back(keyed::encoded_length(k));
    buf.assign(rec_len, 0);
    scratch.assign(rec_len, 0);
}

// Returns false so that a caller can set the error and leave in one statement. The text is rebuilt
// together with the code, so the two agree.
bool KeyedFile::Impl::fail(int code, const std::string& detail) {
    err = code;
    text = file_error_text(code, detail);
    return false;
}

bool KeyedFile::Impl::succeed() {
    err = ferr::None;
    text.clear();
    return true;
}

// open() runs this before it divides by rec_len: a record_size of at least 1 keeps that divisor
// from being zero. Key segments must lie within record_size, so a key cannot reach into the memo.
bool KeyedFile::Impl::spec_sound(std::string* why) const {
    if (spec.record_size == 0 || spec.name.empty()) {
        *why = "the file has no name or no record size";
        return false;
    }
    for (const KeySpec& k : spec.keys)
        if (!keyed::key_fits(k, spec.record_size, why)) return false;
    return true;
}

// The order decides which error is seen: a closed file reports NotOpen, not a request to rebuild.
// When a view is damaged, keys_damaged() has already set the error, so false is returned without
// another fail().
bool KeyedFile::Impl::usable() {
    if (!is_open) return fail(ferr::NotOpen);
    if (!keys_ready) return fail(ferr::RebuildKeys);
    return !keys_damaged();
}

// Unlike its neighbours this returns true for trouble. The lookups in a KeyView hand back plain
// indexes and pointers with no error of their own, so callers ask here after a lookup, before they
// believe its result.
bool KeyedFile::Impl::keys_damaged() {
    for (const keyed::KeyView& ix : keys)
        if (ix.damaged()) {
            fail(ferr::Differs, ix.damage() + RESTORE_HINT);
            return true;
        }
    return false;
}

// off and n are in bytes. Without a digest there is no data_check and the range passes; once the
// check is done() nothing is compared again.
bool KeyedFile::Impl::data_pages_ok(std::uint64_t off, std::uint64_t n) {
    if (!data_check || data_check->done()) return true;
    std::string why;
    if (data_check->check(data.get(), off, n, &why)) return true;
    return fail(ferr::Differs, data_check->name() + ", " + why + RESTORE_HINT);
}

// Calls fn with record positions counted from 1, in file order. A failure in a later chunk comes
// after fn has seen the earlier ones, so the caller must throw away what it gathered when this
// returns false.
bool KeyedFile::Impl::scan_records(const std::function<void(std::uint32_t, const std::uint8_t*)>& fn) {
    // Chunks of up to 1 MiB, never more than the file holds.
    const std::size_t per_chunk =
        std::min<std::size_t>(records, std::max<std::size_t>(1, (std::size_t{1} << 20) / rec_len));
    // With records of 128 bytes a chunk holds 1048576 / 128 = 8192 of them; a record larger than 1
    // MiB still gets a chunk of one. An empty file gives a chunk of zero bytes, and the loop below
    // does not run.
    std::vector<std::uint8_t> chunk(per_chunk * rec_len);
    for (std::uint32_t first = 0; first < records;) {
        const std::size_t n = std::min<std::size_t>(per_chunk, records - first);
        // The pages are compared with the digest before the read and the records checked after it,
        // so fn sees no record of a chunk that failed either test.
        if (!data_pages_ok(std::uint64_t{first} * rec_len, n * rec_len)) return false;
        if (!fileio::pread_full(data.get(), chunk.data(), n * rec_len, std::uint64_t{first} * rec_len))
            return fail(ferr::Damaged, "cannot read " + data_path() + ": " + fileio::errno_text(errno));
        if (!records_pass(first, n, chunk.data())) return false;
        for (std::size_t i = 0; i < n; ++i)
            fn(static_cast<std::uint32_t>(first + i + 1), chunk.data() + i * rec_len);
        first += static_cast<std::uint32_t>(n);
    }
    return true;
}

std::vector<std::uint8_t> KeyedFile::Impl::make_entry(std::size_t k, const std::uint8_t* rec,
                                                      std::uint32_t p) const {
    std::vector<std::uint8_t> e(entry_size(k));
    encode_entry(k, rec, p, e.data());
    return e;
}

// Lays out the key bytes and then the position, so equal keys sort by position. out must have room
// for entry_size(k) bytes.
void KeyedFile::Impl::encode_entry(std::size_t k, const std::uint8_t* rec, std::uint32_t p, std::uint8_t* out) const {
    keyed::encode_key(spec.keys[k], rec, out);
    keyed::put_position(out + key_len[k], p);
}

// Makes up for a key file that is behind the data file: the records after the first `counted` are
// read and their entries handed to the view. With 98 counted of 100 records it reads from byte 98
// * rec_len and makes entries for positions 99 and 100. The caller ensures counted < records, and
// treats false as a stale key.
bool KeyedFile::Impl::load_late(std::size_t k, std::uint32_t counted, keyed::KeyView& view) {
    const std::size_t es = entry_size(k);
    const std::uint32_t n = records - counted;
    std::vector<std::uint8_t> recs(std::size_t{n} * rec_len);
    if (!fileio::pread_full(data.get(), recs.data(), recs.size(), std::uint64_t{counted} * rec_len) ||
        !records_pass(counted, n, recs.data()))
        return false;
    std::vector<std::uint8_t> late(std::size_t{n} * es);
    for (std::uint32_t i = 0; i < n; ++i)
        encode_entry(k, recs.data() + std::size_t{i} * rec_len, counted + i + 1, late.data() + std::size_t{i} * es);
    view.set_late(std::move(late), es);
    if (!spec.keys[k].unique) return true;
    // A unique key may not repeat, among the late entries or with the key file's.
    const std::vector<std::uint8_t>& sorted = view.late_entries();
    const std::size_t kl = key_len[k];
    // Comparing with the entry before finds repeats only because equal keys stand next to each
    // other in key order. Both comparisons cover kl bytes, leaving out the position; with it, two
    // entries of the same key would look different.
    for (std::uint32_t j = 0; j < n; ++j) {
        const std::uint8_t* e = sorted.data() + std::size_t{j} * es;
        if (j > 0 && std::memcmp(e - es, e, kl) == 0) return false;
        const std::uint32_t i = view.base.lower_bound(e, kl);
        if (i < view.base.count() && std::memcmp(view.base.entry(i), e, kl) == 0) return false;
    }
    // The comparisons above may have read a damaged part of the key file, so their verdict counts
    // only if the view is still undamaged.
    return !view.damaged();
}

// Decides whether the key files can be used, in steps: the marker, the choice of checks, one scan
// of the data file, then the opening of the key files. The views go into keys only when no key is
// stale, so after a failure keys is empty and keys_ready false. check_entries says whether entries
// are checked afresh; without it the earlier trust is kept.
bool KeyedFile::Impl::load_keys(bool check_entries) {
    keys_ready = false;
    keys.clear();
    // After a write of this object's own the key files are as trusted as before it.
    if (check_entries || trusted.size() != spec.keys.size()) trusted.assign(spec.keys.size(), false);
    stale.assign(spec.keys.size(), true);  // until found sound
    key_differs.clear();
    key_unopened.clear();
    // The marker stands for a write that did not finish, so the key files are not even looked at:
    // they may disagree with the data file.
    if (fileio::file_exists(dirty_path())) return fail(ferr::RebuildKeys);
    // A key file recorded in the manifest is checked against it; any other one, when the
    // data file is small enough, entry by entry and against the data file's records.
    const std::size_t nkeys = spec.keys.size();
    auto digest = [&](std::size_t k) { return k < key_digests.size() ? key_digests[k] : nullptr; };
    const bool small = check_entries && std::uint64_t{records} * rec_len <= full_check_limit;
    std::vector<bool> full(nkeys, false);
    bool scan = false;
    // The assignment inside is intended: it records the choice for key k and also notes whether a
    // scan is needed. One scan then serves the keys that want the full check.
    for (std::size_t k = 0; k < nkeys; ++k) scan |= (full[k] = small && !digest(k));
    // The records each key file counts: all of them, or, for a file whose key files may
    // be behind (spec.key_lag), as many as the header says when it is within that.
    std::vector<std::uint32_t> counted(nkeys, records);
    // With a lag of 50 and 1000 records, a header that counts 960 is accepted and leaves 40 late
    // records; one that counts 940 leaves the expected count at 1000. Testing c <= records first
    // keeps the unsigned subtraction from wrapping.
    for (std::size_t k = 0; k < nkeys && spec.key_lag > 0; ++k) {
        std::uint32_t c = 0;
        if (keyed::peek_record_count(key_path(k), &c) && c <= records && records - c <= spec.key_lag) counted[k] = c;
    }
    std::vector<std::uint64_t> sums(nkeys, 0);
    if (scan) {
        std::size_t widest = 0;
        for (std::size_t k = 0; k < nkeys; ++k) widest = std::max(widest, entry_size(k));
        std::vector<std::uint8_t> e(widest);
        bool read = scan_records([&](std::uint32_t p, const std::uint8_t* rec) {
            for (std::size_t k = 0; k < nkeys; ++k) {
                // Late records are not in the key file yet, so adding them would make a sound
                // file's sum differ.
                if (!full[k] || p > counted[k]) continue;
                encode_entry(k, rec, p, e.data());
                // A sum does not depend on order, so entries met in data file order can be
                // compared with a key file in key order without sorting. Wrapping of the unsigned
                // sum does no harm, as it is the same on both sides.
                sums[k] += keyed::entry_hash(e.data(), entry_size(k));
            }
        });
        // A scan that fails ends the load here and is not turned into a request to rebuild, since
        // a rebuild would have to read the same records.
        if (!read) return false;
    }
    std::vector<keyed::KeyView> loaded(nkeys);
    for (std::size_t k = 0; k < nkeys; ++k) {
        keyed::KeyHeader expect;
        expect.key_number = static_cast<std::uint32_t>(k + 1);
        expect.record_count = counted[k];
        expect.record_size = static_cast<std::uint32_t>(rec_len);
        expect.entry_size = static_cast<std::uint32_t>(entry_size(k));
        expect.spec_hash = keyed::key_spec_hash(spec.keys[k]);
        // Anything but a regular file (a pipe, a device, a directory) is refused, not
        // rebuilt over: someone put it there.
        struct stat st {};
        const std::string kp = key_path(k);
        if (::stat(kp.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return fail(ferr::Damaged, kp + " is not a regular file");
        std::string why;
        const bool opened =
            loaded[k].base.open(kp, expect, full[k], spec.keys[k].unique ? key_len[k] : 0, &why, digest(k));
        // The order of the tests matters: late entries are loaded only over a base that was opened
        // and whose sum, where taken, agrees with the data file.
        stale[k] = !opened || (full[k] && loaded[k].base.entry_sum() != sums[k]) ||
                   (counted[k] < records && !load_late(k, counted[k], loaded[k]));
        if (!opened && key_unopened.empty() && why.starts_with("cannot be opened"))
            key_unopened = kp.substr(kp.find_last_of('/') + 1) + " " + why;
        const std::string_view differs = keyed::DIFFERS_AS_BUILT;
        // Only the first such key file is kept for the message. The fixed opening words are cut
        // off and the file's name, without its directory, put in their place.
        if (!opened && digest(k) && key_differs.empty() && why.starts_with(differs))
            key_differs = kp.substr(kp.find_last_of('/') + 1) + why.substr(differs.size());
    }
    // Judged after the loop, not inside it, so that stale has an answer for each key and not just
    // for the first bad one.
    for (std::size_t k = 0; k < spec.keys.size(); ++k)
        if (stale[k]) return fail(ferr::RebuildKeys);
    for (std::size_t k = 0; k < nkeys && check_entries; ++k) trusted[k] = full[k] || digest(k);
    keys = std::move(loaded);
    keys_ready = true;
    return succeed();
}

// Positions count from 1: with 128-byte records, position 3 is read at byte 256. Zero is refused
// before p - 1 could wrap. Reading into scratch leaves the caller's buffer as it was when the read
// or a check fails.
bool KeyedFile::Impl::read_scratch(std::uint32_t p) {
    if (p == 0 || p > records) return fail(ferr::Damaged, "a key names a record outside the data file");
    if (!data_pages_ok(std::uint64_t{p - 1} * rec_len, rec_len)) return false;
    if (!fileio::pread_full(data.get(), scratch.data(), rec_len, std::uint64_t{p - 1} * rec_len))
        return fail(ferr::Damaged, "cannot read record " + std::to_string(p) + ": " + fileio::errno_text(errno));
    return records_pass(p - 1, 1, scratch.data());
}

// buf and pos change together, and only after the record has passed; a failed read leaves the last
// good record current.
bool KeyedFile::Impl::read_record(std::uint32_t p) {
    if (!read_scratch(p)) return false;
    std::memcpy(buf.data(), scratch.data(), rec_len);
    pos = p;
    return succeed();
}

// Makes next() and previous() go on from a record that was read by position. It searches for the
// whole entry, position included, to hit the right one among equal keys; found at index 5, next is
// 6 and previous 4. buf must already hold record p. If the entry is not found, the cursor stays
// where it was.
void KeyedFile::Impl::place_cursor(std::uint32_t p) {
    if (cur_key < 0 || !keys_ready) return;
    const auto k = static_cast<std::size_t>(cur_key);
    std::vector<std::uint8_t> e = make_entry(k, buf.data(), p);
    std::uint32_t i = keys[k].lower_bound(e.data(), e.size());
    if (keys[k].damaged()) return;  // the next read reports it
    if (i < keys[k].count() && std::memcmp(keys[k].entry(i), e.data(), e.size()) == 0) {
        next_idx = std::int64_t{i} + 1;
        prev_idx = std::int64_t{i} - 1;
        anchor_at(Anchor::Entry, e.data(), e.size());
    }
}

// With cur_key at -1, next() and previous() refuse to read until a key is set. The postponed
// cursor error goes too, or it would outlive the positioning that caused it.
void KeyedFile::Impl::reset_cursor() {
    cur_key = -1;
    cursor_err = ferr::None;
    cursor_text.clear();
    next_idx = 0;
    prev_idx = -1;
}

KeyedFile::KeyedFile(FileSpec spec) : impl_(std::make_unique<Impl>(std::move(spec), this)) {}
KeyedFile::~KeyedFile() = default;

const FileSpec& KeyedFile::spec() const { return impl_->spec; }

// Checks from the outside in: the description, the kind of file, its content or size, the remains
// of an interrupted write, the record checks, and last the key files. When it returns false with
// RebuildKeys the data file stays open, so get_at() works and the keys can be rebuilt; the earlier
// failures leave is_open false.
bool KeyedFile::open(const std::string& dir) {
    close();
    Impl& m = *impl_;
    std::string why;
    if (!m.spec_sound(&why)) return m.fail(ferr::Damaged, why);
    m.dir = dir;
    const std::string path = m.data_path();
    // O_NONBLOCK: opening a pipe or a device never waits; it is refused below.
    fileio::Fd fd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    // A file that may not be written is still opened for reading. EISDIR is in the list so that a
    // directory opens too and gets the clearer message that it is not a regular file.
    if (!fd.valid() && (errno == EACCES || errno == EROFS || errno == EPERM || errno == EISDIR))
        fd.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT) return m.fail(ferr::NoFile);
        return m.fail(ferr::Damaged, "cannot open " + path + ": " + fileio::errno_text(errno));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return m.fail(ferr::Damaged, path + " is not a regular file");
    auto size = static_cast<std::uint64_t>(st.st_size);
    const std::string file = m.spec.name + ".DAT";
    if (m.data_digest) {
        // A catalogue file: exactly the bytes it was built with, or nothing is used.
        if (size != m.data_digest->size)
            return m.fail(ferr::Differs, file + ", " + std::to_string(size) + " bytes instead of " +
                                             std::to_string(m.data_digest->size) + RESTORE_HINT);
        m.data_check = std::make_unique<PageCheck>(m.data_digest, file);
        // Small files are compared whole at once; in larger ones data_pages_ok() compares the
        // pages as they are read.
        if (size <= keyed::EAGER_CHECK && !m.data_check->check_all(fd.get(), &why))
            return m.fail(ferr::Differs, file + ", " + why + RESTORE_HINT);
    }
    // A file with a digest is left out, so a catalogue file is never cut or rewritten here.
    const bool dirty = m.repair_at_open && !m.data_digest && fileio::file_exists(m.dirty_path());
    m.redone = 0;
    if (dirty) {
        // A write was interrupted, and only an add writes past the last record: the
        // partial record at the end is that add, never reported done. Cut it off; the
        // marker makes load_keys() ask for a rebuild. A change is written again whole.
        // The cut is flushed before the rebuild removes the marker, or a power cut could
        // bring the partial record back without it, and the file would not open again.
        if (size % m.rec_len != 0) {
            // With 128-byte records a file of 1000 bytes has 104 bytes too many and is cut to 896,
            // which is 7 records. If the cut itself fails, size is unchanged and the test for
            // whole records further down reports it.
            const std::uint64_t whole = size - size % m.rec_len;
            if (::ftruncate(fd.get(), static_cast<off_t>(whole)) == 0) {
                if (::fdatasync(fd.get()) != 0)
                    return m.fail(ferr::WriteFailed, "cannot cut off the partial record at the end of " + file +
                                                         ": " + fileio::errno_text(errno));
                size = whole;
            }
        }
        // Runs only on a file of whole records, after any cut.
        if (size % m.rec_len == 0 && !m.redo_change(fd.get(), size)) return false;
    }
    if (size % m.rec_len != 0) {
        // A file the program writes says what to do: its whole records are still there.
        if (m.spec.restore_hint.empty()) return m.fail(ferr::BadSize);
        // Here whole counts records, not bytes as in the cut above: 1000 bytes of 128-byte records
        // give the advice to cut to 896 bytes and keep 7 records.
        const std::uint64_t whole = size / m.rec_len;
        return m.fail(ferr::BadSize, file + " ends in " + std::to_string(size % m.rec_len) +
                                         " bytes of a record: cut it to " + std::to_string(whole * m.rec_len) +
                                         " bytes to keep its " + std::to_string(whole) + " whole records (" +
                                         m.spec.name + ".CHK then tells whether any were lost)" +
                                         m.spec.restore_hint);
    }
    // Positions are 32-bit and take 4 bytes in a key entry, so a larger count could not be
    // addressed.
    if (size / m.rec_len > UINT32_MAX) return m.fail(ferr::Damaged, path + " holds too many records");
    m.records = static_cast<std::uint32_t>(size / m.rec_len);
    m.data = std::move(fd);
    // Set before the checks and keys are loaded, because load_keys() reads through data; a failure
    // of open_checks() has to undo both by hand.
    m.is_open = true;
    if (m.spec.record_checks && !m.open_checks(dirty)) {
        m.is_open = false;
        m.data.reset();
        return false;
    }
    if (m.load_keys()) return true;
    // Keys are rebuilt only from a data file that has passed: a large one is compared
    // whole now, in the one read that also takes the entries the rebuild sorts into the
    // key files.
    if (m.err == ferr::RebuildKeys && m.data_check && !m.data_check->done()) {
        // If this read fails, its own error stands and no rebuild is asked for.
        if (!m.read_rebuilt(m.keys_to_rebuild(), nullptr)) return false;
        // The read may have changed the error, so the request to rebuild is set again as the
        // outcome of open().
        m.fail(ferr::RebuildKeys);
    }
    return false;
}

// Must be called before open(), which makes the page check from the data digest. Key digests go by
// key index; a null or a list that is too short means no digest for that key. close() keeps them
// for the next open().
void KeyedFile::expect_content(std::shared_ptr<const FileDigest> data,
                               std::vector<std::shared_ptr<const FileDigest>> keys) {
    impl_->data_digest = std::move(data);
    impl_->key_digests = std::move(keys);
}

bool KeyedFile::expected_content_damaged() const {
    const Impl& m = *impl_;
    if (m.data_digest && m.data_digest->lines_damaged()) return true;
    for (const auto& k : m.key_digests)
        if (k && k->lines_damaged()) return true;
    return false;
}

// Works on a file that was never opened, as open() calls it first. It clears the last error too,
// so read that before closing. The record buffer keeps its bytes.
void KeyedFile::close() {
    Impl& m = *impl_;
    m.keys.clear();
    m.data.reset();
    m.data_check.reset();
    m.rebuilt.reset();
    m.checks.close();
    m.is_open = false;
    m.keys_ready = false;
    m.records = 0;
    m.pos = 0;
    m.reset_cursor();
    m.succeed();
}

bool KeyedFile::is_open() const { return impl_->is_open; }
int KeyedFile::error_code() const { return impl_->err; }
const std::string& KeyedFile::error_text() const { return impl_->text; }
// This is both input and output: get() and set_at() take the key values from it, and a successful
// read overwrites it.
std::uint8_t* KeyedFile::buffer() { return impl_->buf.data(); }
const std::uint8_t* KeyedFile::buffer() const { return impl_->buf.data(); }
std::size_t KeyedFile::buffer_size() const { return impl_->buf.size(); }
std::uint32_t KeyedFile::records() const { return impl_->records; }
std::uint32_t KeyedFile::position() const { return impl_->pos; }

// The caller puts the key values into the buffer first. A miss leaves the buffer and the current
// key alone; a hit makes k the key that next() and previous() follow.
bool KeyedFile::get(int k) {
    Impl& m = *impl_;
    if (!m.usable()) return false;
    if (k < 0 || static_cast<std::size_t>(k) >= m.keys.size()) return m.fail(ferr::NotFound, "no such key");
    const auto kk = static_cast<std::size_t>(k);
    std::vector<std::uint8_t> probe(m.key_len[kk]);
    keyed::encode_key(m.spec.keys[kk], m.buf.data(), probe.data());
    // If the entry found turns out to be damaged, the key is repaired and the search made once
    // more, since the rebuilt file may hold the entry at another index. A second failure ends it,
    // so the loop cannot run on.
    for (int attempt = 0;; ++attempt) {
        std::uint32_t i = 0, past = 0;
        if (!m.find(kk, probe.data(), probe.size(), &i, &past, true)) return false;
        const keyed::KeyView& ix = m.keys[kk];
        const bool hit = i < ix.count() && std::memcmp(ix.entry(i), probe.data(), probe.size()) == 0;
        // Asked before a miss is reported: a damaged view could make a key that exists look
        // absent.
        if (m.keys_damaged()) return false;
        if (!hit) return m.fail(ferr::NotFound);
        m.cur_key = k;
        std::string damage;
        if (m.read_entry(i, &damage)) return true;
        if (damage.empty()) return false;
        if (attempt > 0) return m.fail(ferr::Damaged, damage + ", also as rebuilt");
        if (!m.repair_key(kk, damage)) return false;
    }
}

// Needs no key files, so it works while they wait for a rebuild. Position 0 also clears the
// current position; one past the end leaves it as it was.
bool KeyedFile::get_at(std::uint32_t pos) {
    Impl& m = *impl_;
    if (!m.is_open) return m.fail(ferr::NotOpen);
    if (pos == 0 || pos > m.records) {
        if (pos == 0) m.pos = 0;
        return m.fail(ferr::NotFound);
    }
    if (!m.read_record(pos)) return false;
    m.place_cursor(pos);
    return true;
}

void KeyedFile::set_start(int k) {
    Impl& m = *impl_;
    m.reset_cursor();
    if (!m.usable()) return;
    if (k < 0 || static_cast<std::size_t>(k) >= m.keys.size()) {
        m.fail(ferr::NotFound, "no such key");
        return;
    }
    m.cur_key = k;
    m.next_idx = 0;
    // Each direction starts at its own end: with 10 entries next() reads index 0 first and
    // previous() index 9.
    m.prev_idx = std::int64_t{m.keys[static_cast<std::size_t>(k)].count()} - 1;
    m.anchor_at(Impl::Anchor::Start, nullptr, 0);
    m.succeed();
}

// next() reads the first entry >= probe, previous() the last entry <= probe.
void KeyedFile::Impl::position_at(int k, const std::uint8_t* probe, std::size_t n) {
    std::uint32_t lower = 0, upper = 0;
    if (!find(static_cast<std::size_t>(k), probe, n, &lower, &upper)) {
        cur_key = k;  // the next read reports why
        // The set_at() calls return nothing, so the failure is kept for the next read. Damaged
        // stands in when no code was set, or the failure would pass for success.
        cursor_err = err == ferr::None ? ferr::Damaged : err;
        cursor_text = text;
        return;
    }
    cur_key = k;
    // For the keys 10, 20, 20, 30 and probe 20, lower is 1 and upper 3, so next() reads index 1
    // and previous() index 2. For probe 25 both are 3, and the two reads give 30 and 20.
    next_idx = lower;
    prev_idx = std::int64_t{upper} - 1;
    anchor_at(Anchor::Probe, probe, n);
    succeed();
}

// The cursor is cleared before the tests, so a refused positioning does not leave the old one in
// force.
bool KeyedFile::Impl::key_ok(int k) {
    reset_cursor();
    if (!usable()) return false;
    if (k < 0 || static_cast<std::size_t>(k) >= keys.size()) return fail(ferr::NotFound, "no such key");
    return true;
}

void KeyedFile::set_at(int k) {
    Impl& m = *impl_;
    if (!m.key_ok(k)) return;
    const auto kk = static_cast<std::size_t>(k);
    std::vector<std::uint8_t> probe(m.key_len[kk]);
    keyed::encode_key(m.spec.keys[kk], m.buf.data(), probe.data());
    m.position_at(k, probe.data(), probe.size());
}

// The probe includes the position, which picks a place among equal keys: with the same key at
// positions 4 and 9, pos 9 makes next() start at 9, where the other set_at() would start at 4.
void KeyedFile::set_at(int k, std::uint32_t pos) {
    Impl& m = *impl_;
    if (!m.key_ok(k)) return;
    std::vector<std::uint8_t> probe = m.make_entry(static_cast<std::size_t>(k), m.buf.data(), pos);
    m.position_at(k, probe.data(), probe.size());
}

bool KeyedFile::next() {
    Impl& m = *impl_;
    if (!m.usable()) return false;
    if (m.cur_key < 0) return m.fail(ferr::NotAvailable, "no key has been set");
    return m.read_at_cursor(true);
}

bool KeyedFile::previous() {
    Impl& m = *impl_;
    if (!m.usable()) return false;
    if (m.cur_key < 0) return m.fail(ferr::NotAvailable, "no key has been set");
    return m.read_at_cursor(false);
}

// Judges only the forward index. With no key set or no usable keys it answers true, so a loop that
// reads until the end stops.
bool KeyedFile::at_end() const {
    const Impl& m = *impl_;
    if (!m.keys_ready || m.cur_key < 0) return true;
    return m.next_idx < 0 || m.next_idx >= m.keys[static_cast<std::size_t>(m.cur_key)].count();
}

bool KeyedFile::at_start() const {
    const Impl& m = *impl_;
    if (!m.keys_ready || m.cur_key < 0) return true;
    return m.prev_idx < 0 || m.prev_idx >= m.keys[static_cast<std::size_t>(m.cur_key)].count();
}

// Moves both indexes, each held to its own range: with 10 entries, next 8 and previous 6, a skip
// of 5 gives 10, which is the end, and 9. A negative n goes back.
void KeyedFile::skip(int n) {
    Impl& m = *impl_;
    if (!m.keys_ready || m.cur_key < 0) return;
    const std::int64_t count = m.keys[static_cast<std::size_t>(m.cur_key)].count();
    m.next_idx = std::clamp<std::int64_t>(m.next_idx + n, 0, count);
    m.prev_idx = std::clamp<std::int64_t>(m.prev_idx + n, -1, count - 1);
    m.anchor_skip += n;
}

// Only a hint: a wrong key number or keys that are not ready are ignored, and the last error is
// not touched.
void KeyedFile::cache_hint(int k, double fraction) {
    const Impl& m = *impl_;
    if (m.keys_ready && k >= 0 && static_cast<std::size_t>(k) < m.keys.size())
        m.keys[static_cast<std::size_t>(k)].advise(fraction);
}

void KeyedFile::release_cache(int k) {
    const Impl& m = *impl_;
    if (m.keys_ready && k >= 0 && static_cast<std::size_t>(k) < m.keys.size())
        m.keys[static_cast<std::size_t>(k)].release();
}

void KeyedFile::set_write_hook(std::function<void(WriteStep)> hook) { impl_->hook = std::move(hook); }
// Takes effect when the keys are next loaded with entry checks. Above the limit, a key file
// without a digest is not compared with the data file's records.
void KeyedFile::set_full_check_limit(std::size_t bytes) { impl_->full_check_limit = bytes; }
// Must come before open(). A leftover marker still makes load_keys() ask for a rebuild, but the
// data file is neither cut nor has its change redone.
void KeyedFile::open_without_repair() { impl_->repair_at_open = false; }
void KeyedFile::on_key_repair(std::function<void(const std::string&)> notice) {
    impl_->repair_notice = std::move(notice);
}

}  // namespace rs

// KeyedFile writing: create, rebuild_keys, add and change. Every write follows one
// order so that a crash at any point loses nothing that was reported written: the dirty
// marker first, then the record (written and flushed), then each key file replaced by a
// flushed new copy, then the marker removed. An open that finds the marker, or a key
// file that no longer matches the data file, reports RebuildKeys.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "runtime/keyed_encoding.h"
#include "runtime/keyed_file.h"
#include "runtime/keyed_impl.h"

namespace rs {
namespace {

constexpr char DIRTY_TEXT[] = "A write was interrupted: the key files must be rebuilt.\n";

// Index of the first entry of v (entries of es bytes) that is >= probe.
std::size_t lower_in(const std::vector<std::uint8_t>& v, std::size_t es, const std::uint8_t* probe) {
    std::size_t lo = 0, hi = v.size() / es;
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (std::memcmp(v.data() + mid * es, probe, es) < 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

}  // namespace

bool KeyedFile::Impl::writable() {
    if (!usable()) return false;
    if (buf.size() != rec_len) return fail(ferr::WrongRecord);
    return true;
}

bool KeyedFile::Impl::mark_dirty() {
    fileio::Fd fd(::open(dirty_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid() || !fileio::pwrite_full(fd.get(), DIRTY_TEXT, sizeof DIRTY_TEXT - 1, 0) ||
        ::fsync(fd.get()) != 0 || !fileio::fsync_dir(dir))
        return fail(ferr::WriteFailed, fileio::errno_text(errno));
    return true;
}

bool KeyedFile::Impl::clear_dirty() {
    if ((::unlink(dirty_path().c_str()) != 0 && errno != ENOENT) || !fileio::fsync_dir(dir))
        return fail(ferr::WriteFailed, fileio::errno_text(errno));
    return true;
}

bool KeyedFile::Impl::write_key_file(std::size_t k, const std::uint8_t* entries, std::size_t count,
                                     std::uint64_t entry_sum, std::uint32_t record_count) {
    keyed::KeyHeader h;
    h.key_number = static_cast<std::uint32_t>(k + 1);
    h.record_count = record_count;
    h.record_size = static_cast<std::uint32_t>(rec_len);
    h.entry_size = static_cast<std::uint32_t>(entry_size(k));
    h.spec_hash = keyed::key_spec_hash(spec.keys[k]);
    h.entry_sum = entry_sum;
    std::vector<std::uint8_t> bytes = keyed::key_file_bytes(h, entries, count * entry_size(k));
    std::string why;
    const std::string final_path = key_path(k);
    if (!fileio::replace_file(final_path, final_path + ".TMP", bytes.data(), bytes.size(),
                              [&] { step(WriteStep::KeyWritten); }, [&] { step(WriteStep::KeyRenamed); }, &why))
        return fail(ferr::WriteFailed, why);
    if (!fileio::fsync_dir(dir)) return fail(ferr::WriteFailed, fileio::errno_text(errno));
    return true;
}

// Rewrites key file k with one entry taken out and/or one put in (either may be null).
bool KeyedFile::Impl::replace_entry(std::size_t k, const std::uint8_t* remove, const std::uint8_t* insert,
                                    std::uint32_t record_count) {
    const keyed::KeyIndex& ix = keys[k];
    const std::size_t es = entry_size(k);
    std::vector<std::uint8_t> v(ix.entries(), ix.entries() + std::size_t{ix.count()} * es);
    std::uint64_t sum = ix.entry_sum();
    if (remove != nullptr) {
        std::size_t i = lower_in(v, es, remove);
        if (i < v.size() / es && std::memcmp(v.data() + i * es, remove, es) == 0) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i * es), v.begin() + static_cast<std::ptrdiff_t>((i + 1) * es));
            sum -= keyed::entry_hash(remove, es);
        }
    }
    if (insert != nullptr) {
        std::size_t i = lower_in(v, es, insert);
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(i * es), insert, insert + es);
        sum += keyed::entry_hash(insert, es);
    }
    return write_key_file(k, v.data(), v.size() / es, sum, record_count);
}

// True (with Duplicate set) when a unique key of rec is already held by a record other
// than self.
bool KeyedFile::Impl::unique_clash(const std::uint8_t* rec, std::uint32_t self) {
    for (std::size_t k = 0; k < spec.keys.size(); ++k) {
        if (!spec.keys[k].unique) continue;
        std::vector<std::uint8_t> probe(key_len[k]);
        keyed::encode_key(spec.keys[k], rec, probe.data());
        const keyed::KeyIndex& ix = keys[k];
        for (std::uint32_t i = ix.lower_bound(probe.data(), probe.size());
             i < ix.count() && std::memcmp(ix.entry(i), probe.data(), probe.size()) == 0; ++i)
            if (ix.position(i) != self) return !fail(ferr::Duplicate);
    }
    return false;
}

bool KeyedFile::create(const std::string& dir) {
    close();
    Impl& m = *impl_;
    std::string why;
    if (!m.spec_sound(&why)) return m.fail(ferr::Damaged, why);
    m.dir = dir;
    if (!m.mark_dirty()) return false;
    fileio::Fd fd(::open(m.data_path().c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid() || ::fsync(fd.get()) != 0) return m.fail(ferr::WriteFailed, fileio::errno_text(errno));
    m.data = std::move(fd);
    m.is_open = true;
    m.records = 0;
    for (std::size_t k = 0; k < m.spec.keys.size(); ++k)
        if (!m.write_key_file(k, nullptr, 0, 0, 0)) return false;
    if (!m.clear_dirty()) return false;
    return m.load_keys();
}

bool KeyedFile::rebuild_keys() {
    // 1. The data file must be open: open() leaves it open when it reports RebuildKeys.
    // 2. Read the data file from the first record to the last and make, for every key,
    //    one entry per record: the encoded key and the record position.
    // 3. Sort each key's entries as bytes (key value, then record position).
    // 4. A unique key whose value repeats fails with Duplicate; nothing is written then
    //    and the file stays unusable.
    // 5. Write each key file to NAME.Kn.TMP, flush it, rename it over NAME.Kn and flush
    //    the directory.
    // 6. Remove the dirty marker NAME.DIRTY and flush the directory.
    // 7. Map the new key files, checked as on open.
    Impl& m = *impl_;
    if (!m.is_open) return m.fail(ferr::NotOpen);
    m.keys_ready = false;
    m.keys.clear();
    m.reset_cursor();
    m.pos = 0;

    const std::size_t nkeys = m.spec.keys.size();
    std::vector<std::vector<std::uint8_t>> raw(nkeys);
    for (std::size_t k = 0; k < nkeys; ++k) raw[k].reserve(std::size_t{m.records} * m.entry_size(k));
    bool read = m.scan_records([&](std::uint32_t p, const std::uint8_t* rec) {
        for (std::size_t k = 0; k < nkeys; ++k) {
            std::vector<std::uint8_t> e = m.make_entry(k, rec, p);
            raw[k].insert(raw[k].end(), e.begin(), e.end());
        }
    });
    if (!read) return false;

    std::vector<std::vector<std::uint8_t>> sorted(nkeys);
    std::vector<std::uint64_t> sums(nkeys, 0);
    for (std::size_t k = 0; k < nkeys; ++k) {
        const std::size_t es = m.entry_size(k);
        const std::uint8_t* base = raw[k].data();
        std::vector<std::uint32_t> order(m.records);
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::memcmp(base + std::size_t{a} * es, base + std::size_t{b} * es, es) < 0;
        });
        sorted[k].resize(raw[k].size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::uint8_t* e = base + std::size_t{order[i]} * es;
            std::memcpy(sorted[k].data() + i * es, e, es);
            sums[k] += keyed::entry_hash(e, es);
            if (m.spec.keys[k].unique && i > 0 &&
                std::memcmp(sorted[k].data() + (i - 1) * es, e, m.key_len[k]) == 0)
                return m.fail(ferr::Duplicate);
        }
        raw[k].clear();
        raw[k].shrink_to_fit();
    }
    for (std::size_t k = 0; k < nkeys; ++k)
        if (!m.write_key_file(k, sorted[k].data(), m.records, sums[k], m.records)) return false;
    if (!m.clear_dirty()) return false;
    return m.load_keys();
}

bool KeyedFile::add() {
    Impl& m = *impl_;
    if (!m.writable()) return false;
    if (m.records == UINT32_MAX) return m.fail(ferr::WriteFailed, "the file is full");
    const std::uint32_t new_pos = m.records + 1;
    if (m.unique_clash(m.buf.data(), 0)) return false;

    if (!m.mark_dirty()) return false;
    m.step(WriteStep::MarkDirty);
    if (!fileio::pwrite_full(m.data.get(), m.buf.data(), m.rec_len, std::uint64_t{m.records} * m.rec_len)) {
        // Part of the record may have gone out (a full disk): cut it off again, or the
        // data file would no longer be a whole number of records and never open again.
        const int why = errno;
        (void)::ftruncate(m.data.get(), static_cast<off_t>(std::uint64_t{m.records} * m.rec_len));
        return m.fail(ferr::WriteFailed, fileio::errno_text(why));
    }
    m.step(WriteStep::DataWritten);
    if (::fdatasync(m.data.get()) != 0) return m.fail(ferr::WriteFailed, fileio::errno_text(errno));
    m.step(WriteStep::DataFlushed);
    for (std::size_t k = 0; k < m.spec.keys.size(); ++k) {
        std::vector<std::uint8_t> e = m.make_entry(k, m.buf.data(), new_pos);
        if (!m.replace_entry(k, nullptr, e.data(), new_pos)) return false;
    }
    if (!m.clear_dirty()) return false;
    m.step(WriteStep::Done);

    const int key = m.cur_key;
    m.records = new_pos;
    if (!m.load_keys()) return false;
    m.cur_key = key;
    m.pos = new_pos;
    m.place_cursor(new_pos);
    return true;
}

bool KeyedFile::change() {
    Impl& m = *impl_;
    if (!m.writable()) return false;
    const std::uint32_t at = m.pos;
    if (at == 0 || at > m.records) return m.fail(ferr::NotFound, "no record has been read");
    std::vector<std::uint8_t> old(m.rec_len);
    if (!fileio::pread_full(m.data.get(), old.data(), m.rec_len, std::uint64_t{at - 1} * m.rec_len))
        return m.fail(ferr::Damaged, "cannot read record " + std::to_string(at) + ": " + fileio::errno_text(errno));
    if (m.unique_clash(m.buf.data(), at)) return false;

    if (!m.mark_dirty()) return false;
    m.step(WriteStep::MarkDirty);
    if (!fileio::pwrite_full(m.data.get(), m.buf.data(), m.rec_len, std::uint64_t{at - 1} * m.rec_len))
        return m.fail(ferr::WriteFailed, fileio::errno_text(errno));
    m.step(WriteStep::DataWritten);
    if (::fdatasync(m.data.get()) != 0) return m.fail(ferr::WriteFailed, fileio::errno_text(errno));
    m.step(WriteStep::DataFlushed);
    for (std::size_t k = 0; k < m.spec.keys.size(); ++k) {
        std::vector<std::uint8_t> before = m.make_entry(k, old.data(), at);
        std::vector<std::uint8_t> after = m.make_entry(k, m.buf.data(), at);
        if (before == after) continue;  // this key file still holds the truth
        if (!m.replace_entry(k, before.data(), after.data(), m.records)) return false;
    }
    if (!m.clear_dirty()) return false;
    m.step(WriteStep::Done);

    const int key = m.cur_key;
    if (!m.load_keys()) return false;
    m.cur_key = key;
    m.pos = at;
    m.place_cursor(at);
    return true;
}

}  // namespace rs

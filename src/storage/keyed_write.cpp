// KeyedFile writing: create, add and change (rebuilding is in keyed_rebuild.cpp). Every
// write follows one order so that a crash at any point loses nothing that was reported
// written: the dirty marker first (for a change, holding the new record), then the
// record (written and flushed), then each key file replaced by a flushed new copy, then
// the marker removed.
// An open that finds the marker writes a change's record again, and reports RebuildKeys
// for it as for a key file that no longer matches the data file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "storage/keyed_encoding.h"
#include "storage/keyed_file.h"
#include "storage/keyed_impl.h"
#include "storage/sha256.h"

namespace rs {
namespace {

constexpr char DIRTY_TEXT[] = "A write was interrupted: the key files must be rebuilt.\n";

}  // namespace

bool KeyedFile::Impl::writable() {
    if (!usable()) return false;
    if (buf.size() != rec_len) return fail(ferr::WrongRecord);
    return true;
}

bool KeyedFile::Impl::mark_dirty(const std::uint8_t* redo, std::uint32_t at) {
    std::string marker = DIRTY_TEXT;
    if (redo) {
        // The record a change is about to write over record `at`, so that an open after a
        // crash can write it whole again: a write cut short would leave a record that is
        // part new, part old.
        marker += "REDO " + std::to_string(at) + " " + std::to_string(rec_len) + " " +
                to_hex(sha256(redo, rec_len)) + "\n";
        marker.append(reinterpret_cast<const char*>(redo), rec_len);
    }
    fileio::Fd fd(::open(dirty_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(file_mode())));
    if (!fd.valid() || !fileio::pwrite_full(fd.get(), marker.data(), marker.size(), 0) ||
        ::fsync(fd.get()) != 0 || !fileio::fsync_dir(dir))
        return fail(ferr::WriteFailed, fileio::errno_text(errno));
    return true;
}

bool KeyedFile::Impl::redo_change(int data_fd, std::uint64_t size) {
    fileio::Fd fd(::open(dirty_path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (1 << 20))
        return true;  // nothing to write again; the keys are rebuilt as for any marker
    std::string marker(static_cast<std::size_t>(st.st_size), '\0');
    if (!fileio::pread_full(fd.get(), marker.data(), marker.size(), 0)) return true;
    const std::size_t line = marker.find("\nREDO ");
    if (line == std::string::npos) return true;
    const std::size_t end = marker.find('\n', line + 1);
    if (end == std::string::npos) return true;
    unsigned long at = 0, len = 0;
    char hex[65] = {};
    if (std::sscanf(marker.c_str() + line + 1, "REDO %lu %lu %64s", &at, &len, hex) != 3) return true;
    const std::size_t body = end + 1;
    Digest want{};
    if (len != rec_len || marker.size() - body != rec_len || !from_hex(hex, 64, &want) ||
        sha256(marker.data() + body, rec_len) != want)
        return true;  // the marker was cut short: its change never reached the data file
    if (at == 0 || std::uint64_t{at} * rec_len > size)
        return fail(ferr::Damaged, spec.name + ".DIRTY names record " + std::to_string(at) + ", past the end of " +
                                       spec.name + ".DAT");
    if (!fileio::pwrite_full(data_fd, marker.data() + body, rec_len, std::uint64_t{at - 1} * rec_len) ||
        ::fdatasync(data_fd) != 0)
        return fail(ferr::WriteFailed, "cannot finish the interrupted change of record " + std::to_string(at) +
                                           " of " + spec.name + ".DAT: " + fileio::errno_text(errno));
    redone = static_cast<std::uint32_t>(at);
    return true;
}

bool KeyedFile::Impl::clear_dirty() {
    if ((::unlink(dirty_path().c_str()) != 0 && errno != ENOENT) || !fileio::fsync_dir(dir))
        return fail(ferr::WriteFailed, fileio::errno_text(errno));
    return true;
}

bool KeyedFile::Impl::write_key_file(std::size_t k, const std::uint8_t* entries, std::size_t count,
                                     std::uint64_t entry_sum, std::uint32_t record_count) {
    std::vector<std::uint8_t> bytes(keyed::KEY_HEADER_SIZE + count * entry_size(k));
    if (count > 0) std::memcpy(bytes.data() + keyed::KEY_HEADER_SIZE, entries, count * entry_size(k));
    return write_key_bytes(k, bytes.data(), bytes.size(), entry_sum, record_count);
}

bool KeyedFile::Impl::write_key_bytes(std::size_t k, std::uint8_t* bytes, std::size_t n, std::uint64_t entry_sum,
                                      std::uint32_t record_count) {
    keyed::KeyHeader h;
    h.key_number = static_cast<std::uint32_t>(k + 1);
    h.record_count = record_count;
    h.record_size = static_cast<std::uint32_t>(rec_len);
    h.entry_size = static_cast<std::uint32_t>(entry_size(k));
    h.spec_hash = keyed::key_spec_hash(spec.keys[k]);
    h.entry_sum = entry_sum;
    const std::vector<std::uint8_t> header = keyed::key_file_bytes(h, nullptr, 0);
    std::memcpy(bytes, header.data(), keyed::KEY_HEADER_SIZE);
    std::string why;
    const std::string final_path = key_path(k);
    if (!fileio::replace_file(final_path, final_path + ".TMP", bytes, n,
                              [&] { step(WriteStep::KeyWritten); }, [&] { step(WriteStep::KeyRenamed); }, &why,
                              file_mode()))
        return fail(ferr::WriteFailed, why);
    if (!fileio::fsync_dir(dir)) return fail(ferr::WriteFailed, fileio::errno_text(errno));
    return true;
}

// Changes key file k in place: one entry taken out and/or one put in (either may be
// null). Only the entries between the two places move, by one entry, a block at a time;
// then the header takes the new count and checksum, and the file is flushed. The dirty
// marker is on disk all the while, so a crash anywhere in here leaves a key file the
// next open rebuilds from the data file, whose record is already flushed: the old
// entry or the new one, never a mixture. Nothing here reads or writes more than the
// entries that move, so the cost does not grow with the part of the file left alone.
bool KeyedFile::Impl::replace_entry(std::size_t k, const std::uint8_t* remove, const std::uint8_t* insert,
                                    std::uint32_t record_count) {
    const keyed::KeyIndex& ix = keys[k].base;
    const std::size_t es = entry_size(k);
    const std::uint32_t n = ix.count();
    std::uint64_t sum = ix.entry_sum();
    // The entry taken out (n when none) and where the new one goes, as indexes of the
    // entries as they stand.
    std::uint32_t out = n;
    if (remove != nullptr) {
        const std::uint32_t i = ix.lower_bound(remove, es);
        if (i < n && std::memcmp(ix.entry(i), remove, es) == 0) out = i;
    }
    const std::uint32_t in = insert != nullptr ? ix.lower_bound(insert, es) : n;
    // The entries that move are read from the file as they stand. A key file with the
    // digests of the catalogue as built is compared whole first, so that no differing
    // byte is moved into place unnoticed.
    if (k < key_digests.size() && key_digests[k]) (void)ix.entries();
    if (keys_damaged()) return false;
    if (out < n) sum -= keyed::entry_hash(remove, es);
    if (insert != nullptr) sum += keyed::entry_hash(insert, es);
    const std::uint32_t count = n - (out < n ? 1 : 0) + (insert != nullptr ? 1 : 0);

    const std::string kp = key_path(k);
    fileio::Fd fd(::open(kp.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return fail(ferr::WriteFailed, kp + ": " + fileio::errno_text(errno));
    auto at = [&](std::uint64_t i) { return keyed::KEY_HEADER_SIZE + i * es; };
    // Moves entries [from, to) by `by` entries (+1 towards the end, -1 towards the
    // start), in blocks, starting from the end they move towards so that no entry is
    // overwritten before it has moved.
    std::vector<std::uint8_t> block;
    auto move = [&](std::uint64_t from, std::uint64_t to, int by) {
        const std::uint64_t per = std::max<std::uint64_t>(1, keyed::KEY_BLOCK / es);
        block.resize(static_cast<std::size_t>(per * es));
        for (std::uint64_t done = 0; done < to - from;) {
            const std::uint64_t m = std::min(per, to - from - done);
            const std::uint64_t first = by > 0 ? to - done - m : from + done;
            const auto len = static_cast<std::size_t>(m * es);
            if (!fileio::pread_full(fd.get(), block.data(), len, at(first)))
                return fail(ferr::Damaged, "cannot read " + kp + ": " + fileio::errno_text(errno));
            if (!fileio::pwrite_full(fd.get(), block.data(), len, by > 0 ? at(first + 1) : at(first - 1)))
                return fail(ferr::WriteFailed, kp + ": " + fileio::errno_text(errno));
            step(WriteStep::KeyWritten);
            done += m;
        }
        return true;
    };
    std::uint64_t put = 0;  // where the new entry lands
    bool moved = true;
    if (out == n) {
        moved = move(in, n, +1);
        put = in;
    } else if (insert == nullptr) {
        moved = move(std::uint64_t{out} + 1, n, -1);
    } else if (out < in) {
        moved = move(std::uint64_t{out} + 1, in, -1);
        put = in - 1;
    } else {
        moved = move(in, out, +1);
        put = in;
    }
    if (!moved) return false;
    if (insert != nullptr && !fileio::pwrite_full(fd.get(), insert, es, at(put)))
        return fail(ferr::WriteFailed, kp + ": " + fileio::errno_text(errno));
    if (count != record_count) return fail(ferr::Damaged, kp + " does not list every record");
    if (count < n && ::ftruncate(fd.get(), static_cast<off_t>(at(count))) != 0)
        return fail(ferr::WriteFailed, kp + ": " + fileio::errno_text(errno));
    keyed::KeyHeader h;
    h.key_number = static_cast<std::uint32_t>(k + 1);
    h.record_count = record_count;
    h.record_size = static_cast<std::uint32_t>(rec_len);
    h.entry_size = static_cast<std::uint32_t>(es);
    h.spec_hash = keyed::key_spec_hash(spec.keys[k]);
    h.entry_sum = sum;
    const std::vector<std::uint8_t> header = keyed::key_file_bytes(h, nullptr, 0);
    if (!fileio::pwrite_full(fd.get(), header.data(), header.size(), 0))
        return fail(ferr::WriteFailed, kp + ": " + fileio::errno_text(errno));
    step(WriteStep::KeyWritten);
    if (::fdatasync(fd.get()) != 0) return fail(ferr::WriteFailed, kp + ": " + fileio::errno_text(errno));
    step(WriteStep::KeyRenamed);
    return true;
}

bool KeyedFile::Impl::rewrite_key(std::size_t k, const std::uint8_t* remove, const std::uint8_t* insert,
                                  std::uint32_t record_count) {
    const keyed::KeyView& ix = keys[k];
    const std::size_t es = entry_size(k);
    std::vector<std::uint8_t> all;
    all.reserve((std::size_t{ix.count()} + 1) * es);
    std::uint64_t sum = 0;
    bool inserted = insert == nullptr;
    std::vector<std::uint8_t> prev(es);
    auto put = [&](const std::uint8_t* e) {
        all.insert(all.end(), e, e + es);
        sum += keyed::entry_hash(e, es);
    };
    for (std::uint32_t i = 0; i < ix.count(); ++i) {
        const std::uint8_t* e = ix.entry(i);
        if (ix.damaged()) return !keys_damaged();
        // A whole rewrite carries no damage on: its entries must stand in order.
        if (i > 0 && std::memcmp(prev.data(), e, es) >= 0) {
            key_damage = spec.name + ".K" + std::to_string(k + 1) + ": entry " + std::to_string(i + 1) +
                         " is out of order";
            return fail(ferr::RebuildKeys);
        }
        std::memcpy(prev.data(), e, es);
        if (!inserted && std::memcmp(insert, e, es) < 0) {
            put(insert);
            inserted = true;
        }
        if (remove != nullptr && std::memcmp(remove, e, es) == 0) continue;
        put(e);
    }
    if (!inserted) put(insert);
    if (all.size() / es != record_count) return fail(ferr::Damaged, key_path(k) + " does not list every record");
    return write_key_file(k, all.data(), all.size() / es, sum, record_count);
}

bool KeyedFile::create(const std::string& dir) {
    close();
    Impl& m = *impl_;
    std::string why;
    if (!m.spec_sound(&why)) return m.fail(ferr::Damaged, why);
    m.dir = dir;
    if (!m.mark_dirty()) return false;
    fileio::Fd fd(::open(m.data_path().c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(m.file_mode())));
    if (!fd.valid() || ::fsync(fd.get()) != 0) return m.fail(ferr::WriteFailed, fileio::errno_text(errno));
    m.data = std::move(fd);
    m.is_open = true;
    m.records = 0;
    if (m.spec.record_checks &&
        !m.checks.create_from(m.checks_path(), static_cast<std::uint32_t>(m.rec_len), m.data.get(), 0))
        return m.fail(ferr::WriteFailed, m.checks.error_text());
    for (std::size_t k = 0; k < m.spec.keys.size(); ++k)
        if (!m.write_key_file(k, nullptr, 0, 0, 0)) return false;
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
    if (m.checks.is_open() && !m.checks.put(m.records, RecordChecks::value_of(m.buf.data(), m.rec_len)))
        return m.fail(ferr::WriteFailed, m.checks.error_text());
    std::vector<bool> damaged(m.spec.keys.size(), false);
    for (std::size_t k = 0; k < m.spec.keys.size(); ++k) {
        std::vector<std::uint8_t> e = m.make_entry(k, m.buf.data(), new_pos);
        if (m.spec.key_lag == 0) {
            if (!m.replace_entry(k, nullptr, e.data(), new_pos)) return false;
        } else if (new_pos - m.keys[k].base.count() > m.spec.key_lag) {
            // Too far behind: the key file is written whole, with every record.
            if (!m.rewrite_key(k, nullptr, e.data(), new_pos)) {
                if (m.err != ferr::RebuildKeys) return false;
                damaged[k] = true;
            }
        }  // else the key file stays as it is; the open takes the new entry from the record
    }
    if (std::find(damaged.begin(), damaged.end(), true) != damaged.end()) {
        // The record is written; the key files found damaged are made from the data file.
        m.stale = damaged;
        if (!m.repair_after_write(new_pos)) return false;
        m.pos = new_pos;
        m.place_cursor(new_pos);
        return true;
    }
    if (!m.clear_dirty()) return false;
    m.step(WriteStep::Done);

    const int key = m.cur_key;
    m.records = new_pos;
    if (!m.load_keys(false)) return false;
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

    if (!m.mark_dirty(m.buf.data(), at)) return false;
    m.step(WriteStep::MarkDirty);
    if (!fileio::pwrite_full(m.data.get(), m.buf.data(), m.rec_len, std::uint64_t{at - 1} * m.rec_len))
        return m.fail(ferr::WriteFailed, fileio::errno_text(errno));
    m.step(WriteStep::DataWritten);
    if (::fdatasync(m.data.get()) != 0) return m.fail(ferr::WriteFailed, fileio::errno_text(errno));
    m.step(WriteStep::DataFlushed);
    if (m.checks.is_open() && !m.checks.put(at - 1, RecordChecks::value_of(m.buf.data(), m.rec_len)))
        return m.fail(ferr::WriteFailed, m.checks.error_text());
    std::vector<bool> damaged(m.spec.keys.size(), false);
    for (std::size_t k = 0; k < m.spec.keys.size(); ++k) {
        std::vector<std::uint8_t> before = m.make_entry(k, old.data(), at);
        std::vector<std::uint8_t> after = m.make_entry(k, m.buf.data(), at);
        if (before == after) continue;  // this key file still holds the truth
        if (m.spec.key_lag == 0 ? m.replace_entry(k, before.data(), after.data(), m.records)
                                : m.rewrite_key(k, before.data(), after.data(), m.records))
            continue;
        if (m.err != ferr::RebuildKeys) return false;
        damaged[k] = true;
    }
    if (std::find(damaged.begin(), damaged.end(), true) != damaged.end()) {
        m.stale = damaged;
        if (!m.repair_after_write(m.records)) return false;
        m.pos = at;
        m.place_cursor(at);
        return true;
    }
    if (!m.clear_dirty()) return false;
    m.step(WriteStep::Done);

    const int key = m.cur_key;
    if (!m.load_keys(false)) return false;
    m.cur_key = key;
    m.pos = at;
    m.place_cursor(at);
    return true;
}

}  // namespace rs

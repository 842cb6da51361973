// KeyedFile writing: create, rebuild_keys, add and change. Every write follows one
// order so that a crash at any point loses nothing that was reported written: the dirty
// marker first (for a change, holding the new record), then the record (written and
// flushed), then each key file replaced by a flushed new copy, then the marker removed.
// An open that finds the marker writes a change's record again, and reports RebuildKeys
// for it as for a key file that no longer matches the data file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "storage/keyed_encoding.h"
#include "storage/keyed_file.h"
#include "storage/keyed_impl.h"
#include "storage/keyed_sort.h"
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
    auto put = [&](const std::uint8_t* e) {
        all.insert(all.end(), e, e + es);
        sum += keyed::entry_hash(e, es);
    };
    for (std::uint32_t i = 0; i < ix.count(); ++i) {
        const std::uint8_t* e = ix.entry(i);
        if (ix.damaged()) return !keys_damaged();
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

// True (with Duplicate set) when a unique key of rec is already held by a record other
// than self.
bool KeyedFile::Impl::unique_clash(const std::uint8_t* rec, std::uint32_t self) {
    for (std::size_t k = 0; k < spec.keys.size(); ++k) {
        if (!spec.keys[k].unique) continue;
        std::vector<std::uint8_t> probe(key_len[k]);
        keyed::encode_key(spec.keys[k], rec, probe.data());
        const keyed::KeyView& ix = keys[k];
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

namespace {

// Records read per rebuild thread in one go: up to 1 MiB, never more than its share.
std::size_t chunk_records(std::size_t rec_len, std::uint32_t share) {
    return std::max<std::size_t>(1, std::min<std::size_t>(share, (std::size_t{1} << 20) / rec_len));
}

// Keys rebuilt in parallel: one thread per share of a large file's records.
unsigned rebuild_threads(bool large, std::uint32_t records) {
    if (!large || records < 2) return 1;
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::uint64_t>({hw, 8u, records}));
}

}  // namespace

bool KeyedFile::rebuild_keys(const std::function<void(int)>& progress) {
    // 1. The data file must be open: open() leaves it open when it reports RebuildKeys,
    //    and, for a catalogue file, compared with the manifest.
    // 2. Only the key files found stale are rebuilt (all of them after an interrupted
    //    write, or when the keys were sound and a rebuild is asked for all the same).
    // 3. Read the data file once, from the first record to the last (a large file in
    //    shares, one thread each), and make for every key rebuilt one entry per record:
    //    the encoded key and the record position; each share's entries are sorted as
    //    bytes (key value, then record position).
    // 4. Merge the shares into each key file's bytes (the keys, and pieces of each key's
    //    merge, in parallel). A unique key whose value repeats fails with Duplicate;
    //    nothing is written then and the file stays unusable.
    // 5. Write each key file to NAME.Kn.TMP, flush it, rename it over NAME.Kn and flush
    //    the directory.
    // 6. Remove the dirty marker NAME.DIRTY and flush the directory.
    // 7. Map the key files, checked as on open.
    // A large file (one too large to be checked entry by entry on open) reports its
    // progress in percent through `progress`, called on this thread only.
    Impl& m = *impl_;
    if (!m.is_open) return m.fail(ferr::NotOpen);
    // A catalogue file is rebuilt only from a data file that matches the manifest: open()
    // has compared it when it asked for the rebuild; whatever opened it, nothing is read
    // for the keys before every page has passed.
    if (!m.data_whole_ok()) return false;
    // Nor from a record that differs from the one written (a file with check values).
    if (m.checks.is_open() && !m.scan_records([](std::uint32_t, const std::uint8_t*) {})) return false;
    const std::size_t nkeys = m.spec.keys.size();
    std::vector<std::size_t> todo;
    for (std::size_t k = 0; k < nkeys; ++k)
        if (k < m.stale.size() && m.stale[k]) todo.push_back(k);
    if (todo.empty())
        for (std::size_t k = 0; k < nkeys; ++k) todo.push_back(k);
    m.keys_ready = false;
    m.keys.clear();
    m.reset_cursor();
    m.pos = 0;

    const std::uint32_t records = m.records;
    const bool large = std::uint64_t{records} * m.rec_len > m.full_check_limit;
    const bool report = large && progress;
    const unsigned threads = rebuild_threads(large, records);
    std::vector<keyed::EntrySort> sorts;
    sorts.reserve(todo.size());
    std::size_t widest = 0;
    for (std::size_t k : todo) {
        sorts.emplace_back(m.key_len[k], records);
        widest = std::max(widest, m.entry_size(k));
    }

    // The work done, in records read plus entries merged, for the progress shown.
    std::atomic<std::uint64_t> done{0};
    const std::uint64_t total = std::uint64_t{records} * (1 + todo.size());
    int shown = -1;
    auto show = [&](int percent) {
        if (report && percent != shown) progress(shown = percent);
    };
    // Runs jobs 0 .. n-1 (on threads when there are several), showing the progress
    // while they run.
    auto run_all = [&](std::size_t n, const std::function<void(std::size_t)>& job) {
        if (n == 1 && !report) {
            job(0);
            return;
        }
        // The last job to finish wakes this thread at once, not at its next look.
        std::mutex mu;
        std::condition_variable all_done;
        std::size_t finished = 0;
        std::vector<std::thread> pool;
        pool.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            pool.emplace_back([&, i] {
                job(i);
                const std::lock_guard<std::mutex> lock(mu);
                if (++finished == n) all_done.notify_one();
            });
        for (bool over = !report; !over;) {
            show(static_cast<int>(done.load(std::memory_order_relaxed) * 99 / std::max<std::uint64_t>(total, 1)));
            std::unique_lock<std::mutex> lock(mu);
            over = all_done.wait_for(lock, std::chrono::milliseconds(10), [&] { return finished == n; });
        }
        for (std::thread& t : pool) t.join();
    };
    show(0);

    // Shares of the records: thread t reads positions bounds[t] + 1 .. bounds[t + 1].
    std::vector<std::uint32_t> bounds(threads + 1);
    for (unsigned t = 0; t <= threads; ++t)
        bounds[t] = static_cast<std::uint32_t>(std::uint64_t{records} * t / threads);
    std::vector<std::vector<std::uint64_t>> sums(threads, std::vector<std::uint64_t>(todo.size(), 0));
    std::vector<int> read_errors(threads, 0);
    std::vector<char> read_short(threads, 0);
    run_all(threads, [&](std::size_t t) {
        const std::uint32_t first = bounds[t], last = bounds[t + 1];
        const std::size_t per = chunk_records(m.rec_len, last - first);
        std::vector<std::uint8_t> chunk(per * m.rec_len);
        std::vector<std::uint8_t> entry(widest);
        for (std::uint32_t at = first; at < last;) {
            const std::size_t n = std::min<std::size_t>(per, last - at);
            errno = 0;
            if (!fileio::pread_full(m.data.get(), chunk.data(), n * m.rec_len, std::uint64_t{at} * m.rec_len)) {
                read_errors[t] = errno;
                read_short[t] = 1;
                return;
            }
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint8_t* rec = chunk.data() + i * m.rec_len;
                const auto p = static_cast<std::uint32_t>(at + i + 1);
                for (std::size_t j = 0; j < todo.size(); ++j) {
                    const std::size_t k = todo[j];
                    keyed::encode_key(m.spec.keys[k], rec, entry.data());
                    keyed::put_position(entry.data() + m.key_len[k], p);
                    sums[t][j] += keyed::entry_hash(entry.data(), m.entry_size(k));
                    sorts[j].put(p, entry.data());
                }
            }
            at += static_cast<std::uint32_t>(n);
            done.fetch_add(n, std::memory_order_relaxed);
        }
        for (keyed::EntrySort& s : sorts) s.sort_run(first, last);
    });
    for (unsigned t = 0; t < threads; ++t)
        if (read_short[t])
            return m.fail(ferr::Damaged, "cannot read " + m.data_path() + ": " + fileio::errno_text(read_errors[t]));

    // Each key file's bytes: room for the header, then the entries merged from the shares,
    // in as many pieces as there were shares, merged side by side.
    auto file_size = [&](std::size_t j) {
        return keyed::KEY_HEADER_SIZE + std::size_t{records} * sorts[j].entry_size();
    };
    // Left unset when made: the pieces of the merge fill every entry, side by side.
    std::vector<std::unique_ptr<std::uint8_t[]>> files(todo.size());
    std::vector<keyed::EntrySort::MergePlan> plans(todo.size());
    for (std::size_t j = 0; j < todo.size(); ++j) {
        files[j].reset(new std::uint8_t[file_size(j)]);
        plans[j] = sorts[j].plan_merge(bounds, threads);
    }
    std::vector<char> repeated(todo.size() * threads, 0);
    auto merge = [&](std::size_t job) {
        const std::size_t j = job / threads, q = job % threads;
        repeated[job] = !sorts[j].merge_piece(plans[j], q, files[j].get() + keyed::KEY_HEADER_SIZE,
                                              m.spec.keys[todo[j]].unique, report ? &done : nullptr);
    };
    if (threads > 1 || report)
        run_all(todo.size() * threads, merge);
    else
        for (std::size_t j = 0; j < todo.size(); ++j) merge(j);
    for (char r : repeated)
        if (r) return m.fail(ferr::Duplicate);
    show(99);

    for (std::size_t j = 0; j < todo.size(); ++j) {
        std::uint64_t sum = 0;
        for (unsigned t = 0; t < threads; ++t) sum += sums[t][j];
        if (!m.write_key_bytes(todo[j], files[j].get(), file_size(j), sum, records)) return false;
        files[j].reset();
    }
    if (!m.clear_dirty()) return false;
    // A key file written anew that still differs from the manifest: the manifest's record
    // of it is what is damaged (or the file it was built from), and rebuilding again
    // would not help.
    if (!m.load_keys())
        return m.err == ferr::RebuildKeys && !m.key_differs.empty()
                   ? m.fail(ferr::Differs, m.key_differs + ", also as rebuilt" + RESTORE_HINT)
                   : false;
    show(100);
    return true;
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
    for (std::size_t k = 0; k < m.spec.keys.size(); ++k) {
        std::vector<std::uint8_t> e = m.make_entry(k, m.buf.data(), new_pos);
        if (m.spec.key_lag == 0) {
            if (!m.replace_entry(k, nullptr, e.data(), new_pos)) return false;
        } else if (new_pos - m.keys[k].base.count() > m.spec.key_lag) {
            // Too far behind: the key file is written whole, with every record.
            if (!m.rewrite_key(k, nullptr, e.data(), new_pos)) return false;
        }  // else the key file stays as it is; the open takes the new entry from the record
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
    for (std::size_t k = 0; k < m.spec.keys.size(); ++k) {
        std::vector<std::uint8_t> before = m.make_entry(k, old.data(), at);
        std::vector<std::uint8_t> after = m.make_entry(k, m.buf.data(), at);
        if (before == after) continue;  // this key file still holds the truth
        if (m.spec.key_lag == 0 ? !m.replace_entry(k, before.data(), after.data(), m.records)
                                : !m.rewrite_key(k, before.data(), after.data(), m.records))
            return false;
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

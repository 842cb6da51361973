// KeyedFile::rebuild_keys: every key file found stale made again from the data file.
// The data file is read once: a catalogue file that has not passed its manifest yet is
// compared page by page in the same read that takes each record's key entries, and the
// entries are kept only when every page has matched. A large file is read and its
// entries sorted on as many threads as the process may use (two under
// `taskset -c 0,1`), then merged into the key files' bytes.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "storage/keyed_encoding.h"
#include "storage/keyed_file.h"
#include "storage/keyed_impl.h"
#include "storage/keyed_sort.h"
#include "storage/large_buffer.h"
#include "storage/page_check.h"

namespace rs {

namespace keyed {

// The entries of the key files to rebuild, read from the data file and sorted in runs:
// what the read of an open leaves for the rebuild that follows it.
struct RebuiltEntries {
    std::vector<std::size_t> todo;      // the keys, in order
    std::uint32_t records = 0;          // of the data file read
    std::vector<EntrySort> sorts;       // one per key of todo
    std::vector<std::uint32_t> bounds;  // run r holds positions bounds[r] + 1 .. bounds[r + 1]
};

}  // namespace keyed

namespace {

// Records read per rebuild thread in one go: up to 1 MiB, never more than its share.
std::size_t chunk_records(std::size_t rec_len, std::uint32_t share) {
    return std::max<std::size_t>(1, std::min<std::size_t>(share, (std::size_t{1} << 20) / rec_len));
}

// Keys rebuilt in parallel: one thread per share of a large file's records, no more
// than the processors the process may run on, and at most 8.
unsigned rebuild_threads(bool large, std::uint32_t records) {
    if (!large || records < 2) return 1;
    return static_cast<unsigned>(std::min<std::uint64_t>({usable_processors(), 8u, records}));
}

// Runs jobs 0 .. n-1, on threads when there are several (or `watch` is given), calling
// watch() every 10 ms on this thread while they run.
void run_jobs(std::size_t n, const std::function<void(std::size_t)>& job,
              const std::function<void()>& watch) {
    if (n == 1 && !watch) {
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
    for (bool over = !watch; !over;) {
        watch();
        std::unique_lock<std::mutex> lock(mu);
        over =
            all_done.wait_for(lock, std::chrono::milliseconds(10), [&] { return finished == n; });
    }
    for (std::thread& t : pool) t.join();
}

}  // namespace

std::vector<std::size_t> KeyedFile::Impl::keys_to_rebuild() const {
    std::vector<std::size_t> todo;
    for (std::size_t k = 0; k < spec.keys.size(); ++k)
        if (k < stale.size() && stale[k]) todo.push_back(k);
    if (todo.empty())
        for (std::size_t k = 0; k < spec.keys.size(); ++k) todo.push_back(k);
    return todo;
}

bool KeyedFile::Impl::read_rebuilt(const std::vector<std::size_t>& todo,
                                   std::atomic<std::uint64_t>* done,
                                   const std::function<void()>& watch) {
    rebuilt.reset();
    auto r = std::make_shared<keyed::RebuiltEntries>();
    r->todo = todo;
    r->records = records;
    const std::uint32_t n = records;
    const bool large = std::uint64_t{n} * rec_len > full_check_limit;
    const unsigned threads = rebuild_threads(large, n);
    r->sorts.reserve(todo.size());
    std::size_t widest = 0;
    for (std::size_t k : todo) {
        r->sorts.emplace_back(key_len[k], n);
        widest = std::max(widest, entry_size(k));
    }
    r->bounds.resize(threads + 1);
    for (unsigned t = 0; t <= threads; ++t)
        r->bounds[t] = static_cast<std::uint32_t>(std::uint64_t{n} * t / threads);
    // The entries of records first + 1 .. first + count, whose bytes lie at rec.
    auto take = [&](std::uint32_t first, std::size_t count, const std::uint8_t* rec,
                    std::uint8_t* entry) {
        for (std::size_t i = 0; i < count; ++i, rec += rec_len) {
            const auto p = static_cast<std::uint32_t>(first + i + 1);
            for (std::size_t j = 0; j < todo.size(); ++j) {
                const std::size_t k = todo[j];
                keyed::encode_key(spec.keys[k], rec, entry);
                r->sorts[j].put(p, entry);
            }
        }
        if (done) done->fetch_add(count, std::memory_order_relaxed);
    };

    std::atomic<int> read_error{0};
    if (data_check && !data_check->done() && n > 0) {
        // Checked as read: each block of pages, once it has matched, gives the entries of
        // the records that start in it; one that runs on past the block is read whole
        // on its own (its last bytes are checked with the block they lie in).
        std::string why;
        const std::uint64_t size = std::uint64_t{n} * rec_len;
        const std::uint64_t pages = (size + data_check->page_size() - 1) / data_check->page_size();
        const bool passed = data_check->check_all(
            data.get(), whole_check_threads(pages), &why,
            [&](std::uint64_t off, const std::uint8_t* bytes, std::size_t len) {
                std::vector<std::uint8_t> entry(widest), one(rec_len);
                const std::uint64_t end = std::min<std::uint64_t>(off + len, size);
                auto first = static_cast<std::uint32_t>((off + rec_len - 1) / rec_len);
                const auto last = static_cast<std::uint32_t>((end + rec_len - 1) / rec_len);
                const auto whole =
                    static_cast<std::uint32_t>(std::max<std::uint64_t>(end / rec_len, first));
                if (whole > first)
                    take(first, whole - first, bytes + (std::uint64_t{first} * rec_len - off),
                         entry.data());
                for (first = whole; first < last; ++first) {
                    if (!fileio::pread_full(data.get(), one.data(), rec_len,
                                            std::uint64_t{first} * rec_len)) {
                        read_error.store(errno ? errno : EIO, std::memory_order_relaxed);
                        return;
                    }
                    take(first, 1, one.data(), entry.data());
                }
            });
        if (!passed) return fail(ferr::Differs, data_check->name() + ", " + why + RESTORE_HINT);
    } else {
        // Shares of the records: thread t reads positions bounds[t] + 1 .. bounds[t + 1].
        run_jobs(
            threads,
            [&](std::size_t t) {
                const std::uint32_t first = r->bounds[t], last = r->bounds[t + 1];
                const std::size_t per = chunk_records(rec_len, last - first);
                std::vector<std::uint8_t> chunk(per * rec_len);
                std::vector<std::uint8_t> entry(widest);
                for (std::uint32_t at = first; at < last;) {
                    const std::size_t count = std::min<std::size_t>(per, last - at);
                    errno = 0;
                    if (!fileio::pread_full(data.get(), chunk.data(), count * rec_len,
                                            std::uint64_t{at} * rec_len)) {
                        read_error.store(errno ? errno : EIO, std::memory_order_relaxed);
                        return;
                    }
                    take(at, count, chunk.data(), entry.data());
                    at += static_cast<std::uint32_t>(count);
                }
            },
            watch);
    }
    if (const int e = read_error.load())
        return fail(ferr::Damaged, "cannot read " + data_path() + ": " + fileio::errno_text(e));
    run_jobs(
        threads,
        [&](std::size_t t) {
            for (keyed::EntrySort& s : r->sorts) s.sort_run(r->bounds[t], r->bounds[t + 1]);
        },
        watch);
    rebuilt = std::move(r);
    return true;
}

bool KeyedFile::rebuild_keys(const std::function<void(int)>& progress) {
    // 1. The data file must be open: open() leaves it open when it reports RebuildKeys,
    //    and, for a catalogue file, compared with the manifest (in the read that has
    //    taken the entries for the keys already, left here for step 4).
    // 2. Only the key files found stale are rebuilt (all of them after an interrupted
    //    write, or when the keys were sound and a rebuild is asked for all the same).
    // 3. A file with check values (MAILLIST) is rebuilt only from records that match them.
    // 4. Read the data file once, from the first record to the last (a large file on
    //    threads), and make for every key rebuilt one entry per record: the encoded key
    //    and the record position; a catalogue file's pages are compared in that read, and
    //    nothing is made from a file one of whose pages differs. The entries are sorted
    //    as bytes (key value, then record position) in runs, one per thread.
    // 5. Merge the runs into each key file's bytes (the keys, and pieces of each key's
    //    merge, in parallel). A unique key whose value repeats fails with Duplicate;
    //    nothing is written then and the file stays unusable.
    // 6. Write each key file to NAME.Kn.TMP, flush it, rename it over NAME.Kn and flush
    //    the directory.
    // 7. Remove the dirty marker NAME.DIRTY and flush the directory.
    // 8. Map the key files, checked as on open.
    // A large file (one too large to be checked entry by entry on open) reports its
    // progress in percent through `progress`, called on this thread only.
    Impl& m = *impl_;
    if (!m.is_open) return m.fail(ferr::NotOpen);
    if (m.checks.is_open() && !m.scan_records([](std::uint32_t, const std::uint8_t*) {}))
        return false;
    const std::vector<std::size_t> todo = m.keys_to_rebuild();
    m.keys_ready = false;
    m.keys.clear();
    m.reset_cursor();
    m.pos = 0;

    const std::uint32_t records = m.records;
    const bool large = std::uint64_t{records} * m.rec_len > m.full_check_limit;
    const bool report = large && progress;
    // The work done, in records read plus entries merged, for the progress shown.
    std::atomic<std::uint64_t> done{0};
    const std::uint64_t total = std::uint64_t{records} * (1 + todo.size());
    int shown = -1;
    auto show = [&](int percent) {
        if (report && percent != shown) progress(shown = percent);
    };
    const std::function<void()> watch = report ? std::function<void()>([&] {
        show(static_cast<int>(done.load(std::memory_order_relaxed) * 99 /
                              std::max<std::uint64_t>(total, 1)));
    })
                                               : std::function<void()>();
    show(0);

    const bool have = m.rebuilt && m.rebuilt->todo == todo && m.rebuilt->records == records;
    if (have) done.store(records);
    if (!have && !m.read_rebuilt(todo, &done, watch)) return false;
    const std::shared_ptr<keyed::RebuiltEntries> r = std::move(m.rebuilt);
    m.rebuilt.reset();
    const std::size_t runs = r->bounds.size() - 1;

    // Each key file's bytes: room for the header, then the entries merged from the runs,
    // in as many pieces as there were runs, merged side by side.
    auto file_size = [&](std::size_t j) {
        return keyed::KEY_HEADER_SIZE + std::size_t{records} * r->sorts[j].entry_size();
    };
    // Left unset when made: the pieces of the merge fill every entry, side by side.
    std::vector<LargeBuffer> files(todo.size());
    std::vector<keyed::EntrySort::MergePlan> plans(todo.size());
    for (std::size_t j = 0; j < todo.size(); ++j) {
        files[j] = LargeBuffer(file_size(j));
        plans[j] = r->sorts[j].plan_merge(r->bounds, runs);
    }
    std::vector<char> repeated(todo.size() * runs, 0);
    // The entry checksum of each piece, taken over the entries as merged.
    std::vector<std::uint64_t> sums(todo.size() * runs, 0);
    auto merge = [&](std::size_t job) {
        const std::size_t j = job / runs, q = job % runs;
        std::uint8_t* entries = static_cast<std::uint8_t*>(files[j].data()) + keyed::KEY_HEADER_SIZE;
        repeated[job] = !r->sorts[j].merge_piece(plans[j], q, entries, m.spec.keys[todo[j]].unique,
                                                 report ? &done : nullptr);
        const std::size_t es = r->sorts[j].entry_size();
        if (!repeated[job])
            sums[job] = keyed::entry_hash_sum(entries + plans[j].at[q] * es,
                                              static_cast<std::size_t>(plans[j].at[q + 1] - plans[j].at[q]), es);
    };
    if (runs > 1 || report)
        run_jobs(todo.size() * runs, merge, watch);
    else
        for (std::size_t j = 0; j < todo.size(); ++j) merge(j);
    for (char rep : repeated)
        if (rep) return m.fail(ferr::Duplicate);
    show(99);

    for (std::size_t j = 0; j < todo.size(); ++j) {
        std::uint64_t sum = 0;
        for (std::size_t q = 0; q < runs; ++q) sum += sums[j * runs + q];
        if (!m.write_key_bytes(todo[j], static_cast<std::uint8_t*>(files[j].data()), file_size(j), sum, records))
            return false;
        files[j] = LargeBuffer();
    }
    if (!m.clear_dirty()) return false;
    // A key file written anew that still differs from the manifest: the manifest's record
    // of it is what is damaged (or the file it was built from), and rebuilding again
    // would not help.
    if (!m.load_keys()) {
        if (m.err == ferr::RebuildKeys && !m.key_differs.empty())
            return m.fail(ferr::Differs, m.key_differs + ", also as rebuilt" + RESTORE_HINT);
        // Written, but not to be opened (a mode that lets nobody read it): said as it is.
        if (m.err == ferr::RebuildKeys && !m.key_unopened.empty()) return m.fail(ferr::Damaged, m.key_unopened);
        return false;
    }
    for (std::size_t k : todo) m.trusted[k] = true;  // made from the data file just now
    show(100);
    return true;
}

}  // namespace rs

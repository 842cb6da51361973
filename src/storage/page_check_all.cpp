// Comparing a whole file with its digest at once, as before the keys of a large file are
// rebuilt from it (in the same read as the keys are taken). The pages are independent: blocks of many pages are read and compared
// side by side, on several threads.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

#include "storage/keyed_io.h"
#include "storage/page_check.h"

namespace rs {
namespace {

constexpr std::uint64_t BLOCK_PAGES = 16;  // read in one go: 1 MiB at the usual page size
static_assert(BLOCK_PAGES == 16, "a block is digested 16 pages side by side");
constexpr std::uint64_t PAGES_PER_THREAD = 64;  // at least, for each thread started
constexpr unsigned MAX_THREADS = 8;

}  // namespace

unsigned whole_check_threads(std::uint64_t pages) {
    // A file too small for a second thread does not ask how many processors there are
    // (the system answers that from a file of its own, at every open).
    if (pages < 2 * PAGES_PER_THREAD) return 1;
    const unsigned hw = usable_processors();
    return static_cast<unsigned>(
        std::max<std::uint64_t>(1, std::min<std::uint64_t>({hw, MAX_THREADS, pages / PAGES_PER_THREAD})));
}

unsigned usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::uint64_t PageCheck::first_bad(int fd, std::uint64_t first, std::uint64_t last, std::vector<std::uint8_t>& buf,
                                   std::string* why, const BlockFn* on_block) const {
    const std::uint64_t ps = digest_->page_size;
    // After a block cannot be read, its pages are read one at a time, so that the page
    // named is the one check() would name.
    std::uint64_t one_by_one = first;
    for (std::uint64_t p = first; p < last;) {
        auto skip = [&](std::uint64_t q) { return !on_block && checked_[static_cast<std::size_t>(q)]; };
        if (skip(p)) {
            ++p;
            continue;
        }
        std::uint64_t end = p + 1;
        if (p >= one_by_one)
            while (end < last && end - p < BLOCK_PAGES && !skip(end)) ++end;
        const std::uint64_t off = p * ps;
        const auto len = static_cast<std::size_t>(std::min<std::uint64_t>(end * ps, digest_->size) - off);
        if (buf.size() < len) buf.resize(len);
        if (!fileio::pread_full(fd, buf.data(), len, off)) {
            if (end - p > 1) {
                one_by_one = end;
                continue;
            }
            *why = cannot_read_text(errno);
            return p;
        }
        // The block's digests in one read; when one of them is damaged, each page's own,
        // so that the page named is the first that fails.
        Digest want[BLOCK_PAGES];
        const bool have = digest_->pages_from(p, static_cast<std::size_t>(end - p), want);
        // A block of whole pages digested side by side where the processor can.
        Digest got[BLOCK_PAGES];
        const bool side_by_side = have && end - p == BLOCK_PAGES && len == BLOCK_PAGES * ps &&
                                  sha256_x16(buf.data(), static_cast<std::size_t>(ps), static_cast<std::size_t>(ps), got);
        for (std::uint64_t q = p; q < end; ++q) {
            const std::size_t at = static_cast<std::size_t>((q - p) * ps);
            const std::size_t n = std::min<std::size_t>(ps, len - at);
            const auto digest = [&] { return side_by_side ? got[q - p] : sha256(buf.data() + at, n); };
            if (have ? digest() != want[q - p] : !page_sound(q, buf.data() + at, n)) {
                *why = differs_text(q);
                return q;
            }
        }
        if (on_block) (*on_block)(off, buf.data(), len);
        p = end;
    }
    return last;
}

bool PageCheck::check_all(int fd, std::string* why) {
    return check_all(fd, whole_check_threads(digest_->page_count()), why);
}

bool PageCheck::check_all(int fd, unsigned threads, std::string* why) { return check_all(fd, threads, why, nullptr); }

bool PageCheck::check_all(int fd, unsigned threads, std::string* why, const BlockFn& on_block) {
    if (left_ == 0 && !on_block) return true;
    const BlockFn* hand_on = on_block ? &on_block : nullptr;
    const std::uint64_t pages = digest_->page_count();
    const std::uint64_t blocks = (pages + BLOCK_PAGES - 1) / BLOCK_PAGES;
    threads = static_cast<unsigned>(std::clamp<std::uint64_t>(threads, 1, blocks));
    // Each thread takes the next block nobody has taken, in page order, so that a thread
    // held up by other work on the machine holds up no fixed share of the file. A block
    // past a page found bad is left: every block before it has been taken, and the first
    // page that fails lies in one of those.
    std::atomic<std::uint64_t> next{0};
    std::atomic<std::uint64_t> lowest_bad{pages};
    struct Failure {
        std::uint64_t page;
        std::string why;
    };
    std::vector<Failure> failures(threads, Failure{pages, ""});
    auto work = [&](unsigned t) {
        std::vector<std::uint8_t> buf;
        std::string reason;
        for (;;) {
            const std::uint64_t first = next.fetch_add(1, std::memory_order_relaxed) * BLOCK_PAGES;
            if (first >= pages || first > lowest_bad.load(std::memory_order_relaxed)) return;
            const std::uint64_t last = std::min(first + BLOCK_PAGES, pages);
            const std::uint64_t bad = first_bad(fd, first, last, buf, &reason, hand_on);
            if (bad == last) continue;
            // Every block this thread would take next lies past this page.
            failures[t] = {bad, reason};
            std::uint64_t seen = lowest_bad.load(std::memory_order_relaxed);
            while (bad < seen && !lowest_bad.compare_exchange_weak(seen, bad, std::memory_order_relaxed)) {
            }
            return;
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (std::thread& th : pool) th.join();
    const Failure& first = *std::min_element(failures.begin(), failures.end(),
                                             [](const Failure& a, const Failure& b) { return a.page < b.page; });
    if (first.page < pages) {
        *why = first.why;
        return false;
    }
    checked_.assign(static_cast<std::size_t>(pages), true);
    left_ = 0;
    return true;
}

}  // namespace rs

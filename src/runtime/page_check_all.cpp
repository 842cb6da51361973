// Comparing a whole file with its digest at once, as before the keys of a large file are
// rebuilt from it. The pages are independent: shares of them are compared side by side,
// one thread each, every share read in blocks of many pages.
#include <algorithm>
#include <cerrno>
#include <thread>

#include "runtime/keyed_io.h"
#include "runtime/page_check.h"

namespace rs {
namespace {

constexpr std::uint64_t BLOCK_PAGES = 16;  // read in one go: 1 MiB at the usual page size
constexpr std::uint64_t PAGES_PER_THREAD = 64;
constexpr unsigned MAX_THREADS = 8;

}  // namespace

unsigned whole_check_threads(std::uint64_t pages) {
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(
        std::max<std::uint64_t>(1, std::min<std::uint64_t>({hw, MAX_THREADS, pages / PAGES_PER_THREAD})));
}

std::uint64_t PageCheck::first_bad(int fd, std::uint64_t first, std::uint64_t last, std::vector<std::uint8_t>& buf,
                                   std::string* why) const {
    const std::uint64_t ps = digest_->page_size;
    // After a block cannot be read, its pages are read one at a time, so that the page
    // named is the one check() would name.
    std::uint64_t one_by_one = first;
    for (std::uint64_t p = first; p < last;) {
        if (checked_[static_cast<std::size_t>(p)]) {
            ++p;
            continue;
        }
        std::uint64_t end = p + 1;
        if (p >= one_by_one)
            while (end < last && end - p < BLOCK_PAGES && !checked_[static_cast<std::size_t>(end)]) ++end;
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
        for (std::uint64_t q = p; q < end; ++q) {
            const std::size_t at = static_cast<std::size_t>((q - p) * ps);
            if (!page_sound(q, buf.data() + at, std::min<std::size_t>(ps, len - at))) {
                *why = differs_text(q);
                return q;
            }
        }
        p = end;
    }
    return last;
}

bool PageCheck::check_all(int fd, std::string* why) {
    return check_all(fd, whole_check_threads(digest_->page_count()), why);
}

bool PageCheck::check_all(int fd, unsigned threads, std::string* why) {
    if (left_ == 0) return true;
    const std::uint64_t pages = digest_->page_count();
    threads = static_cast<unsigned>(std::clamp<std::uint64_t>(threads, 1, pages));
    // Share t is pages bounds[t] .. bounds[t + 1] - 1; the shares lie in page order, so
    // the first one that fails holds the first page that fails.
    std::vector<std::uint64_t> bounds(threads + 1);
    for (unsigned t = 0; t <= threads; ++t) bounds[t] = pages * t / threads;
    std::vector<char> failed(threads, 0);
    std::vector<std::string> whys(threads);
    auto share = [&](unsigned t) {
        std::vector<std::uint8_t> buf;
        failed[t] = first_bad(fd, bounds[t], bounds[t + 1], buf, &whys[t]) < bounds[t + 1];
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(share, t);
    share(0);
    for (std::thread& th : pool) th.join();
    for (unsigned t = 0; t < threads; ++t)
        if (failed[t]) {
            *why = whys[t];
            return false;
        }
    checked_.assign(static_cast<std::size_t>(pages), true);
    left_ = 0;
    return true;
}

}  // namespace rs

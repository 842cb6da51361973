/*
 * Computes SHA-256 digests page by page and later compares pages with them. digest_of and
 * digest_file fill a FileDigest; PageCheck holds one, and the digests it wants come from the
 * vector in memory or, through DigestLines, from text lines in an open file. check and check_bytes
 * share one loop, each_unchecked, and differ only in where a page's bytes come from. A page that
 * matches is marked in checked_ and counted off left_, with no lock around the two, so later calls
 * pass over it.
 */
#include "storage/page_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string_view>
#include <thread>
#include <vector>

#include "storage/keyed_io.h"

namespace rs {

FileDigest digest_of(const std::uint8_t* bytes, std::uint64_t size, std::uint32_t page_size) {
    FileDigest d;
    d.size = size;
    d.page_size = page_size;
    for (std::uint64_t off = 0; off < size;) {
        // 16 whole pages side by side where the processor can.
        if (size - off >= 16 * std::uint64_t{page_size}) {
            Digest got[16];
            if (sha256_x16(bytes + off, page_size, page_size, got)) {
                d.pages.insert(d.pages.end(), got, got + 16);
                off += 16 * std::uint64_t{page_size};
                continue;
            }
        }
        // Also taken when sha256_x16 declines: one page is hashed and the loop goes round again.
        // The last page may be short: 150000 bytes in pages of 65536 give two whole pages and one
        // of 18928.
        d.pages.push_back(sha256(bytes + off, static_cast<std::size_t>(std::min<std::uint64_t>(page_size, size - off))));
        off += page_size;
    }
    return d;
}

namespace {

// The digests of a large file's pages on threads, each taking the next block of 16
// pages nobody has taken; false (nothing said) when a block cannot be read whole, for
// the file to be read again one page after another.
bool digest_on_threads(int fd, std::uint64_t size, std::uint32_t page_size, FileDigest* out) {
    constexpr std::uint64_t BLOCK = 16;
    const std::uint64_t pages = (size + page_size - 1) / page_size;
    // Sized before any thread starts, so that each thread writes only the elements of its own
    // blocks and the vector never moves under them.
    out->pages.assign(static_cast<std::size_t>(pages), Digest{});
    std::atomic<std::uint64_t> next{0};
    std::atomic<bool> short_read{false};
    auto work = [&] {
        std::vector<std::uint8_t> buf(static_cast<std::size_t>(BLOCK * page_size));
        for (;;) {
            // Each call hands out a different block, so relaxed order is enough; the joins below
            // make the digests visible to the caller.
            const std::uint64_t first = next.fetch_add(BLOCK, std::memory_order_relaxed);
            if (first >= pages || short_read.load(std::memory_order_relaxed)) return;
            const std::uint64_t off = first * page_size;
            const auto len = static_cast<std::size_t>(std::min<std::uint64_t>(BLOCK * page_size, size - off));
            if (!fileio::pread_full(fd, buf.data(), len, off)) {
                short_read.store(true, std::memory_order_relaxed);
                return;
            }
            if (len == BLOCK * page_size &&
                sha256_x16(buf.data(), page_size, page_size, out->pages.data() + first))
                continue;  // 16 whole pages side by side
            for (std::size_t at = 0, p = static_cast<std::size_t>(first); at < len; at += page_size, ++p)
                out->pages[p] = sha256(buf.data() + at, std::min<std::size_t>(page_size, len - at));
        }
    };
    const unsigned threads = whole_check_threads(pages);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    // By now some pages may hold digests and others zeros; digest_file clears them before it reads
    // the file again.
    if (short_read.load()) return false;
    out->size = size;
    return true;
}

}  // namespace

bool digest_file(int fd, std::uint32_t page_size, FileDigest* out, std::string* why) {
    out->pages.clear();
    out->page_size = page_size;
    // A large file is read on threads, side by side.
    struct stat st {};
    // The test of page_size comes before the division by it. Threads are used from 128 pages on,
    // and a failure there falls through to the plain loop, which can say why.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && page_size > 0 &&
        whole_check_threads((static_cast<std::uint64_t>(st.st_size) + page_size - 1) / page_size) > 1 &&
        digest_on_threads(fd, static_cast<std::uint64_t>(st.st_size), page_size, out))
        return true;
    out->pages.clear();
    std::vector<std::uint8_t> page(page_size);
    std::uint64_t off = 0;
    for (;;) {
        // Read a whole page (or what is left of the file).
        std::size_t got = 0;
        // pread may give fewer bytes than asked for, so it is repeated until the page is full or
        // the file ends.
        while (got < page_size) {
            ssize_t r = ::pread(fd, page.data() + got, page_size - got, static_cast<off_t>(off + got));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) {
                *why = fileio::errno_text(errno);
                return false;
            }
            if (r == 0) break;
            got += static_cast<std::size_t>(r);
        }
        // A file that ends on a page boundary takes one more round that reads nothing, and must
        // not gain a digest for it.
        if (got > 0) out->pages.push_back(sha256(page.data(), got));
        off += got;
        if (got < page_size) break;
    }
    // The size is the count of bytes hashed, not what fstat said, so it agrees with the pages.
    out->size = off;
    return true;
}

// Hashes the 64 digits, a blank and the decimal offset, and keeps the first 8 hex digits. With the
// offset in it, a good line copied to another place fails its check.
std::string line_check(const char* hex64, std::uint64_t at) {
    std::string text(hex64, 64);
    text += ' ';
    text += std::to_string(at);
    const Digest d = sha256(text.data(), text.size());
    return to_hex(d).substr(0, 8);
}

std::string checked_digest_line(const Digest& d, std::uint64_t at) {
    const std::string hex = to_hex(d);
    return hex + " " + line_check(hex.data(), at) + "\n";
}

bool DigestLines::read(std::uint64_t at, std::size_t n, Digest* out) const {
    const std::size_t len = line_size();
    // A block's lines (16 at most, when a file is compared whole) without an allocation.
    char small[16 * CHECKED_DIGEST_LINE];
    // Of size 0, and so without an allocation, when the lines fit in the array above.
    std::vector<char> large(n > 16 ? n * len : 0);
    char* text = n > 16 ? large.data() : small;
    bool sound = fileio::pread_full(fd_.get(), text, n * len, at);
    for (std::size_t i = 0; sound && i < n; ++i) {
        const char* line = text + i * len;
        sound = line[len - 1] == '\n' && from_hex(line, 64, out + i) &&
                (!checked_ || (line[64] == ' ' && line_check(line, at + i * len) == std::string_view(line + 65, 8)));
    }
    // Never cleared again, and set by a failed read as well as by a bad line. Digests before the
    // bad line may already be in out.
    if (!sound) damaged_.store(true, std::memory_order_relaxed);
    return sound;
}

bool FileDigest::pages_from(std::uint64_t first, std::size_t n, Digest* out) const {
    const std::uint64_t count = page_count();
    // Compared by subtraction so that first + n cannot overflow: with 10 pages, first 8 and n 3, 3
    // > 2 refuses.
    if (first > count || n > count - first) return false;
    if (lines) return lines->read(lines_at + first * lines->line_size(), n, out);
    if (first + n > pages.size()) return false;
    std::copy_n(pages.begin() + static_cast<std::ptrdiff_t>(first), n, out);
    return true;
}

PageCheck::PageCheck(std::shared_ptr<const FileDigest> digest, std::string name)
    : digest_(std::move(digest)), name_(std::move(name)) {
    const std::uint64_t pages = digest_->page_count();
    checked_.assign(static_cast<std::size_t>(pages), false);
    left_ = static_cast<std::size_t>(pages);
}

std::string PageCheck::differs_text(std::uint64_t page) { return "page " + std::to_string(page + 1) + " differs"; }

std::string PageCheck::cannot_read_text(int err) { return "cannot be read: " + fileio::errno_text(err); }

bool PageCheck::page_sound(std::uint64_t page, const std::uint8_t* bytes, std::size_t n) const {
    Digest want{};
    return digest_->page(page, &want) && sha256(bytes, n) == want;
}

// Must be called only for a page not yet checked: counting one page twice would bring left_ to 0
// early, and each_unchecked would then pass pages nobody compared.
bool PageCheck::page_matches(std::uint64_t page, const std::uint8_t* bytes, std::size_t n, std::string* why) {
    if (!page_sound(page, bytes, n)) {
        *why = differs_text(page);
        return false;
    }
    checked_[static_cast<std::size_t>(page)] = true;
    --left_;
    return true;
}

// The range is widened to whole pages and cut at the file's end. With pages of 65536 and a size of
// 140000, off 100000 and n 50000 compare page 1 whole and page 2 with 8928 bytes.
template <class Bytes>
bool PageCheck::each_unchecked(std::uint64_t off, std::uint64_t n, std::string* why, Bytes bytes_of) {
    if (left_ == 0 || n == 0) return true;
    const std::uint32_t ps = digest_->page_size;
    const std::uint64_t last = std::min<std::uint64_t>(off + n, digest_->size);
    for (std::uint64_t p = off / ps; p * ps < last; ++p) {
        if (checked_[static_cast<std::size_t>(p)]) continue;
        const auto len = static_cast<std::size_t>(std::min<std::uint64_t>(ps, digest_->size - p * ps));
        const std::uint8_t* bytes = bytes_of(p * ps, len);
        if (bytes == nullptr) {
            *why = cannot_read_text(errno);
            return false;
        }
        if (!page_matches(p, bytes, len, why)) return false;
    }
    return true;
}

bool PageCheck::check(int fd, std::uint64_t off, std::uint64_t n, std::string* why) {
    return each_unchecked(off, n, why, [&](std::uint64_t at, std::size_t len) -> const std::uint8_t* {
        // The buffer is kept between calls and only grows, so two threads must not run check on
        // one PageCheck at once.
        if (page_.size() < len) page_.resize(len);
        return fileio::pread_full(fd, page_.data(), len, at) ? page_.data() : nullptr;
    });
}

bool PageCheck::check_bytes(const std::uint8_t* base, std::uint64_t off, std::uint64_t n, std::string* why) {
    return each_unchecked(off, n, why, [base](std::uint64_t at, std::size_t) { return base + at; });
}

// passed is also true for a page past the end of the file, so such a page is accepted without a
// look at its bytes.
bool PageCheck::check_page(std::uint64_t page, const std::uint8_t* bytes, std::size_t n, std::string* why) {
    return passed(page) || page_matches(page, bytes, n, why);
}

}  // namespace rs

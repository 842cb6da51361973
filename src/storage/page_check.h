// Checking a file against a record of its bytes made when it was written (the manifest
// of a DATA directory): its size, and the SHA-256 of each page of page_size bytes (the
// last page may be short). Small files are checked whole when they are opened; large
// ones a page at a time, the first time a read needs a byte of that page, so that
// opening a file of a million records stays fast and no byte is used unchecked.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/keyed_io.h"
#include "storage/sha256.h"

namespace rs {

// Page-digest lines in an open file (a manifest), read when asked for. A plain line is
// 64 lower-case hex digits and a line feed; a checked line adds a blank and 8 hex digits
// of its own check value (line_check: the line's digits and where the line lies), so
// that a damaged line is known for what it is rather than taken for a page that
// differs. Several threads may read at once.
constexpr std::size_t DIGEST_LINE = 65;          // a plain line
constexpr std::size_t CHECKED_DIGEST_LINE = 74;  // a checked line
// The 8 hex digits that check the line of `hex64` lying at byte `at` of its file.
std::string line_check(const char* hex64, std::uint64_t at);
// The checked line of `d` lying at byte `at`, line feed included.
std::string checked_digest_line(const Digest& d, std::uint64_t at);

class DigestLines {
public:
    // `checked`: the lines carry check values. `damage` is the text that says the file
    // holding the lines is damaged (what damage() gives once a line was found so).
    DigestLines(fileio::Fd fd, bool checked, std::string damage)
        : fd_(std::move(fd)), checked_(checked), damage_(std::move(damage)) {}
    std::size_t line_size() const { return checked_ ? CHECKED_DIGEST_LINE : DIGEST_LINE; }
    // The n digests of the lines that start at byte `at`, one after another; false when
    // they cannot be read or a line is not a digest line (its digits, its check value
    // or its line feed), which marks the lines damaged.
    bool read(std::uint64_t at, std::size_t n, Digest* out) const;
    // A line read since open could not be read or was not a sound digest line: what it
    // said about a page is void, and the page is not to blame.
    bool damaged() const { return damaged_.load(std::memory_order_relaxed); }
    const std::string& damage() const { return damage_; }

private:
    fileio::Fd fd_;
    bool checked_;
    std::string damage_;
    mutable std::atomic<bool> damaged_{false};
};

struct FileDigest {
    std::uint64_t size = 0;
    std::uint32_t page_size = 65536;
    // (size + page_size - 1) / page_size digests: held here, or, as read from a manifest,
    // left in its file (one line each, from byte lines_at on) and read when a page is
    // first compared, so that a large file costs nothing until it is used.
    std::vector<Digest> pages;
    std::shared_ptr<const DigestLines> lines;
    std::uint64_t lines_at = 0;

    std::uint64_t page_count() const { return (size + page_size - 1) / page_size; }
    // The digest of page i / of pages [first, first + n); false when one is not there or
    // its line is damaged (a page that then cannot match).
    bool page(std::uint64_t i, Digest* out) const { return pages_from(i, 1, out); }
    bool pages_from(std::uint64_t first, std::size_t n, Digest* out) const;
    // A digest line of this file (or of another file in the same manifest) was found
    // damaged: a page that failed to match may be sound.
    bool lines_damaged() const { return lines && lines->damaged(); }
};

// The digests of a file's pages, computed from bytes in memory / from an open file.
FileDigest digest_of(const std::uint8_t* bytes, std::uint64_t size, std::uint32_t page_size);
bool digest_file(int fd, std::uint32_t page_size, FileDigest* out, std::string* why);

// Threads to compare a file of `pages` pages whole: one per 64 pages (4 MiB at the usual
// page size), at most 8 and no more than the processors this process may run on.
unsigned whole_check_threads(std::uint64_t pages);
// The processors this process may run on (its affinity: two under `taskset -c 0,1`), at
// least 1.
unsigned usable_processors();

// One open file checked against its digest. `name` ("CAMFILE.K1") goes into the reasons.
class PageCheck {
public:
    PageCheck(std::shared_ptr<const FileDigest> digest, std::string name);

    const std::string& name() const { return name_; }
    std::uint64_t size() const { return digest_->size; }
    std::uint32_t page_size() const { return digest_->page_size; }
    bool done() const { return left_ == 0; }

    // Checks every page of [off, off + n) not checked yet, reading them from fd / from
    // the whole file held in memory at base. False with *why on a page that differs or
    // cannot be read.
    bool check(int fd, std::uint64_t off, std::uint64_t n, std::string* why);
    bool check_bytes(const std::uint8_t* base, std::uint64_t off, std::uint64_t n, std::string* why);
    // Checks every page not checked yet, the whole file: in blocks of many pages, each
    // read in one go, taken in turn by as many threads as whole_check_threads gives (or
    // `threads`). A failure names the first page that differs or cannot be read, as
    // check() would, whichever thread met it.
    bool check_all(int fd, std::string* why);
    bool check_all(int fd, unsigned threads, std::string* why);
    // The same over every page, those compared before too, handing each block's bytes,
    // once every page of it has matched, to on_block(offset, bytes, n) on the thread that
    // read it: the blocks in no set order, several threads at once. So a file is read
    // once for its check and for whatever is made from its bytes; what was made is to be
    // used only when the whole check passes.
    using BlockFn = std::function<void(std::uint64_t offset, const std::uint8_t* bytes, std::size_t n)>;
    bool check_all(int fd, unsigned threads, std::string* why, const BlockFn& on_block);
    // Whether page `page` has been compared and matched / compares it, given its bytes
    // as the caller read them (n of them), unless it has passed already: false with *why
    // when it differs.
    bool passed(std::uint64_t page) const {
        return page >= checked_.size() || checked_[static_cast<std::size_t>(page)];
    }
    bool check_page(std::uint64_t page, const std::uint8_t* bytes, std::size_t n, std::string* why);

private:
    // The first page of [first, last) that differs or cannot be read (last if none), with
    // *why; reads through buf and leaves checked_ alone, so that threads may share it.
    // With on_block, every page is read and compared, and each block that matches handed on.
    std::uint64_t first_bad(int fd, std::uint64_t first, std::uint64_t last, std::vector<std::uint8_t>& buf,
                            std::string* why, const BlockFn* on_block = nullptr) const;
    // Whether the n bytes of page `page` match its digest / the same, marked checked.
    bool page_sound(std::uint64_t page, const std::uint8_t* bytes, std::size_t n) const;
    bool page_matches(std::uint64_t page, const std::uint8_t* bytes, std::size_t n, std::string* why);
    // Compares every page of [off, off + n) not compared yet, its bytes given by
    // bytes_of(offset, length) (null when they cannot be read, errno saying why).
    template <class Bytes>
    bool each_unchecked(std::uint64_t off, std::uint64_t n, std::string* why, Bytes bytes_of);
    static std::string differs_text(std::uint64_t page);
    static std::string cannot_read_text(int err);

    std::shared_ptr<const FileDigest> digest_;
    std::string name_;
    std::vector<bool> checked_;
    std::size_t left_ = 0;
    std::vector<std::uint8_t> page_;  // a page read from the file
};

}  // namespace rs

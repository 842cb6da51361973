// Whole records of a file the program may be writing.
#include "chain/catalog_sync_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>


namespace rs::tools::sync {

namespace {

constexpr std::size_t kRun = std::size_t{1} << 20;  // bytes read at a time
// Two equal reads are needed to settle, so a file gets seven chances to match the read before.
constexpr int kSettleTries = 8;

// Returns a descriptor the caller must close, with `st` filled in, or -1 with `state` and `why`
// set. On success `state` is left as the caller set it.
int open_regular(const std::string& path, struct stat& st, ReadState& state, std::string& why) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the check below
    // then turns it down.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        state = errno == ENOENT ? ReadState::Missing : ReadState::Failed;
        why = path + ": " + std::strerror(errno);
        return -1;
    }
    // Asked of the open descriptor, not the path, so the size and type are those of the very file
    // that will be read even if the path is renamed over meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        state = ReadState::Failed;
        why = path + " is not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

// Fills all `n` bytes or returns false, since one pread may give fewer than asked.
bool read_at(int fd, std::uint8_t* to, std::size_t n, std::uint64_t at) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, to + done, n - done, static_cast<off_t>(at + done));
        if (got < 0 && errno == EINTR) continue;
        // An end of file sets no errno, so it is cleared here; each_record_run takes 0 to mean
        // that the file got shorter.
        if (got == 0) errno = 0;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

// An empty file, a missing one and something that is not a regular file all give 0, so the caller
// cannot tell them apart.
std::uint64_t file_size(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

// The size is taken once, at the open, and fixes how many records are handed over. With 100-byte
// records and 1050 bytes there are 10 records and `partial` is 50; `first` = 8 then hands over the
// last two. A `first` at or past the end calls `each` not at all and still gives Read.
// `record_bytes` must not be 0, as it divides.
ReadState each_record_run(const std::string& path, std::uint32_t record_bytes,
                          const std::function<bool(const std::uint8_t*, std::size_t)>& each, std::uint64_t& partial,
                          std::string& why, std::uint64_t first) {
    struct stat st {};
    ReadState state = ReadState::Read;
    const int fd = open_regular(path, st, state, why);
    partial = 0;
    if (fd < 0) return state;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t records = size / record_bytes;
    partial = size % record_bytes;
    // At least one record at a time, for records longer than kRun. The buffer holds whole records
    // only, so none is split between two calls of `each`.
    const std::size_t per_run = std::max<std::size_t>(1, kRun / record_bytes);
    std::vector<std::uint8_t> run(per_run * record_bytes);
    for (std::uint64_t r = first; r < records;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(per_run, records - r));
        if (!read_at(fd, run.data(), n * record_bytes, r * record_bytes)) {
            // The number counts from 1 and is that of the first record in the run that failed. The
            // message is built before the close, while errno is still that of the read.
            why = path + ": cannot read record " + std::to_string(r + 1) + ": " +
                  (errno ? std::strerror(errno) : "the file got shorter");
            ::close(fd);
            return ReadState::Failed;
        }
        // Stopping early is not a failure: the result is still Read.
        if (!each(run.data(), n)) break;
        r += n;
    }
    ::close(fd);
    return ReadState::Read;
}

bool read_record(const std::string& path, std::uint32_t record_bytes, std::uint64_t index, std::uint8_t* rec) {
    struct stat st {};
    ReadState state = ReadState::Read;
    std::string why;
    const int fd = open_regular(path, st, state, why);
    if (fd < 0) return false;
    // The record must lie wholly within the size seen at the open: index 2 of 100-byte records
    // needs 300 bytes, and at 299 the answer is false.
    const bool ok = (index + 1) * record_bytes <= static_cast<std::uint64_t>(st.st_size) &&
                    read_at(fd, rec, record_bytes, index * record_bytes);
    ::close(fd);
    return ok;
}

// Compares each read with the one just before it, so contents A, B, B settle at the third read.
// `bytes` is written only on success; a missing or unreadable file ends the loop at once. Bytes
// after the last whole record are not compared.
ReadState read_settled(const std::string& path, std::uint32_t record_bytes, std::vector<std::uint8_t>& bytes,
                       std::string& why) {
    std::vector<std::uint8_t> last;
    bool have_last = false;
    for (int attempt = 0; attempt < kSettleTries; ++attempt) {
        std::vector<std::uint8_t> now;
        std::uint64_t partial = 0;
        const ReadState state = each_record_run(
            path, record_bytes,
            [&](const std::uint8_t* recs, std::size_t count) {
                now.insert(now.end(), recs, recs + count * record_bytes);
                return true;
            },
            partial, why);
        if (state != ReadState::Read) return state;
        // have_last matters for an empty file, whose first read would otherwise equal the empty
        // `last` and pass after a single read.
        if (have_last && now == last) {
            bytes = std::move(now);
            return ReadState::Read;
        }
        last = std::move(now);
        have_last = true;
    }
    why = path + " kept changing while it was read; try again";
    return ReadState::Failed;
}

namespace {

// A missing file counts as success, with `missing` set and `out` empty; false is left for real
// failures. Unlike each_record_run it accepts a file that shrinks while being read.
bool read_whole(const std::string& path, std::vector<std::uint8_t>& out, bool& missing, std::string& why) {
    struct stat st {};
    ReadState state = ReadState::Read;
    missing = false;
    out.clear();
    const int fd = open_regular(path, st, state, why);
    if (fd < 0) {
        missing = state == ReadState::Missing;
        return missing;
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    // A file that got shorter meanwhile: read what is there, the next read settles it.
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Trimmed to what was really read, or the tail would be zeros that are not in the file.
    out.resize(got);
    ::close(fd);
    return true;
}

constexpr std::size_t kCheckHeader = 16;

// `h` must point to at least 16 bytes; the callers check the size first. The numbers are copied
// out with memcpy because the bytes need not be aligned for them.
bool header_ok(const std::uint8_t* h, std::uint32_t record_bytes) {
    std::uint32_t version = 0, length = 0;
    std::memcpy(&version, h + 8, 4);
    std::memcpy(&length, h + 12, 4);
    return std::memcmp(h, "RSRECCHK", 8) == 0 && version == 1 && length == record_bytes;
}

}  // namespace

// Settling each file alone would not do, as one could change after the other was read. Each round
// therefore settles the data, then reads the check file, and the result counts only when both
// equal those of the round before. That takes at least four reads of the data and two of the check
// file.
ReadState read_settled_pair(const std::string& path, const std::string& check_path, std::uint32_t record_bytes,
                            std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& checks,
                            bool& checks_missing, std::string& why) {
    std::vector<std::uint8_t> last_bytes, last_checks;
    bool have_last = false;
    for (int attempt = 0; attempt < kSettleTries; ++attempt) {
        std::vector<std::uint8_t> now;
        const ReadState state = read_settled(path, record_bytes, now, why);
        if (state != ReadState::Read) return state;
        std::vector<std::uint8_t> values;
        bool missing = false;
        if (!read_whole(check_path, values, missing, why)) return ReadState::Failed;
        if (have_last && now == last_bytes && values == last_checks) {
            bytes = std::move(now);
            checks = std::move(values);
            checks_missing = missing;
            return ReadState::Read;
        }
        last_bytes = std::move(now);
        last_checks = std::move(values);
        have_last = true;
    }
    why = path + " kept changing while it was read; try again";
    return ReadState::Failed;
}

ReadState read_settled_file(const std::string& path, std::vector<std::uint8_t>& bytes, bool& missing,
                            std::string& why) {
    std::vector<std::uint8_t> last;
    for (int attempt = 0; attempt < kSettleTries; ++attempt) {
        std::vector<std::uint8_t> now;
        if (!read_whole(path, now, missing, why)) return ReadState::Failed;
        // Missing is returned at once, without a second read to confirm it, and `bytes` is left as
        // it was.
        if (missing) return ReadState::Missing;
        if (attempt > 0 && now == last) {
            bytes = std::move(now);
            return ReadState::Read;
        }
        last = std::move(now);
    }
    why = path + " kept changing while it was read; try again";
    return ReadState::Failed;
}

// Only open sets fd_; after take alone it is still -1 and there is nothing to close.
CheckValues::~CheckValues() {
    if (fd_ >= 0) ::close(fd_);
}

ReadState CheckValues::open(const std::string& path, std::uint32_t record_bytes, std::string& why) {
    struct stat st {};
    ReadState state = ReadState::Read;
    path_ = path;
    fd_ = open_regular(path, st, state, why);
    if (fd_ < 0) return state;
    std::uint8_t h[kCheckHeader];
    // The size is tested first, so a file too short for a header is reported as damaged without
    // being read. On this failure count_ stays 0 and the descriptor is left for the destructor to
    // close.
    if (static_cast<std::size_t>(st.st_size) < kCheckHeader || !read_at(fd_, h, sizeof h, 0) ||
        !header_ok(h, record_bytes)) {
        why = path + " is damaged (its header is not that of the check values of these records)";
        return ReadState::Failed;
    }
    // A value cut short at the end is not counted: 45 bytes less the 16 of the header leave 29,
    // which is 3 values.
    count_ = (static_cast<std::uint64_t>(st.st_size) - kCheckHeader) / 8;
    return ReadState::Read;
}

bool CheckValues::take(const std::string& name, std::vector<std::uint8_t> bytes, std::uint32_t record_bytes,
                       std::string& why) {
    path_ = name;
    if (bytes.size() < kCheckHeader || !header_ok(bytes.data(), record_bytes)) {
        why = name + " is damaged (its header is not that of the check values of these records)";
        return false;
    }
    // Counted before the move, after which the size of `bytes` can no longer be relied on.
    count_ = (bytes.size() - kCheckHeader) / 8;
    bytes_ = std::move(bytes);
    return true;
}

bool CheckValues::read(std::uint64_t first, std::size_t n, std::vector<std::uint64_t>& out, std::string& why) const {
    out.resize(n);
    if (n == 0) return true;
    // With 5 values, asking for 2 from index 4 is refused and the message names record 6, the
    // first without a value.
    if (first + n > count_) {
        why = path_ + " holds no value for record " + std::to_string(count_ + 1);
        return false;
    }
    const std::size_t at = kCheckHeader + static_cast<std::size_t>(first) * 8;
    // Bytes accepted by take hold at least the header, so an empty bytes_ means the values come
    // from the descriptor. The offset `at` is the same for both, as bytes_ keeps its header.
    if (!bytes_.empty()) {
        std::memcpy(out.data(), bytes_.data() + at, n * 8);
    } else if (!read_at(fd_, reinterpret_cast<std::uint8_t*>(out.data()), n * 8, at)) {
        why = path_ + ": cannot be read";
        return false;
    }
    return true;  // little-endian, as this machine
}

}  // namespace rs::tools::sync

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
constexpr int kSettleTries = 8;

int open_regular(const std::string& path, struct stat& st, ReadState& state, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        state = errno == ENOENT ? ReadState::Missing : ReadState::Failed;
        why = path + ": " + std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        state = ReadState::Failed;
        why = path + " is not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

bool read_at(int fd, std::uint8_t* to, std::size_t n, std::uint64_t at) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, to + done, n - done, static_cast<off_t>(at + done));
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) errno = 0;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

std::uint64_t file_size(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

ReadState each_record_run(const std::string& path, std::uint32_t record_bytes,
                          const std::function<bool(const std::uint8_t*, std::size_t)>& each, std::uint64_t& partial,
                          std::string& why) {
    struct stat st {};
    ReadState state = ReadState::Read;
    const int fd = open_regular(path, st, state, why);
    partial = 0;
    if (fd < 0) return state;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t records = size / record_bytes;
    partial = size % record_bytes;
    const std::size_t per_run = std::max<std::size_t>(1, kRun / record_bytes);
    std::vector<std::uint8_t> run(per_run * record_bytes);
    for (std::uint64_t r = 0; r < records;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(per_run, records - r));
        if (!read_at(fd, run.data(), n * record_bytes, r * record_bytes)) {
            why = path + ": cannot read record " + std::to_string(r + 1) + ": " +
                  (errno ? std::strerror(errno) : "the file got shorter");
            ::close(fd);
            return ReadState::Failed;
        }
        if (!each(run.data(), n)) break;
        r += n;
    }
    ::close(fd);
    return ReadState::Read;
}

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

}  // namespace rs::tools::sync

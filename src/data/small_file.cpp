/*
 * Reads the head of a file, walks a file record by record, and replaces a file's contents whole,
 * through raw POSIX descriptors. Both readers rely on read_some filling the buffer unless the file
 * ends, so a short count means end of file. replace writes a sibling file and renames it over the
 * target, so the old contents stay until the new ones are complete.
 */
#include "data/small_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace rs::small_file {

namespace {

struct Closer {
    int fd;
    ~Closer() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads up to n bytes; the count read, or -1 on an error.
long read_some(int fd, std::uint8_t* buf, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<long>(got);
}

// The directory whose entry a rename changes: "a/b" gives "a", "/b" gives "/", a bare name gives
// ".".
std::string dir_of(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> read_head(const std::string& path, std::size_t max) {
    Closer f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) return std::nullopt;
    std::vector<std::uint8_t> b(max);
    long n = read_some(f.fd, b.data(), max);
    if (n < 0) return std::nullopt;
    b.resize(static_cast<std::size_t>(n));
    return b;
}

bool replace(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string tmp = path + ".new";
    {
        Closer f{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        if (f.fd < 0) return false;
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t w = ::write(f.fd, bytes.data() + done, bytes.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ::unlink(tmp.c_str());
                return false;
            }
            done += static_cast<std::size_t>(w);
        }
        // The data must reach the disk before the rename, or a crash could leave path naming an
        // incomplete file.
        if (::fsync(f.fd) != 0) {
            ::unlink(tmp.c_str());
            return false;
        }
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Syncing the directory makes the rename itself durable; false from here on means path already
    // holds the new bytes.
    Closer d{::open(dir_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    return d.fd >= 0 && ::fsync(d.fd) == 0;
}

void for_each_record(const std::string& path, std::size_t size, const std::function<void(const std::uint8_t*)>& each) {
    Closer f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0 || size == 0) return;
    // A multiple of size, so no record straddles two chunks: size 17 gives 4352 bytes, and a
    // 40-byte file yields two records, its last 6 bytes skipped.
    std::vector<std::uint8_t> chunk(size * 256);
    for (;;) {
        long n = read_some(f.fd, chunk.data(), chunk.size());
        if (n <= 0) return;
        std::size_t whole = static_cast<std::size_t>(n) / size;
        for (std::size_t i = 0; i < whole; ++i) each(chunk.data() + i * size);
        if (static_cast<std::size_t>(n) < chunk.size()) return;
    }
}

}  // namespace rs::small_file

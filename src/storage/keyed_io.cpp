// POSIX helpers of the file services: whole reads and writes, directory flushes and the
// write-flush-rename replacement that leaves either the old or the new file on a crash.
#include "storage/keyed_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rs::fileio {

// Moves whole buffers to and from a file at given offsets, and swaps a finished temporary file
// into the place of another. The transfers loop until n bytes have passed and leave the cause of a
// failure in errno, which errno_text puts into words. replace_file holds its temporary in an Fd,
// fills it with pwrite_full and renames it only once fsync has succeeded. A caller who needs the
// rename itself to survive a crash calls fsync_dir afterwards.
Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

int Fd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void Fd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

// Zero is what pread_full leaves at the end of the file; strerror would call it a success.
std::string errno_text(int err) { return err == 0 ? std::string("short transfer") : std::strerror(err); }

bool pread_full(int fd, void* buf, std::size_t n, std::uint64_t offset) {
    auto* p = static_cast<std::uint8_t*>(buf);
    while (n > 0) {
        ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got == 0) errno = 0;
            return false;
        }
        // After 3000 of 8192 bytes, the next turn asks for 5192 at offset + 3000.
        p += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool pwrite_full(int fd, const void* buf, std::size_t n, std::uint64_t offset) {
    const auto* p = static_cast<const std::uint8_t*>(buf);
    while (n > 0) {
        ssize_t put = ::pwrite(fd, p, n, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // A write of 0 bytes sets no errno, so an older error would be reported.
            if (put == 0) errno = ENOSPC;
            return false;
        }
        p += put;
        n -= static_cast<std::size_t>(put);
        offset += static_cast<std::uint64_t>(put);
    }
    return true;
}

bool fsync_dir(const std::string& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return false;
    return ::fsync(fd.get()) == 0;
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool replace_file(const std::string& path, const std::string& tmp, const std::uint8_t* data,
                  std::size_t n, const std::function<void()>& after_write,
                  const std::function<void()>& after_rename, std::string* err, unsigned mode) {
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode)));
    // Takes the error text first, since the close and the unlink may change errno.
    auto fail = [&] {
        *err = errno_text(errno);
        fd.reset();
        ::unlink(tmp.c_str());
        return false;
    };
    if (!fd.valid()) return fail();
    // A file system without modes refuses this; the new file then keeps `mode`.
    struct stat old {};
    // The umask trims the mode given to open, but not one set by fchmod.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)::fchmod(fd.get(), old.st_mode & 07777);
    // Flushed before the rename, or the new name could reach the disk ahead of its bytes.
    if (!pwrite_full(fd.get(), data, n, 0) || ::fsync(fd.get()) != 0) return fail();
    fd.reset();
    if (after_write) after_write();
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail();
    if (after_rename) after_rename();
    return true;
}

}  // namespace rs::fileio

// Small POSIX helpers for the file services: an owning file descriptor, whole reads and
// writes at an offset, flushing a directory, and replacing a file atomically. Internal
// to the run-time (keyed files, plain files, the directory lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace rs::fileio {

// Owns a file descriptor; closes it when destroyed (also while an exception passes).
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// "<strerror of errno>" for error texts.
std::string errno_text(int err);

// Reads exactly n bytes at offset; false on an error or a short file (errno is 0 then).
bool pread_full(int fd, void* buf, std::size_t n, std::uint64_t offset);
// Writes exactly n bytes at offset; false on an error (errno says which).
bool pwrite_full(int fd, const void* buf, std::size_t n, std::uint64_t offset);

// Flushes a directory, so that renames and removals in it survive a crash.
bool fsync_dir(const std::string& dir);

bool file_exists(const std::string& path);

// Writes bytes to TMP, flushes it, calls after_write, renames TMP over PATH and calls
// after_rename (the directory is not flushed here). False with *err set on failure; TMP
// is removed then. An exception from a callback passes through (TMP may remain).
// TMP is made with `mode` (as the umask allows); when PATH is there, the new file takes
// PATH's mode instead, so that a file replaced keeps the mode it had.
bool replace_file(const std::string& path, const std::string& tmp, const std::uint8_t* data,
                  std::size_t n, const std::function<void()>& after_write,
                  const std::function<void()>& after_rename, std::string* err, unsigned mode = 0644);

}  // namespace rs::fileio

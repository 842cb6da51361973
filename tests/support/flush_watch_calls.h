// The definitions behind FlushWatch (support/flush_watch.h). Included by exactly one
// source file of a test binary: its fsync, fdatasync, ftruncate and unlink (and write
// and pwrite, looked at only by a watch on writes) then stand in for the C library's in
// all the code linked into that binary.
#pragma once

#include <dlfcn.h>
#include <limits.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "support/flush_watch.h"

namespace rs::testing {
namespace {

// The functions here stand between the code under test and the C library: they ask the active
// watch about a call, then either pass it on or return -1 with the errno the watch chose. This
// pointer is the only link between them and the watch. A constructor sets it and the destructor
// clears it without restoring an earlier one, so watches cannot be nested. A watch must also
// outlive the calls that other threads make while it is set.
std::atomic<FlushWatch*> active_watch{nullptr};

template <class Fn>
Fn real(const char* name) {
    // RTLD_NEXT searches the objects after this one, so it passes over the definition below;
    // calling fsync by name here would come straight back to the wrapper.
    void* fn = ::dlsym(RTLD_NEXT, name);
    if (fn == nullptr) std::abort();
    return reinterpret_cast<Fn>(fn);
}

// The C library's answer, or the watch's errno in its place.
template <class Call>
int judged(const char* op, const std::string& path, Call call) {
    // A non-zero answer means the real call is never made, so the file stays untouched.
    if (const int err = FlushWatch::seen(op, path)) {
        errno = err;
        return -1;
    }
    return call();
}

}  // namespace

FlushWatch::FlushWatch(Judge judge) : judge_(std::move(judge)) { active_watch = this; }
FlushWatch::FlushWatch(Judge judge, Judge writes) : judge_(std::move(judge)), writes_(std::move(writes)) {
    active_watch = this;
}

bool FlushWatch::watches_writes() {
    FlushWatch* w = active_watch;
    return w != nullptr && w->writes_;
}

int FlushWatch::seen_write(const std::string& path) {
    FlushWatch* w = active_watch;
    if (w == nullptr || !w->writes_) return 0;
    // The lock is held while the judge runs and the mutex is not recursive, so a judge must not
    // itself make a call that is caught here.
    const std::lock_guard<std::mutex> lock(w->mutex_);
    return w->writes_({"write", path});
}
FlushWatch::~FlushWatch() { active_watch = nullptr; }

int FlushWatch::seen(const char* op, const std::string& path) {
    FlushWatch* w = active_watch;
    if (w == nullptr) return 0;
    const std::lock_guard<std::mutex> lock(w->mutex_);
    // Recorded before it is judged, so calls() also lists the calls that were made to fail.
    w->calls_.push_back({op, path});
    return w->judge_ ? w->judge_(w->calls_.back()) : 0;
}

std::string path_of_fd(int fd) {
    char buf[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // descriptor that cannot be resolved gives an empty path.
    return n < 0 ? std::string() : std::string(buf, static_cast<std::size_t>(n));
}

}  // namespace rs::testing

extern "C" {

int fsync(int fd) {
    static const auto fn = rs::testing::real<int (*)(int)>("fsync");
    // With no watch set, the call goes through without the cost of looking up its path.
    if (rs::testing::active_watch == nullptr) return fn(fd);
    return rs::testing::judged("fsync", rs::testing::path_of_fd(fd), [&] { return fn(fd); });
}

int fdatasync(int fd) {
    static const auto fn = rs::testing::real<int (*)(int)>("fdatasync");
    if (rs::testing::active_watch == nullptr) return fn(fd);
    return rs::testing::judged("fdatasync", rs::testing::path_of_fd(fd), [&] { return fn(fd); });
}

int ftruncate(int fd, off_t length) {
    static const auto fn = rs::testing::real<int (*)(int, off_t)>("ftruncate");
    if (rs::testing::active_watch == nullptr) return fn(fd, length);
    return rs::testing::judged("ftruncate", rs::testing::path_of_fd(fd), [&] { return fn(fd, length); });
}

ssize_t write(int fd, const void* buf, size_t n) {
    static const auto fn = rs::testing::real<ssize_t (*)(int, const void*, size_t)>("write");
    if (!rs::testing::FlushWatch::watches_writes()) return fn(fd, buf, n);
    if (const int err = rs::testing::FlushWatch::seen_write(rs::testing::path_of_fd(fd))) {
        // A caller that retries the rest after a short write sees the space run out: of 8 bytes it
        // gets 4, then 2, then 1 written, and the last one fails. Seven bytes are then in the
        // file, a torn record for the caller to deal with.
        if (err == ENOSPC && n > 1) return fn(fd, buf, n / 2);  // a disk filling up takes what fits
        errno = err;
        return -1;
    }
    return fn(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    static const auto fn = rs::testing::real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (!rs::testing::FlushWatch::watches_writes()) return fn(fd, buf, n, at);
    if (const int err = rs::testing::FlushWatch::seen_write(rs::testing::path_of_fd(fd))) {
        if (err == ENOSPC && n > 1) return fn(fd, buf, n / 2, at);
        errno = err;
        return -1;
    }
    return fn(fd, buf, n, at);
}

// The same call under its 64-bit offset name; going through pwrite above means it is judged once
// and by the same rules.
ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) { return pwrite(fd, buf, n, at); }

int unlink(const char* path) {
    static const auto fn = rs::testing::real<int (*)(const char*)>("unlink");
    if (rs::testing::active_watch == nullptr) return fn(path);
    std::error_code ec;
    // The caller's path may be relative or pass through links, while the other calls report the
    // kernel's absolute name, so it is resolved to compare equal. This comes before the call,
    // while the file still exists; if resolving fails, the plain absolute path is used.
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    const std::filesystem::path whole = std::filesystem::weakly_canonical(p, ec);
    return rs::testing::judged("unlink", (ec ? p : whole).string(), [&] { return fn(path); });
}

}  // extern "C"

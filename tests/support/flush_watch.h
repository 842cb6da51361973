// Test support: a watch on the calls that make writes last (fsync, fdatasync) and on
// those that cut or remove files (ftruncate, unlink), made by the code under test while
// a FlushWatch lives. Each call is shown to the watch with the path of its file before it
// is made; the watch may make it fail with an errno instead, as a failing disk would.
// The calls are caught by definitions in the test binary (support/flush_watch_calls.h,
// included by one source file of each binary that uses the watch), which hand them on
// to the C library when no watch is set.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace rs::testing {

struct FlushCall {
    std::string op;    // "fsync", "fdatasync", "ftruncate" or "unlink"
    std::string path;  // the file's path as the kernel names it (absolute)

    bool operator==(const FlushCall&) const = default;
};

class FlushWatch {
public:
    // Returns 0 to let the call go ahead, or the errno it fails with.
    using Judge = std::function<int(const FlushCall&)>;

    explicit FlushWatch(Judge judge = nullptr);
    // With `writes`, the calls that write bytes to a file (write, pwrite: op "write") are
    // shown to it too, and may fail with an errno; they are not kept in calls(). Failed
    // with ENOSPC, a write first takes half its bytes, as a disk filling up takes what
    // fits, and fails only at its last byte. Without it they are not looked at.
    FlushWatch(Judge judge, Judge writes);
    ~FlushWatch();
    FlushWatch(const FlushWatch&) = delete;
    FlushWatch& operator=(const FlushWatch&) = delete;

    // Every call seen, in order (read it once the code under test has returned).
    const std::vector<FlushCall>& calls() const { return calls_; }
    // Called by the catching definitions: 0 or the errno the call fails with. Calls from
    // several threads (the catalogue build writes its files side by side) are seen, and
    // judged, one at a time.
    static int seen(const char* op, const std::string& path);
    // Is a watch on writes set? Then seen_write judges each one.
    static bool watches_writes();
    static int seen_write(const std::string& path);

private:
    Judge judge_;
    Judge writes_;
    std::vector<FlushCall> calls_;
    std::mutex mutex_;
};

// The path an open file descriptor names, as the kernel reports it.
std::string path_of_fd(int fd);

}  // namespace rs::testing

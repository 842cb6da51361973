// One running program per DATA directory: an exclusive lock on DIR/REVSCOUT.LCK, held
// for the life of the DirLock. A second program is refused with a clear message instead
// of writing the same counter and mailing list at the same time.
#pragma once

#include <string>

#include "storage/keyed_io.h"

namespace rs {

class DirLock {
public:
    DirLock() = default;
    ~DirLock();
    DirLock(const DirLock&) = delete;
    DirLock& operator=(const DirLock&) = delete;

    // Takes the lock without waiting. False with message() "Another RevScout is using
    // <dir> (process 4711, revscout)" when another process (or open file) holds it, the
    // holder named by the id in the lock file while that process runs, or a text naming
    // the system's reason when the lock file cannot be made.
    bool lock(const std::string& dir);
    void unlock();
    bool locked() const { return fd_.valid(); }
    // The last lock() failed because another process holds the lock.
    bool held() const { return held_; }
    const std::string& message() const { return message_; }

private:
    fileio::Fd fd_;
    std::string message_;
    bool held_ = false;
};

}  // namespace rs

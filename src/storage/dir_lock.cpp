// DirLock: flock on DIR/REVSCOUT.LCK; the file holds the holder's process id as text.
// The lock goes with the process: a crashed program leaves no stale lock behind.
#include "storage/dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace rs {

DirLock::~DirLock() { unlock(); }

bool DirLock::lock(const std::string& dir) {
    unlock();
    const std::string path = dir + "/REVSCOUT.LCK";
    fileio::Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        message_ = "Cannot lock " + dir + ": " + fileio::errno_text(errno);
        return false;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        message_ = (errno == EWOULDBLOCK) ? "Another RevScout is using " + dir
                                          : "Cannot lock " + dir + ": " + fileio::errno_text(errno);
        return false;
    }
    // Written over the last holder's id, the file cut only when that one was longer: a
    // truncation to nothing first would make the file system free and flush its block
    // at every start.
    const std::string pid = std::to_string(::getpid()) + "\n";
    struct stat st {};
    if (fileio::pwrite_full(fd.get(), pid.data(), pid.size(), 0) && ::fstat(fd.get(), &st) == 0 &&
        static_cast<std::size_t>(st.st_size) > pid.size())
        (void)::ftruncate(fd.get(), static_cast<off_t>(pid.size()));
    fd_ = std::move(fd);
    message_.clear();
    return true;
}

void DirLock::unlock() { fd_.reset(); }

}  // namespace rs

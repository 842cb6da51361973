// DirLock: flock on DIR/REVSCOUT.LCK; the file holds the holder's process id as text.
// The lock goes with the process: a crashed program leaves no stale lock behind.
#include "storage/dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>

namespace rs {

namespace {

// Who holds the lock, from the process id its holder wrote into the file: " (process
// 4711, revscout)", or " (process 4711)" where the system does not say the program's
// name. Nothing when the file holds no id of a running process (a holder that has not
// written it yet, or a lock taken by some other tool).
std::string holder(int fd) {
    char buf[16] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return "";
    long pid = 0;
    ssize_t i = 0;
    for (; i < n && buf[i] >= '0' && buf[i] <= '9' && i < 10; ++i) pid = pid * 10 + (buf[i] - '0');
    if (i == 0 || (i < n && buf[i] != '\n') || pid <= 0 || pid > 0x7FFFFFFF) return "";
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return "";
    std::string text = " (process " + std::to_string(pid);
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (std::getline(comm, name)) {
        // The name is the other program's to choose: only plain characters are shown.
        std::string shown;
        for (char c : name)
            if (c >= ' ' && c <= '~') shown.push_back(c);
        if (!shown.empty()) text += ", " + shown;
    }
    return text + ")";
}

}  // namespace

DirLock::~DirLock() { unlock(); }

bool DirLock::lock(const std::string& dir) {
    unlock();
    held_ = false;
    const std::string path = dir + "/REVSCOUT.LCK";
    fileio::Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        message_ = "Cannot lock " + dir + ": " + fileio::errno_text(errno);
        return false;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        held_ = errno == EWOULDBLOCK;
        message_ = held_ ? "Another RevScout is using " + dir + holder(fd.get())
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

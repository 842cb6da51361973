// DirLock: one holder per DATA directory, across open files and processes.
#include "storage/dir_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "keyed_fixture.h"

namespace rs {
namespace {

using rs::testing::TempDir;
using rs::testing::read_bytes;
using rs::testing::write_bytes;

// Runs DirLock::lock in a child process; its exit status says whether it got the lock.
bool child_can_lock(const std::string& dir) {
    pid_t pid = ::fork();
    if (pid == 0) {
        DirLock lock;
        ::_exit(lock.lock(dir) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string own_program_name() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

TEST(DirLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempDir dir;
    {
        DirLock first;
        ASSERT_TRUE(first.lock(dir.path())) << first.message();
        DirLock second;
        EXPECT_FALSE(second.lock(dir.path()));
        // The refusal names the holder: its process id, from the lock file, and its program.
        EXPECT_EQ(second.message(), "Another RevScout is using " + dir.path() + " (process " +
                                        std::to_string(::getpid()) + ", " + own_program_name() + ")");
        EXPECT_FALSE(child_can_lock(dir.path()));
    }
    EXPECT_TRUE(child_can_lock(dir.path())) << "released by the destructor";
    DirLock again;
    EXPECT_TRUE(again.lock(dir.path()));
}

// A lock file that names no running process (a process since ended, text that is no
// id, nothing yet) gives the refusal without a holder, never a wrong one.
TEST(DirLock, AHolderNotNamedInTheFileIsNotGuessed) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    for (const std::string& held : {std::to_string(gone) + "\n", std::string("12ab\n"), std::string(), std::string("-5\n"),
                                    std::string("99999999999999\n")}) {
        SCOPED_TRACE(held);
        TempDir dir;
        DirLock first;
        ASSERT_TRUE(first.lock(dir.path())) << first.message();
        write_bytes(dir.file("REVSCOUT.LCK"), std::vector<std::uint8_t>(held.begin(), held.end()));
        DirLock second;
        EXPECT_FALSE(second.lock(dir.path()));
        EXPECT_EQ(second.message(), "Another RevScout is using " + dir.path());
    }
}

// The file holds the holder's process id and a line feed, whatever a holder before it
// left there (a longer id, or other text).
TEST(DirLock, TheFileHoldsTheHoldersProcessIdAlone) {
    TempDir dir;
    const std::string mine = std::to_string(::getpid()) + "\n";
    for (const std::string& before : {std::string(), std::string("4194304999\nleft over\n"), std::string("7\n")}) {
        SCOPED_TRACE(before);
        write_bytes(dir.file("REVSCOUT.LCK"), std::vector<std::uint8_t>(before.begin(), before.end()));
        DirLock lock;
        ASSERT_TRUE(lock.lock(dir.path())) << lock.message();
        const std::vector<std::uint8_t> held = read_bytes(dir.file("REVSCOUT.LCK"));
        EXPECT_EQ(std::string(held.begin(), held.end()), mine);
    }
}

TEST(DirLock, AMissingDirectoryIsReported) {
    DirLock lock;
    EXPECT_FALSE(lock.lock("/nonexistent/rs_data"));
    EXPECT_EQ(lock.message().rfind("Cannot lock /nonexistent/rs_data: ", 0), 0u) << lock.message();
}

}  // namespace
}  // namespace rs

/*
 * Builds a missing DATA directory by running the installed catalogue tool and waiting for it to
 * end. Progress and failures go to the caller's stream, and the result tells whether the start can
 * go on.
 */
#include "shell/first_start.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace rs {

namespace {

// Runs `argv` without a shell, its standard output joined to standard error (the key
// script's screens are written to standard output). Returns its exit status, or -1
// with the reason in `why`.
int run_tool(const std::vector<std::string>& argv, std::string& why) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The array must end in a null pointer. The others point into argv's strings, which have to
    // outlive the spawn call.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] must be a path. It returns the error number
    // itself, hence strerror(rc).
    const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        why = std::strerror(rc);
        return -1;
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs; EINTR therefore waits again.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            why = std::strerror(errno);
            return -1;
        }
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    why = "ended by signal " + std::to_string(WTERMSIG(status));
    return -1;
}

}  // namespace

// False only when a build was tried and failed; with no catalogue or tool it returns true and
// leaves DATA missing.
bool build_missing_data(const std::string& data, const InstalledFiles& installed, std::ostream& say) {
    struct stat st {};
    // lstat does not follow links, so even a dangling link counts as there, as does any error but
    // ENOENT.
    if (::lstat(data.c_str(), &st) == 0 || errno != ENOENT) return true;  // there: never rebuilt
    if (installed.catalogue.empty() || installed.tool.empty()) return true;
    say << "revscout: no DATA yet: building " << data << " from the catalogue in " << installed.catalogue
        << std::endl;
    std::error_code ec;
    const fs::path parent = fs::path(data).parent_path();
    // Only the parent is made here; a bare "DATA" has none.
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        say << "revscout: cannot make " << parent.string() << ": " << ec.message() << std::endl;
        return false;
    }
    std::string why;
    const int status = run_tool({installed.tool, "build", installed.catalogue, data}, why);
    // A negative status means the tool gave no exit status, and only then is `why` filled.
    if (status != 0) {
        say << "revscout: building " << data << " failed"
            << (status < 0 ? ": " + installed.tool + ": " + why : " (the catalogue tool's message is above)")
            << std::endl;
        return false;
    }
    return true;
}

}  // namespace rs

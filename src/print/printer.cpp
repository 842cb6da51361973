#include "print/printer.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <filesystem>
#include <thread>

#include "runtime/clock.h"
#include "runtime/cp437.h"
#include "storage/file_modes.h"

extern char** environ;

namespace rs {
namespace {

std::string errno_text(int e) { return std::strerror(e); }

// A queue name as CUPS allows it: printable, no blank, '/', '#' or leading '-'.
bool valid_queue(std::string_view q) {
    if (q.empty() || q.size() > 127 || q.front() == '-') return false;
    for (unsigned char c : q)
        if (c <= 0x20 || c >= 0x7F || c == '/' || c == '#' || c == '\\' || c == '\'' || c == '"') return false;
    return true;
}

// "YYYYMMDD-HHMMSS" of the program's date and time.
std::string stamp(std::int32_t day, std::int32_t time) {
    const Ymd d = from_day_number(day);
    const int secs = time / 100;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", d.year % 10000, d.month, d.day, (secs / 3600) % 24,
                  (secs / 60) % 60, secs % 60);
    return buf;
}

// The sequence number of a job file's name (YYYYMMDD-HHMMSS-NNNNNN.ext), or -1.
long job_sequence(const std::string& name) {
    if (name.size() < 23 || name[8] != '-' || name[15] != '-' || name[22] != '.') return -1;
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21})
        if (name[static_cast<std::size_t>(i)] < '0' || name[static_cast<std::size_t>(i)] > '9') return -1;
    return std::stol(name.substr(16, 6));
}

// The hidden file of a job being written: ".job-" six letters ".tmp".
bool job_in_writing(const char* name) {
    return std::strlen(name) == 15 && std::strncmp(name, ".job-", 5) == 0 && std::strcmp(name + 11, ".tmp") == 0;
}

// Makes a new hidden job file in `dir` (".job-" six letters ".tmp") with `mode`, as
// the umask allows; the open file, or -1 with errno set.
int make_hidden_job(const std::string& dir, unsigned mode, std::string* path) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937_64 pick(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (static_cast<std::uint64_t>(::getpid()) << 32));
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = ".job-";
        for (int i = 0; i < 6; ++i) name += kLetters[pick() % (sizeof kLetters - 1)];
        *path = dir + "/" + name + ".tmp";
        const int fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The highest job number in `dir`. A job file still being written after an hour was
// left by a program that stopped while writing it (a job takes seconds): it is never
// going to be named, and is removed on the way.
long highest_sequence(const std::string& dir) {
    long high = 0;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return high;
    const time_t hour_ago = ::time(nullptr) - 3600;
    while (dirent* e = ::readdir(d)) {
        high = std::max(high, job_sequence(e->d_name));
        struct stat st {};
        if (job_in_writing(e->d_name) && ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_mtime < hour_ago)
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
    return high;
}

bool write_all(int fd, std::string_view bytes, int* err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            *err = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void fsync_dir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Makes dir and the directories above it that are missing, each flushed into the one
// that holds it, so that a power cut cannot take the job's directory away with the job.
// A directory made holds customers' reports: it gets the private mode (file_modes.h).
bool make_job_dir(const std::string& dir, std::string* why) {
    namespace fs = std::filesystem;
    std::vector<fs::path> missing;  // dir first, then the ones above it
    std::error_code ec;
    fs::path p(dir);
    if (p.filename().empty()) p = p.parent_path();
    for (; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) missing.push_back(p);
    const auto mode = static_cast<mode_t>(personal_modes().dir);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), mode) != 0 && errno != EEXIST) {
            *why = "cannot make the directory " + dir + ": " + errno_text(errno);
            return false;
        }
    }
    if (!fs::is_directory(dir, ec)) {
        *why = "cannot make the directory " + dir + ": " + (ec ? ec.message() : errno_text(ENOTDIR));
        return false;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // A directory one may write in but not read cannot be flushed by this program.
        const fs::path above = it->has_parent_path() ? it->parent_path() : fs::path(".");
        const int fd = ::open(above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        const bool ok = ::fsync(fd) == 0;
        const int err = errno;
        ::close(fd);
        if (!ok) {
            *why = "cannot make the directory " + dir + ": " + errno_text(err);
            return false;
        }
    }
    return true;
}

}  // namespace

std::string PrinterSink::name() const {
    switch (kind) {
        case Kind::Dir:
            return "dir:" + target;
        case Kind::Lp:
            return target.empty() ? "lp" : "lp:" + target;
        case Kind::Pdf:
            return "pdf:" + target;
        case Kind::LpPdf:
            return target.empty() ? "lp-pdf" : "lp-pdf:" + target;
    }
    return {};
}

std::optional<PrinterSink> PrinterSink::parse(std::string_view text, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<PrinterSink> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    const std::string t(text);
    if (t == "lp") return PrinterSink{Kind::Lp, ""};
    if (t == "lp-pdf") return PrinterSink{Kind::LpPdf, ""};
    const std::size_t colon = t.find(':');
    if (colon == std::string::npos)
        return fail("unknown printer '" + t + "' (use dir:PATH, lp, lp:QUEUE, pdf:PATH, lp-pdf or lp-pdf:QUEUE)");
    const std::string kind = t.substr(0, colon), rest = t.substr(colon + 1);
    if (kind == "lp" || kind == "lp-pdf") {
        if (!valid_queue(rest)) return fail("'" + rest + "' is not a printer queue name");
        return PrinterSink{kind == "lp" ? Kind::Lp : Kind::LpPdf, rest};
    }
    if (kind == "dir" || kind == "pdf") {
        if (rest.empty()) return fail(kind + ": needs a directory");
        return PrinterSink{kind == "dir" ? Kind::Dir : Kind::Pdf, rest};
    }
    return fail("unknown printer '" + t + "' (use dir:PATH, lp, lp:QUEUE, pdf:PATH, lp-pdf or lp-pdf:QUEUE)");
}

std::vector<std::vector<std::string>> printed_pages(std::string_view job) {
    std::vector<std::vector<std::string>> pages(1);
    std::size_t line = 0, col = 0;
    for (unsigned char c : job) {
        auto& page = pages.back();
        if (c == '\r') {
            col = 0;
        } else if (c == '\n') {
            ++line;
        } else if (c == '\f') {
            pages.emplace_back();
            line = 0;
            col = 0;
        } else {
            if (page.size() <= line) page.resize(line + 1);
            std::string& l = page[line];
            if (l.size() <= col) l.resize(col + 1, ' ');
            l[col++] = static_cast<char>(c);
        }
    }
    for (auto& page : pages)
        for (auto& l : page)
            while (!l.empty() && l.back() == ' ') l.pop_back();
    if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
    return pages;
}

std::string job_to_utf8(std::string_view job) {
    std::string out;
    out.reserve(job.size());
    for (char c : job) {
        if (c == '\r' || c == '\n' || c == '\f')
            out += c;
        else
            out += cp437::to_utf8(std::string_view(&c, 1));
    }
    return out;
}

std::optional<std::string> write_job_file(const std::string& dir, std::string_view bytes, std::int32_t day,
                                          std::int32_t time, const std::string& ext, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    std::string made_why;
    if (!make_job_dir(dir, &made_why)) return fail(made_why);

    // The job is written under a hidden name, flushed, and only then linked to its
    // job name, which must not exist yet: a crash leaves no half job under a job name.
    // A job is a customer's report: made private (file_modes.h).
    std::string tmp;
    int fd = make_hidden_job(dir, personal_modes().file, &tmp);
    if (fd < 0) return fail("cannot write in " + dir + ": " + errno_text(errno));
    int err = 0;
    bool ok = write_all(fd, bytes, &err);
    if (ok && ::fsync(fd) != 0) ok = false, err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail("cannot write in " + dir + ": " + errno_text(err));
    }
    const std::string prefix = stamp(day, time);
    long seq = highest_sequence(dir);
    for (int tries = 0; tries < 1000; ++tries) {
        char num[32];
        std::snprintf(num, sizeof num, "%06ld", ++seq);
        const std::string path = dir + "/" + prefix + "-" + num + ext;
        if (::link(tmp.c_str(), path.c_str()) == 0) {
            ::unlink(tmp.c_str());
            fsync_dir(dir);
            return path;
        }
        if (errno == EEXIST) continue;
        if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS) {
            // A file system without hard links: the name is checked, then taken.
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0) continue;
            if (::rename(tmp.c_str(), path.c_str()) == 0) {
                fsync_dir(dir);
                return path;
            }
        }
        err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot name the job in " + dir + ": " + errno_text(err));
    }
    ::unlink(tmp.c_str());
    return fail("cannot name the job in " + dir + ": no free name");
}

namespace {

// The first line that is not empty of a temporary file written by a child, without
// its line end; the file is closed.
std::string first_line(std::FILE* file) {
    std::string line;
    if (!file) return line;
    std::rewind(file);
    char buf[512];
    while (std::fgets(buf, sizeof buf, file)) {
        line = buf;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (!line.empty()) break;
    }
    std::fclose(file);
    return line;
}

}  // namespace

bool run_lp(const std::string& queue, std::string_view bytes, std::string* why, std::string* request) {
    return run_lp_raw(queue, job_to_utf8(bytes), why, request);
}

bool run_lp_raw(const std::string& queue, std::string_view data, std::string* why, std::string* request) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return fail("cannot start lp: " + errno_text(errno));
    std::FILE* errors = std::tmpfile();
    std::FILE* said_out = std::tmpfile();

    std::vector<std::string> args = {"lp"};
    if (!queue.empty()) args.insert(args.end(), {"-d", queue});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    if (said_out) posix_spawn_file_actions_adddup2(&actions, fileno(said_out), 1);
    if (errors) posix_spawn_file_actions_adddup2(&actions, fileno(errors), 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    if (spawned != 0) {
        ::close(in[1]);
        if (errors) std::fclose(errors);
        if (said_out) std::fclose(said_out);
        if (spawned == ENOENT) return fail("lp is not installed (no lp command on the PATH)");
        return fail("cannot start lp: " + errno_text(spawned));
    }

    // lp may end before it has read the whole job; that must not end the program.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &old);
    int write_err = 0;
    const bool written = write_all(in[1], data, &write_err);
    ::close(in[1]);
    ::sigaction(SIGPIPE, &old, nullptr);

    // lp hands the job to the scheduler and ends; one that hangs is given a minute.
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 6000; ++waited) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            ended = true;
            break;
        }
        if (r < 0 && errno != EINTR) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    const std::string said = first_line(errors);
    const std::string made = first_line(said_out);
    if (!ended) return fail("lp did not finish within a minute");
    if (WIFSIGNALED(status)) return fail("lp was ended by signal " + std::to_string(WTERMSIG(status)));
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return fail(said.empty() ? "lp failed with exit status " + std::to_string(WEXITSTATUS(status)) : said);
    if (!written) return fail("lp did not take the whole job: " + errno_text(write_err));
    if (request) *request = made;
    return true;
}

PrintOutcome Printer::print(std::string_view job, std::int32_t day, std::int32_t time,
                            const CamCardPage* card) const {
    PrintOutcome out;
    std::string why;
    switch (sink_.kind) {
        case PrinterSink::Kind::Dir:
            if (auto path = write_job_file(sink_.target, job_to_utf8(job), day, time, ".txt", &why)) {
                out.printed = out.saved = true;
                out.where = *path;
                return out;
            }
            break;
        case PrinterSink::Kind::Lp:
            if (run_lp(sink_.target, job, &why, &out.request)) {
                out.printed = true;
                out.where = sink_.name();
                return out;
            }
            break;
        case PrinterSink::Kind::Pdf:
            if (auto pdf = job_to_pdf(job, &why, card)) {
                if (auto path = write_job_file(sink_.target, *pdf, day, time, ".pdf", &why)) {
                    out.printed = out.saved = true;
                    out.where = *path;
                    return out;
                }
            }
            break;
        case PrinterSink::Kind::LpPdf:
            if (auto pdf = job_to_pdf(job, &why, card)) {
                if (run_lp_raw(sink_.target, *pdf, &why, &out.request)) {
                    out.printed = true;
                    out.where = sink_.name();
                    return out;
                }
            }
            break;
    }
    out.failure = why;
    // The spool directory keeps the job, unless it was the directory that failed.
    const bool same_dir = sink_.kind == PrinterSink::Kind::Dir &&
                          std::filesystem::path(sink_.target).lexically_normal() ==
                              std::filesystem::path(spool_).lexically_normal();
    if (same_dir) return out;
    std::string spool_why;
    if (auto path = write_job_file(spool_, job_to_utf8(job), day, time, ".txt", &spool_why)) {
        out.saved = true;
        out.where = *path;
    } else {
        out.failure += "; " + spool_why;
    }
    return out;
}

}  // namespace rs

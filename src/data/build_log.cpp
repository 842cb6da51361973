/*
 * Reads, starts and searches the log that ties selection numbers to catalogue builds, and computes
 * the digest that names a build. One function formats a line, and the reader accepts a line only
 * if formatting its parsed fields gives the same text back, so writer and reader cannot drift
 * apart. Damaged lines are counted and skipped, while a failed read is an error.
 */
#include "data/build_log.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "data/counter_files.h"
#include "data/manifest.h"
#include "storage/sha256.h"

namespace rs {

namespace {

bool hex_digest(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool utc_text(const std::string& s) {
    // 2027-01-03T05:40:12Z
    static const char form[] = "dddd-dd-ddTdd:dd:ddZ";
    if (s.size() != sizeof form - 1) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (form[i] == 'd' ? !(s[i] >= '0' && s[i] <= '9') : s[i] != form[i]) return false;
    return true;
}

}  // namespace

std::string build_log_line(const BuildLogEntry& e) {
    return e.digest + " " + std::to_string(e.first_no) + " " + e.since + "\n";
}

bool read_build_log(const std::string& dir, std::vector<BuildLogEntry>& entries, std::size_t& damaged,
                    std::string& why) {
    entries.clear();
    damaged = 0;
    const std::string path = dir + "/" + BUILD_LOG_FILE;
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;  // no build logged yet
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        BuildLogEntry e;
        std::string no, extra;
        fields >> e.digest >> no >> e.since;
        std::int64_t n = 0;
        const auto r = std::from_chars(no.data(), no.data() + no.size(), n);
        e.first_no = n;
        // from_chars must use up the whole number, so "12x" fails. Formatting the entry again also
        // catches what the field checks let through, such as "007" for 7 or two spaces between
        // fields.
        if (!hex_digest(e.digest) || r.ec != std::errc() || r.ptr != no.data() + no.size() || n < 1 ||
            !utc_text(e.since) || (fields >> extra) || build_log_line(e) != line + "\n") {
            ++damaged;
            continue;
        }
        entries.push_back(std::move(e));
    }
    // The loop ends the same way at the end of the file and on a read error; only bad() tells them
    // apart.
    if (in.bad()) {
        why = path + ": cannot be read";
        return false;
    }
    return true;
}

bool start_build_log(const std::string& dir, const BuildLogEntry& first, std::string& why) {
    const std::string path = dir + "/" + BUILD_LOG_FILE;
    const std::string tmp = path + ".TMP";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << build_log_line(first);
        if (!out.flush()) {
            why = tmp + ": cannot be written";
            std::remove(tmp.c_str());
            return false;
        }
    }
    // link() fails with EEXIST when the log is already there, where a rename would replace it;
    // that counts as success.
    const bool linked = ::link(tmp.c_str(), path.c_str()) == 0 || errno == EEXIST;
    // The error text is taken before std::remove, which may change errno.
    if (!linked) why = path + ": " + std::strerror(errno);
    std::remove(tmp.c_str());
    return linked;
}

std::string build_of(const std::vector<BuildLogEntry>& log, std::int64_t no) {
    // Searched from the end, so with first numbers 1 and 40, selection 39 gets the first build and
    // 40 the second. If two entries share a first number, the later one wins.
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->first_no <= no) return it->digest;
    return {};
}

std::string manifest_digest(const std::string& dir) {
    std::ifstream in(dir + "/" + MANIFEST_NAME, std::ios::binary);
    if (!in) return {};
    Sha256 h;
    // The last, short read reports failure but still sets gcount, so 70000 bytes are hashed as
    // 65536 and then 4464.
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) h.add(buf, static_cast<std::size_t>(in.gcount()));
    return to_hex(h.finish());
}

std::string utc_now_text() {
    const std::time_t t = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace rs

// `counter DATA [NAME]`: the counter's name in DATA/COUNTER.NAM, written under a hidden
// name, flushed and renamed, so that a crash leaves the old name or the new one.
#include "chain/catalog_counter.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "storage/dir_lock.h"

namespace fs = std::filesystem;

namespace rs::tools {

namespace {

// The code point at s[i] (advancing i), or -1 for a byte that does not start a valid
// UTF-8 sequence.
long next_code_point(const std::string& s, std::size_t& i) {
    // Unsigned, because a plain char may be negative for bytes of 0x80 and up, and the comparisons
    // and shifts below would then go wrong.
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many continuation bytes follow: 0xC3 >> 5 is 0x6, so one. A
    // continuation byte such as 0xA9 matches no pattern and gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // A sequence cut off by the end of the string is refused here, so the loop below stays inside
    // s.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return -1;
    // The mask strips the length bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // extra bytes. For C3 A9, 0xC3 gives 3, and the loop makes it 3 << 6 | 0x29 = 0xE9.
    long cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (c & 0x3F);
    }
    // The least code point each length may carry. C0 80 decodes to 0, below the 0x80 that two
    // bytes need, so overlong forms are refused, as are surrogates and values above 0x10FFFF.
    static constexpr long kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    // i moves only on success, by the whole sequence; after -1 it still points at the bad byte.
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Reads a regular file into text, in pieces and only up to a limit, since the files read here hold
// one short line. On false, why carries the reason without the path, which the callers put in
// front.
bool read_small_file(const std::string& path, std::string& text, std::string& why) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before fstat can turn
    // it down as not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
        ::close(fd);
        return false;
    }
    char buf[512];
    text.clear();
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        // The longest valid name takes 40 * 4 bytes and a line feed, 161 in all, so text beyond
        // 162 bytes is too long already. It is returned as read, and the callers' own checks
        // refuse it.
        if (text.size() > 4 * kCounterNameMax + 2) break;
    }
    ::close(fd);
    return true;
}

// Writes DATA/FILE as one line, under a hidden name, flushed, then renamed over the old
// one (or, with `keep`, linked in only when there is none: another's stays).
bool write_line_file(const std::string& data, const char* file, const std::string& text, std::string& why,
                     bool keep = false) {
    const std::string path = data + "/" + file;
    // In the same directory as the target, because rename and link work only within one file
    // system. O_TRUNC below empties one that an interrupted run left.
    const std::string tmp = path + ".TMP";
    const std::string line = text + "\n";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = tmp + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    // write may take only part of the line, so the loop goes on from done until all is written or
    // an error ends it.
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Flushed before it gets its real name; otherwise a crash could leave that name on a file
    // whose contents never reached the disk.
    const bool ok = done == line.size() && ::fsync(fd) == 0;
    // Kept now, because close may change errno before the message is made.
    const int e = errno;
    ::close(fd);
    // rename replaces a file that is there; link fails with EEXIST instead, which is what keep
    // relies on.
    if (!ok || (keep ? ::link(tmp.c_str(), path.c_str()) : ::rename(tmp.c_str(), path.c_str())) != 0) {
        why = path + ": " + std::strerror(ok ? errno : e);
        ::unlink(tmp.c_str());
        return false;
    }
    // After link the file has two names, and the hidden one goes. After rename it is gone already.
    if (keep) ::unlink(tmp.c_str());
    // The new name is an entry in the directory, so the directory needs a flush of its own for the
    // change to survive a power loss.
    const int dir = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    if (!flushed) {
        why = data + ": cannot flush the directory: " + std::strerror(errno);
        return false;
    }
    return true;
}

// Draws 16 random bytes and spells them as 32 lower-case hexadecimal digits, the form
// counter_identity_fault accepts. An empty result means failure, with errno left for the caller's
// message.
std::string random_identity() {
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        got += static_cast<std::size_t>(n);
    }
    static const char hex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // High half first: byte 0xA7 becomes "a7".
        id += hex[b >> 4];
        id += hex[b & 0xF];
    }
    return id;
}

}  // namespace

std::string counter_identity_fault(const std::string& id) {
    if (id.size() != 32) return "it is not 32 characters long";
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return "it holds a character other than 0-9 and a-f";
    return {};
}

CounterName read_counter_identity(const std::string& data, std::string& id, std::string& why) {
    const std::string path = data + "/" + COUNTER_ID_FILE;
    struct stat st {};
    // lstat, not stat, so that a symbolic link to nothing counts as present and ends as
    // Unreadable. Only ENOENT means Unnamed; after another error the read below finds the reason.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return CounterName::Unnamed;
    std::string text;
    if (!read_small_file(path, text, why)) {
        why = path + ": " + why;
        return CounterName::Unreadable;
    }
    // The empty test must come first, since back() and size() - 1 need at least one character. id
    // is left untouched unless the whole file passes.
    if (text.empty() || text.back() != '\n' || !counter_identity_fault(text.substr(0, text.size() - 1)).empty()) {
        why = path + " does not hold a counter's identity (32 hexadecimal digits and a line feed)";
        return CounterName::Unreadable;
    }
    text.pop_back();
    id = text;
    return CounterName::Named;
}

bool ensure_counter_identity(const std::string& data, std::string& id, std::string& why) {
    switch (read_counter_identity(data, id, why)) {
        case CounterName::Named:
            return true;
        case CounterName::Unreadable:
            return false;
        case CounterName::Unnamed:
            break;
    }
    // Only a proposal: the caller gets what the last read finds in the file, which may be another
    // run's identity.
    const std::string fresh = random_identity();
    if (fresh.empty()) {
        why = std::string("cannot draw a random identity: ") + std::strerror(errno);
        return false;
    }
    // EEXIST is no failure here: an identity appeared after the first read, and keep left it in
    // place.
    if (!write_line_file(data, COUNTER_ID_FILE, fresh, why, true) && errno != EEXIST) return false;
    // Made here, or by a sync at the same moment: the one on disk counts.
    return read_counter_identity(data, id, why) == CounterName::Named;
}

std::string counter_name_fault(const std::string& name) {
    if (name.empty()) return "it is empty";
    if (name.front() == ' ' || name.back() == ' ') return "it starts or ends with a blank";
    std::size_t chars = 0;
    // No step in the loop header: next_code_point moves i by one to four bytes.
    for (std::size_t i = 0; i < name.size();) {
        const long cp = next_code_point(name, i);
        if (cp < 0) return "it is not valid UTF-8 text";
        // Refuses U+0000 to U+001F and U+007F to U+009F. A line feed is among them, so a valid
        // name fits the one-line file that read_counter_name expects.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return "it holds a control character";
        ++chars;
    }
    // Counts code points, not bytes: forty times "é" is 80 bytes and passes.
    if (chars > kCounterNameMax)
        return "it is longer than " + std::to_string(kCounterNameMax) + " characters";
    return {};
}

CounterName read_counter_name(const std::string& data, std::string& name, std::string& why) {
    const std::string path = data + "/" + COUNTER_NAME_FILE;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return CounterName::Unnamed;
    std::string text;
    if (!read_small_file(path, text, why)) {
        why = path + ": " + why;
        return CounterName::Unreadable;
    }
    // The first line feed must also be the last character. "A\nB\n" has its first at 1 but its
    // last at 3, so it is refused.
    if (text.empty() || text.back() != '\n' || text.find('\n') != text.size() - 1) {
        why = path + " is not one line ended by a line feed";
        return CounterName::Unreadable;
    }
    text.pop_back();
    // The same test counter_command applies before it writes, so a file edited by hand gets no
    // looser rules.
    const std::string fault = counter_name_fault(text);
    if (!fault.empty()) {
        why = path + " does not hold a counter's name: " + fault;
        return CounterName::Unreadable;
    }
    name = text;
    return CounterName::Named;
}

int counter_command(const std::string& data, const std::string* name, std::ostream& out, std::ostream& err,
                    const std::string* identity) {
    if (!fs::is_directory(data)) {
        err << "revscout-catalog: " << data << " is not a directory\n";
        return 2;
    }
    std::string held, why;
    const CounterName state = read_counter_name(data, held, why);
    // An unreadable name stops both showing and setting, so a damaged file is not overwritten by a
    // new name.
    if (state == CounterName::Unreadable) {
        err << "revscout-catalog: " << why << '\n';
        return 1;
    }
    if (name == nullptr) {
        if (state == CounterName::Unnamed) {
            err << "revscout-catalog: " << data << " has no counter name yet (revscout-catalog counter " << data
                << " NAME gives it one)\n";
            return 1;
        }
        out << held << '\n';
        return 0;
    }
    const std::string fault = counter_name_fault(*name);
    if (!fault.empty()) {
        err << "revscout-catalog: \"" << *name << "\" cannot name a counter: " << fault << '\n';
        return 2;
    }
    if (identity != nullptr && !counter_identity_fault(*identity).empty()) {
        err << "revscout-catalog: \"" << *identity << "\" cannot be a counter's identity: "
            << counter_identity_fault(*identity) << '\n';
        return 2;
    }
    if (state == CounterName::Named) {
        std::string id;
        // Giving the held name again with an identity succeeds only when that identity is the
        // stored one; a missing or unreadable identity file is refused too.
        if (held == *name && identity != nullptr &&
            (read_counter_identity(data, id, why) != CounterName::Named || id != *identity)) {
            err << "revscout-catalog: " << data << " is already counter " << held
                << "; its identity is kept (remove " << data << "/" << COUNTER_NAME_FILE
                << " first to name it anew)\n";
            return 1;
        }
        // Setting the same name twice is a success that writes nothing, so the command can be
        // repeated.
        if (held == *name) {
            out << data << " is counter " << held << '\n';
            return 0;
        }
        err << "revscout-catalog: " << data << " is already counter " << held
            << "; the database knows its selections by that name, so it is kept (remove " << data << "/"
            << COUNTER_NAME_FILE << " first to name it anew)\n";
        return 1;
    }
    // A name is given to a DATA, not to any directory named by mistake: one a catalogue
    // was built into holds its manifest and its data files.
    struct stat st {};
    if (::stat((data + "/REVSCOUT.SUM").c_str(), &st) != 0 && ::stat((data + "/CAMFILE.DAT").c_str(), &st) != 0) {
        err << "revscout-catalog: " << data << " is not a DATA directory (it holds neither REVSCOUT.SUM nor "
            << "CAMFILE.DAT); the name is not set\n";
        return 2;
    }
    DirLock lock;
    if (!lock.lock(data)) {
        err << "revscout-catalog: " << lock.message() << "; the name is not set\n";
        return 1;
    }
    // The identity first: a counter named anew is another counter to the chain's
    // database, unless it is given the identity it had there.
    const std::string id = identity != nullptr ? *identity : random_identity();
    // Empty only when the random draw failed, since an identity that was passed in has gone
    // through counter_identity_fault above.
    if (id.empty()) {
        err << "revscout-catalog: cannot draw a random identity: " << std::strerror(errno) << "; the name is not set\n";
        return 1;
    }
    // The name goes last because it is what marks the counter as set. A crash between the two
    // writes leaves an identity without a name, which still reads as Unnamed, so the command can
    // be run again and replaces that identity.
    if (!write_line_file(data, COUNTER_ID_FILE, id, why) || !write_line_file(data, COUNTER_NAME_FILE, *name, why)) {
        err << "revscout-catalog: " << why << "; the name is not set\n";
        return 1;
    }
    out << data << " is now counter " << *name << '\n';
    return 0;
}

}  // namespace rs::tools

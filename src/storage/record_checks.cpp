// NAME.CHK: header, the values in record order, written a value at a time and flushed.
//   0  8  magic "RSRECCHK"     12  4  record length (record + memo bytes)
//   8  4  version (1)          16     one 8-byte value per record, little-endian
#include "storage/record_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "storage/file_modes.h"
#include "storage/keyed_encoding.h"

namespace rs {

namespace {

constexpr char MAGIC[8] = {'R', 'S', 'R', 'E', 'C', 'C', 'H', 'K'};
constexpr std::uint32_t VERSION = 1;

// The shifts put the low byte first whatever the byte order of the machine, so 0x0102 is stored as
// 02 01 00 00.
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
void put64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint64_t get64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the name.
std::string base_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string dir_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::uint64_t RecordChecks::value_of(const std::uint8_t* record, std::size_t n) { return keyed::fnv1a64(record, n); }

// Only a dot after the last slash starts an extension: "a.d/NAME" gives "a.d/NAME.CHK", not
// "a.CHK".
std::string RecordChecks::path_for(const std::string& data_path) {
    const std::size_t dot = data_path.rfind('.');
    const std::size_t slash = data_path.rfind('/');
    const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_ext ? data_path.substr(0, dot) : data_path) + ".CHK";
}

bool RecordChecks::fail(const std::string& why) {
    text_ = name_ + " " + why;
    return false;
}

bool RecordChecks::open(const std::string& path, std::uint32_t record_len, bool writable) {
    close();
    path_ = path;
    name_ = base_name(path);
    record_len_ = record_len;
    missing_ = false;
    text_.clear();
    // O_NONBLOCK keeps the open from hanging on a FIFO, which is only recognised by the fstat
    // below.
    fd_.reset(::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC));
    // Only a refusal of write access is tried again read-only. Such an open still returns true;
    // put() and cut() then fail when they try to change the file.
    if (!fd_.valid() && writable && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd_.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd_.valid()) {
        missing_ = errno == ENOENT;
        return fail(missing_ ? "is missing" : "cannot be opened: " + fileio::errno_text(errno));
    }
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        fd_.reset();
        return fail("is not a regular file");
    }
    std::uint8_t h[HEADER];
    if (!fileio::pread_full(fd_.get(), h, HEADER, 0) || std::memcmp(h, MAGIC, 8) != 0 || get32(h + 8) != VERSION ||
        get32(h + 12) != record_len) {
        fd_.reset();
        return fail("has no valid header");
    }
    return true;
}

// Builds the whole file in memory, 16 + 8 * records bytes (8016 for 1000 records), and replaces
// the old one only then, so a failed read of the data leaves the old checks on disk. record_len
// must not be 0, as it is divided by below.
bool RecordChecks::create_from(const std::string& path, std::uint32_t record_len, int data_fd,
                               std::uint64_t records) {
    close();
    name_ = base_name(path);
    std::vector<std::uint8_t> bytes(HEADER + records * VALUE);
    std::memcpy(bytes.data(), MAGIC, 8);
    put32(bytes.data() + 8, VERSION);
    put32(bytes.data() + 12, record_len);
    // The records in pieces of about 1 MiB.
    const std::uint64_t per = std::max<std::uint64_t>(1, (std::uint64_t{1} << 20) / record_len);
    // Holds one piece, or the whole data if that is less: 100-byte records go 10485 at a time, but
    // a file of 20 needs only 2000 bytes. For a record above 1 MiB the division gives 0, which max
    // raises to 1 so that the loop moves on.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(per, records) * record_len));
    for (std::uint64_t first = 0; first < records;) {
        const std::uint64_t n = std::min(per, records - first);
        if (!fileio::pread_full(data_fd, chunk.data(), n * record_len, first * record_len))
            return fail("cannot be made: the data file cannot be read: " + fileio::errno_text(errno));
        for (std::uint64_t i = 0; i < n; ++i)
            put64(bytes.data() + HEADER + (first + i) * VALUE, value_of(chunk.data() + i * record_len, record_len));
        first += n;
    }
    // The directory is flushed after the replacement so that the rename itself lasts through a
    // power cut. If only that flush fails, why is expected to be empty and errno supplies the
    // reason.
    std::string why;
    if (!fileio::replace_file(path, path + ".TMP", bytes.data(), bytes.size(), {}, {}, &why, personal_modes().file) ||
        !fileio::fsync_dir(dir_of(path)))
        return fail("cannot be written: " + (why.empty() ? fileio::errno_text(errno) : why));
    return open(path, record_len);
}

// A file of 45 bytes holds (45 - 16) / 8 = 3 values; the 5 bytes left over are ignored. The size
// is tested before the subtraction, which is unsigned and would wrap for a file shorter than the
// header.
std::uint64_t RecordChecks::count() const {
    struct stat st {};
    if (!fd_.valid() || ::fstat(fd_.get(), &st) != 0 || static_cast<std::uint64_t>(st.st_size) < HEADER) return 0;
    return (static_cast<std::uint64_t>(st.st_size) - HEADER) / VALUE;
}

bool RecordChecks::ends_in_part() const {
    struct stat st {};
    return fd_.valid() && ::fstat(fd_.get(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= HEADER &&
           (static_cast<std::uint64_t>(st.st_size) - HEADER) % VALUE != 0;
}

bool RecordChecks::value(std::uint64_t i, std::uint64_t* v) {
    std::uint8_t b[VALUE];
    if (!fd_.valid()) return fail("is not open");
    // After a failed read an errno of 0 is taken as the end of the file, not an I/O error. i
    // counts from 0, the message from 1.
    if (!fileio::pread_full(fd_.get(), b, VALUE, HEADER + i * VALUE))
        return fail(errno == 0 ? "holds no value for record " + std::to_string(i + 1)
                               : "cannot be read: " + fileio::errno_text(errno));
    *v = get64(b);
    return true;
}

// out is filled only once the whole range has been read, and the message names the last record
// asked for. With n == 0 it succeeds without reading.
bool RecordChecks::values(std::uint64_t first, std::size_t n, std::uint64_t* out) {
    if (!fd_.valid()) return fail("is not open");
    std::vector<std::uint8_t> b(n * VALUE);
    if (n > 0 && !fileio::pread_full(fd_.get(), b.data(), b.size(), HEADER + first * VALUE))
        return fail(errno == 0 ? "holds no value for record " + std::to_string(first + n)
                               : "cannot be read: " + fileio::errno_text(errno));
    for (std::size_t i = 0; i < n; ++i) out[i] = get64(b.data() + i * VALUE);
    return true;
}

// record must point to record_len_ bytes, the length given to open().
bool RecordChecks::matches(std::uint64_t i, const std::uint8_t* record) {
    std::uint64_t v = 0;
    if (!value(i, &v)) return false;
    if (v != value_of(record, record_len_)) return fail("does not match record " + std::to_string(i + 1));
    return true;
}

bool RecordChecks::put(std::uint64_t i, std::uint64_t v) {
    if (!fd_.valid()) return fail("is not open");
    std::uint8_t b[VALUE];
    put64(b, v);
    // Asked before the write, which itself raises count(). With 3 values and 5 stray bytes (45 in
    // all), put(3) writes bytes 40 to 47 over the stray part, and the file ends at 16 + 4 * 8 =
    // 48.
    const bool next = i >= count();
    if (!fileio::pwrite_full(fd_.get(), b, VALUE, HEADER + i * VALUE) ||
        (next && ::ftruncate(fd_.get(), static_cast<off_t>(HEADER + (i + 1) * VALUE)) != 0) ||
        ::fdatasync(fd_.get()) != 0)
        return fail("cannot be written: " + fileio::errno_text(errno));
    return true;
}

// n is expected to be no more than count(): ftruncate can also lengthen a file, and the zero bytes
// added would count as values.
bool RecordChecks::cut(std::uint64_t n) {
    if (!fd_.valid()) return fail("is not open");
    if (::ftruncate(fd_.get(), static_cast<off_t>(HEADER + n * VALUE)) != 0 || ::fdatasync(fd_.get()) != 0)
        return fail("cannot be cut: " + fileio::errno_text(errno));
    return true;
}

}  // namespace rs

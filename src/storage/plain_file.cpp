// PlainFile: fixed records read in order, rewritten in place and appended, each write
// flushed before it is reported done.
#include "storage/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace rs {

PlainFile::PlainFile(std::string path, std::size_t record_size)
    : path_(std::move(path)), buf_(record_size, 0) {}

bool PlainFile::fail(int code, const std::string& detail) {
    err_ = code;
    text_ = file_error_text(code, detail);
    return false;
}

bool PlainFile::succeed() {
    err_ = ferr::None;
    text_.clear();
    return true;
}

bool PlainFile::open() {
    close();
    if (buf_.empty()) return fail(ferr::WrongRecord);
    fd_.reset(::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));  // a pipe never makes it wait
    if (!fd_.valid() && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd_.reset(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd_.valid()) {
        if (errno == ENOENT) return fail(ferr::NoFile);
        return fail(ferr::Damaged, "cannot open " + path_ + ": " + fileio::errno_text(errno));
    }
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        fd_.reset();
        return fail(ferr::Damaged, path_ + " is not a readable file");
    }
    return succeed();
}

bool PlainFile::create(unsigned mode) {
    close();
    if (buf_.empty()) return fail(ferr::WrongRecord);
    fd_.reset(::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode)));
    // The directory is flushed too, so that the new file's name survives a crash along
    // with the records appended to it.
    const std::size_t slash = path_.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    if (!fd_.valid() || ::fsync(fd_.get()) != 0 || !fileio::fsync_dir(dir)) {
        fd_.reset();
        return fail(ferr::WriteFailed, fileio::errno_text(errno));
    }
    return succeed();
}

void PlainFile::close() {
    fd_.reset();
    next_ = 0;
    last_ = 0;
    succeed();
}

std::uint64_t PlainFile::records() const {
    struct stat st {};
    if (!fd_.valid() || ::fstat(fd_.get(), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size) / buf_.size();
}

bool PlainFile::first() {
    if (!fd_.valid()) return fail(ferr::NotOpen);
    next_ = 0;
    return succeed();
}

bool PlainFile::next() {
    if (!fd_.valid()) return fail(ferr::NotOpen);
    if (next_ >= records()) return fail(ferr::NotAvailable);
    std::vector<std::uint8_t> got(buf_.size());
    if (!fileio::pread_full(fd_.get(), got.data(), got.size(), next_ * buf_.size()))
        return fail(ferr::Damaged, "cannot read " + path_ + ": " + fileio::errno_text(errno));
    buf_ = std::move(got);
    last_ = ++next_;
    return succeed();
}

bool PlainFile::rewrite() {
    if (!fd_.valid()) return fail(ferr::NotOpen);
    if (last_ == 0) return fail(ferr::NotFound, "no record has been read");
    if (!fileio::pwrite_full(fd_.get(), buf_.data(), buf_.size(), (last_ - 1) * buf_.size()) ||
        ::fsync(fd_.get()) != 0)
        return fail(ferr::WriteFailed, fileio::errno_text(errno));
    return succeed();
}

bool PlainFile::append() {
    if (!fd_.valid()) return fail(ferr::NotOpen);
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return fail(ferr::Damaged, fileio::errno_text(errno));
    const std::uint64_t at = records();
    const std::uint64_t end = (at + 1) * buf_.size();
    // A partial record at the end (an append cut short before) is written over; kept
    // here so that an append that fails can put it back.
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(static_cast<std::uint64_t>(st.st_size) - at * buf_.size()));
    if (!tail.empty() && !fileio::pread_full(fd_.get(), tail.data(), tail.size(), at * buf_.size()))
        return fail(ferr::Damaged, fileio::errno_text(errno));
    if (!fileio::pwrite_full(fd_.get(), buf_.data(), buf_.size(), at * buf_.size()) ||
        ::ftruncate(fd_.get(), static_cast<off_t>(end)) != 0 || ::fsync(fd_.get()) != 0) {
        // Part of the record may be on disk (a full disk takes what fits): the file is
        // put back as it was, so that no reader meets the half record.
        const int why = errno;
        if (::ftruncate(fd_.get(), st.st_size) == 0 &&
            (tail.empty() || fileio::pwrite_full(fd_.get(), tail.data(), tail.size(), at * buf_.size())))
            (void)::fsync(fd_.get());
        return fail(ferr::WriteFailed, fileio::errno_text(why));
    }
    last_ = at + 1;
    return succeed();
}

bool PlainFile::cut_partial_tail() {
    if (!fd_.valid()) return fail(ferr::NotOpen);
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return fail(ferr::Damaged, fileio::errno_text(errno));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size % buf_.size() == 0) return succeed();
    const std::uint64_t whole = size - size % buf_.size();
    if (::ftruncate(fd_.get(), static_cast<off_t>(whole)) != 0 || ::fsync(fd_.get()) != 0)
        return fail(ferr::WriteFailed, fileio::errno_text(errno));
    return succeed();
}

}  // namespace rs

// write_private_listing: a hidden file written through a small stream buffer over its
// descriptor (so that the mode it is made with is the one it keeps), then renamed.
#include "readers/private_listing.h"

#include "readers/catalog_readers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <streambuf>
#include <vector>

#include "storage/file_modes.h"
#include "storage/keyed_io.h"

namespace rs::tools {

namespace {

namespace fs = std::filesystem;

// Writes what a stream is given to a descriptor, 64 KiB at a time; remembers the first
// error (errno) so that it can be told.
class FdBuf : public std::streambuf {
public:
    explicit FdBuf(int fd) : fd_(fd), buf_(64 * 1024) { setp(buf_.data(), buf_.data() + buf_.size()); }
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        for (std::size_t done = 0; error_ == 0 && done < n;) {
            const ssize_t w = ::write(fd_, pbase() + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) error_ = w < 0 ? errno : EIO;
            else done += static_cast<std::size_t>(w);
        }
        setp(buf_.data(), buf_.data() + buf_.size());
        return error_ == 0;
    }
    int fd_;
    std::vector<char> buf_;
    int error_ = 0;
};

}  // namespace

int write_private_listing(const std::string& file, std::ostream& err,
                          const std::function<int(std::ostream&)>& listing) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        err << "revscout-catalog: " << file << (S_ISDIR(st.st_mode) ? " is a directory" : " is not a regular file")
            << "; nothing written\n";
        return 2;
    }
    const fs::path target(file);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string base = target.filename().string();
    auto cannot = [&](int e) {
        err << "revscout-catalog: cannot write " << file << ": " << fileio::errno_text(e) << "; "
            << (::stat(file.c_str(), &st) == 0 ? "left as it was\n" : "nothing written\n");
        return 1;
    };
    // The hidden file, made new (never one that was there), with the private mode.
    std::string hidden;
    fileio::Fd fd;
    for (int n = 0; n < 100 && !fd.valid(); ++n) {
        hidden = (dir / ("." + base + "." + std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp")).string();
        fd = fileio::Fd(::open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                               static_cast<mode_t>(personal_modes().file)));
        if (!fd.valid() && errno != EEXIST) return cannot(errno);
    }
    if (!fd.valid()) return cannot(EEXIST);
    auto drop = [&] {
        fd.reset();
        ::unlink(hidden.c_str());
    };
    FdBuf buf(fd.get());
    std::ostream out(&buf);
    const int status = listing(out);
    out.flush();
    if (buf.error() != 0) {
        drop();
        return cannot(buf.error());
    }
    // Every row listed, some of them failing their check values: kept, and said.
    if (status != 0 && status != LISTED_WITH_FAULTS) {
        drop();
        err << "revscout-catalog: " << file << " not written\n";
        return status;
    }
    if (::fsync(fd.get()) != 0) {
        const int e = errno;
        drop();
        return cannot(e);
    }
    fd.reset();
    if (::rename(hidden.c_str(), file.c_str()) != 0) {
        const int e = errno;
        ::unlink(hidden.c_str());
        return cannot(e);
    }
    (void)fileio::fsync_dir(dir.string());
    return status == LISTED_WITH_FAULTS ? 1 : 0;
}

}  // namespace rs::tools

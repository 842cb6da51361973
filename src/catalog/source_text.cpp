// Mapping a source file for one pass.
#include "catalog/source_text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace rs::tools {

namespace {
// Pages read are handed back in steps of this many bytes.
constexpr std::size_t kReleaseStep = std::size_t{16} << 20;
}  // namespace

SourceText::~SourceText() {
    if (map_ != nullptr) ::munmap(map_, mapped_);
}

bool SourceText::open(const std::string& path) {
    // O_NONBLOCK keeps this open from waiting for a writer when the path is a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    // A mapping of length 0 is refused, so an empty file takes the stream path below and gives an
    // empty text.
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        mapped_ = static_cast<std::size_t>(st.st_size);
        void* p = ::mmap(nullptr, mapped_, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        // map_ is still null here, so the destructor does not unmap a failed mapping.
        if (p == MAP_FAILED) return false;
        map_ = p;
        ::madvise(map_, mapped_, MADV_SEQUENTIAL);
        text_ = std::string_view(static_cast<const char*>(map_), mapped_);
        return true;
    }
    ::close(fd);
    if (S_ISDIR(st.st_mode)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return false;
    copy_ = s.str();
    text_ = copy_;
    return true;
}

void SourceText::done_before(std::size_t offset) {
    if (map_ == nullptr || offset < released_ + kReleaseStep) return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Rounded down to keep the page that holds `offset`: with 4096-byte pages, 10000 gives 8192.
    const std::size_t upto = offset / page * page;
    if (upto <= released_) return;
    ::madvise(static_cast<char*>(map_) + released_, upto - released_, MADV_DONTNEED);
    released_ = upto;
}

}  // namespace rs::tools

namespace rs::tools {

void SourceText::done_within(std::size_t from, std::size_t to) const {
    if (map_ == nullptr) return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end down, so pages shared with a neighbouring part stay.
    // With 4096-byte pages, 5000 to 13000 releases 8192 to 12288, and 5000 to 8000 releases
    // nothing. released_ is left alone, so threads share no written state.
    const std::size_t a = (from + page - 1) / page * page, b = to / page * page;
    if (a < b) ::madvise(static_cast<char*>(map_) + a, b - a, MADV_DONTNEED);
}

}  // namespace rs::tools

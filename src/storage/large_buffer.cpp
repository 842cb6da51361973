#include "storage/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace rs {
namespace {

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
constexpr std::size_t MAPPED_FROM = 4 * HUGE_PAGE;  // smaller buffers come from new

}  // namespace

LargeBuffer::LargeBuffer(std::size_t bytes) {
    if (bytes < MAPPED_FROM) {
        p_ = ::operator new(bytes == 0 ? 1 : bytes);
        n_ = bytes;
        return;
    }
    // Mapped a huge page larger than asked, then cut to a whole number of huge pages
    // starting on a huge-page boundary, which is what the system gives huge pages to.
    const std::size_t len = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    void* raw = ::mmap(nullptr, len + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (at + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    if (start > at) ::munmap(raw, start - at);
    if (start + len < at + len + HUGE_PAGE) ::munmap(reinterpret_cast<void*>(start + len), at + HUGE_PAGE - start);
    p_ = reinterpret_cast<void*>(start);
    n_ = len;
    mapped_ = true;
    // Only a request: where huge pages are off, the buffer is made of small ones.
    (void)::madvise(p_, n_, MADV_HUGEPAGE);
}

LargeBuffer::~LargeBuffer() { release(); }

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& o) noexcept {
    if (this != &o) {
        release();
        p_ = o.p_;
        n_ = o.n_;
        mapped_ = o.mapped_;
        o.p_ = nullptr;
    }
    return *this;
}

void LargeBuffer::release() {
    if (p_ == nullptr) return;
    if (mapped_)
        ::munmap(p_, n_);
    else
        ::operator delete(p_);
    p_ = nullptr;
}

}  // namespace rs

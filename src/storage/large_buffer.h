// Memory for the big arrays of a key rebuild (the entries, the room their sort spreads
// them into, a key file's bytes): tens of megabytes touched once each. Mapped on its own
// and, where the system lets a program ask for it, in huge pages, so that the first touch
// costs a few faults rather than one per 4 KiB. Left unset when made, as `new T[n]` is.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace rs {

class LargeBuffer {
public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t bytes);
    ~LargeBuffer();
    LargeBuffer(LargeBuffer&& o) noexcept : p_(o.p_), n_(o.n_), mapped_(o.mapped_) { o.p_ = nullptr; }
    LargeBuffer& operator=(LargeBuffer&& o) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    // The buffer as n objects of a trivial type T (n * sizeof(T) <= the size asked for).
    template <class T>
    T* as(std::size_t n) const {
        static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
        return n == 0 ? static_cast<T*>(p_) : new (p_) T[n];
    }
    void* data() const { return p_; }

private:
    void release();

    void* p_ = nullptr;
    std::size_t n_ = 0;    // bytes mapped (when mapped_) or allocated
    bool mapped_ = false;  // by mmap, not by new
};

}  // namespace rs

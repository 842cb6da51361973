// SHA-256 of a block of bytes (the system's nettle library, which uses the processor's
// SHA instructions where there are some, and needs no start-up of its own). Used to tie the catalogue files to the manifest
// the catalogue tool writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace rs {

using Digest = std::array<std::uint8_t, 32>;

Digest sha256(const void* data, std::size_t n);

// Incremental form, for a file read in pieces.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(const void* data, std::size_t n);
    Digest finish();

private:
    void* ctx_;
};

// The digests of 16 messages of len bytes each (a multiple of 64), message j at
// base + j * stride (len <= stride), side by side where the processor has AVX-512;
// false, with nothing done, where it has not (or the sizes do not suit).
bool sha256_x16(const void* base, std::size_t stride, std::size_t len, Digest* out);

// 64 lower-case hex digits / back; false for anything else.
std::string to_hex(const Digest& d);
bool from_hex(const char* text, std::size_t n, Digest* d);

}  // namespace rs

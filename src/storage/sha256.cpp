/*
 * Computes SHA-256 digests through nettle, either in one call or piece by piece, and turns digests
 * into hex text and back. The incremental form owns a heap-allocated nettle context behind a void
 * pointer, which add() feeds and finish() reads out and restarts, so one object can serve several
 * messages in turn.
 */
#include "storage/sha256.h"

#include <nettle/sha2.h>

#include <array>
#include <cstdint>

namespace rs {

namespace {

// 0 to 15 for a lower-case hex digit, -1 for anything else.
constexpr std::array<signed char, 256> HEX = [] {
    std::array<signed char, 256> t{};
    for (auto& v : t) v = -1;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) t[static_cast<std::size_t>(c)] = static_cast<signed char>(c - 'a' + 10);
    return t;
}();

// The cast matters where char is signed: a byte above 127 would otherwise give a negative index.
int hex_value(char c) { return HEX[static_cast<unsigned char>(c)]; }

}  // namespace

Sha256::Sha256() : ctx_(new sha256_ctx) { sha256_init(static_cast<sha256_ctx*>(ctx_)); }

Sha256::~Sha256() { delete static_cast<sha256_ctx*>(ctx_); }

void Sha256::add(const void* data, std::size_t n) {
    if (n > 0) sha256_update(static_cast<sha256_ctx*>(ctx_), n, static_cast<const std::uint8_t*>(data));
}

Digest Sha256::finish() {
    Digest d{};
    // The digest also starts the context afresh.
    sha256_digest(static_cast<sha256_ctx*>(ctx_), d.size(), d.data());
    return d;
}

Digest sha256(const void* data, std::size_t n) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    if (n > 0) sha256_update(&ctx, n, static_cast<const std::uint8_t*>(data));
    Digest d{};
    sha256_digest(&ctx, d.size(), d.data());
    return d;
}

std::string to_hex(const Digest& d) {
    static const char digits[] = "0123456789abcdef";
    std::string s(64, '0');
    for (std::size_t i = 0; i < d.size(); ++i) {
        s[2 * i] = digits[d[i] >> 4];
        s[2 * i + 1] = digits[d[i] & 15];
    }
    return s;
}

// Upper-case digits are refused. "a7" gives 10 * 16 + 7 = 167. A bad digit part way leaves the
// bytes before it already written to *d, so use *d only after true.
bool from_hex(const char* text, std::size_t n, Digest* d) {
    if (n != 64) return false;
    for (std::size_t i = 0; i < 32; ++i) {
        const int hi = hex_value(text[2 * i]), lo = hex_value(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        (*d)[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return true;
}

}  // namespace rs

/*
 * Computes SHA-256 digests with OpenSSL's EVP calls, either in pieces through add and finish or at
 * once through sha256, and converts digests to and from 64 hex digits. Both routes take the
 * algorithm from method(). A Sha256 object keeps its context in ctx_ as an untyped pointer, and
 * finish readies it for another message.
 */
#include "runtime/sha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace rs {

namespace {

// The digest method, fetched once; the configuration file of the library is not read
// (it could only slow the start and change nothing we use).
const EVP_MD* method() {
    static const EVP_MD* md = [] {
        // Has to precede the fetch, which would otherwise initialise the library with its
        // configuration file.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
        const EVP_MD* m = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        if (m == nullptr) m = EVP_sha256();
        return m;
    }();
    return md;
}

// 0 to 15 for a lower-case hex digit, -1 for anything else.
constexpr std::array<signed char, 256> HEX = [] {
    std::array<signed char, 256> t{};
    for (auto& v : t) v = -1;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) t[static_cast<std::size_t>(c)] = static_cast<signed char>(c - 'a' + 10);
    return t;
}();

// The cast keeps bytes above 127 from becoming negative indexes where char is signed.
int hex_value(char c) { return HEX[static_cast<unsigned char>(c)]; }

}  // namespace

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (ctx_ == nullptr || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), method(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
}

Sha256::~Sha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

void Sha256::add(const void* data, std::size_t n) {
    if (n > 0) EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data, n);
}

Digest Sha256::finish() {
    Digest d{};
    unsigned int len = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), d.data(), &len);
    // A finalised context takes no more data until it is initialised again.
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), method(), nullptr);
    return d;
}

Digest sha256(const void* data, std::size_t n) {
    Digest d{};
    unsigned int len = 0;
    EVP_Digest(data, n, d.data(), &len, method(), nullptr);
    return d;
}

std::string to_hex(const Digest& d) {
    static const char digits[] = "0123456789abcdef";
    std::string s(64, '0');
    for (std::size_t i = 0; i < d.size(); ++i) {
        // The high half comes first: 0xAF gives 'a', then 'f'.
        s[2 * i] = digits[d[i] >> 4];
        s[2 * i + 1] = digits[d[i] & 15];
    }
    return s;
}

bool from_hex(const char* text, std::size_t n, Digest* d) {
    if (n != 64) return false;
    for (std::size_t i = 0; i < 32; ++i) {
        const int hi = hex_value(text[2 * i]), lo = hex_value(text[2 * i + 1]);
        // Upper-case digits fail here too; bytes decoded before the bad pair stay in *d.
        if (hi < 0 || lo < 0) return false;
        (*d)[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return true;
}

}  // namespace rs

// SHA-256 of 16 messages side by side, one in each 32-bit lane of the AVX-512 registers
// (the pages of a block of a file compared with the manifest): where the processor has
// AVX-512, 16 pages cost less than 16 one after another with its SHA instructions.
// The compiler's own AVX-512 header leaves the unused source of an unmasked operation
// undefined on purpose, and warns of it where it is inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "storage/sha256.h"

namespace rs {

namespace {

alignas(64) constexpr std::uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
constexpr std::uint32_t H0[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// The eight words of the state of each of the 16 messages.
struct State {
    // s[i] holds word i of all 16 messages, message j in lane j, so one instruction moves every
    // message on by the same step.
    __m512i s[8];
};

// Runs one 64-byte block of each message through the 64 rounds and adds the result to st. w comes
// in as the block's 16 words and is overwritten on the way, so it must be loaded afresh for each
// block.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void rounds(State& st,
                                                                              __m512i* w) {
    __m512i a = st.s[0], b = st.s[1], c = st.s[2], d = st.s[3], e = st.s[4], f = st.s[5],
            g = st.s[6], h = st.s[7];
    for (int t = 0; t < 64; ++t) {
        __m512i wt;
        if (t < 16)
            wt = w[t];
        else {
            // w is a ring of the last 16 schedule words: slot t & 15 still holds word t - 16 when
            // it is read, then takes word t. For t = 20, slot 4 gives word 4, w15 is slot 5 and w2
            // is slot 2, by then holding word 18.
            const __m512i w15 = w[(t - 15) & 15], w2 = w[(t - 2) & 15];
            const __m512i s0 =
                _mm512_ternarylogic_epi32(_mm512_ror_epi32(w15, 7), _mm512_ror_epi32(w15, 18),
                                          _mm512_srli_epi32(w15, 3), 0x96);
            const __m512i s1 =
                _mm512_ternarylogic_epi32(_mm512_ror_epi32(w2, 17), _mm512_ror_epi32(w2, 19),
                                          _mm512_srli_epi32(w2, 10), 0x96);
            wt = _mm512_add_epi32(_mm512_add_epi32(w[t & 15], s0),
                                  _mm512_add_epi32(w[(t - 7) & 15], s1));
            w[t & 15] = wt;
        }
        // The last argument is a truth table over the three inputs: 0x96 is their exclusive or. In
        // the next one 0xCA takes the bit of f where e is 1 and that of g where e is 0.
        const __m512i S1 = _mm512_ternarylogic_epi32(
            _mm512_ror_epi32(e, 6), _mm512_ror_epi32(e, 11), _mm512_ror_epi32(e, 25), 0x96);
        const __m512i ch = _mm512_ternarylogic_epi32(e, f, g, 0xCA);
        const __m512i t1 =
            _mm512_add_epi32(_mm512_add_epi32(_mm512_add_epi32(h, S1), _mm512_add_epi32(ch, wt)),
                             _mm512_set1_epi32(static_cast<int>(K[t])));
        const __m512i S0 = _mm512_ternarylogic_epi32(
            _mm512_ror_epi32(a, 2), _mm512_ror_epi32(a, 13), _mm512_ror_epi32(a, 22), 0x96);
        // 0xE8 gives the bit that at least two of the three inputs share.
        const __m512i mj = _mm512_ternarylogic_epi32(a, b, c, 0xE8);
        // The order matters: each word must take its neighbour's old value, so e uses d before d
        // is replaced, and a comes last.
        h = g;
        g = f;
        f = e;
        e = _mm512_add_epi32(d, t1);
        d = c;
        c = b;
        b = a;
        a = _mm512_add_epi32(t1, _mm512_add_epi32(S0, mj));
    }
    st.s[0] = _mm512_add_epi32(st.s[0], a);
    st.s[1] = _mm512_add_epi32(st.s[1], b);
    st.s[2] = _mm512_add_epi32(st.s[2], c);
    st.s[3] = _mm512_add_epi32(st.s[3], d);
    st.s[4] = _mm512_add_epi32(st.s[4], e);
    st.s[5] = _mm512_add_epi32(st.s[5], f);
    st.s[6] = _mm512_add_epi32(st.s[6], g);
    st.s[7] = _mm512_add_epi32(st.s[7], h);
}
// Its instructions fault on a processor without AVX-512, so it may be called only after the test
// in sha256_x16().
__attribute__((target("avx512f,avx512bw"))) void digest16(const std::uint8_t* base,
                                                          std::size_t stride, std::size_t len,
                                                          Digest* out) {
    State st;
    for (int i = 0; i < 8; ++i) st.s[i] = _mm512_set1_epi32(static_cast<int>(H0[i]));
    // The byte offset of each message from base, as signed 32-bit numbers. At the largest stride
    // accepted, 2^27, the last is 15 * 2^27 = 2013265920, still below 2^31.
    const __m512i lanes =
        _mm512_mullo_epi32(_mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
                           _mm512_set1_epi32(static_cast<int>(stride)));
    // Reverses the bytes within each 32-bit word: SHA-256 reads its words high byte first, the
    // gather loads them low byte first.
    const __m512i swap = _mm512_set4_epi32(0x0c0d0e0f, 0x08090a0b, 0x04050607, 0x00010203);
    __m512i w[16];
    for (std::size_t off = 0; off < len; off += 64) {
        const std::uint8_t* p = base + off;
        // Loads word t of all the messages at once: lane j gets the four bytes at p + 4 * t + j *
        // stride.
        for (int t = 0; t < 16; ++t)
            w[t] = _mm512_shuffle_epi8(_mm512_i32gather_epi32(lanes, p + 4 * t, 1), swap);
        rounds(st, w);
    }
    // The padding block: 0x80, zeros, the length in bits.
    const std::uint64_t bits = std::uint64_t{len} * 8;
    // As len is a multiple of 64, no message bytes are left over for this block and it is the same
    // in every lane. For len 4096, bits is 32768, so w[14] is 0 and w[15] is 32768.
    for (int t = 0; t < 16; ++t) w[t] = _mm512_setzero_si512();
    w[0] = _mm512_set1_epi32(static_cast<int>(0x80000000u));
    w[14] = _mm512_set1_epi32(static_cast<int>(bits >> 32));
    w[15] = _mm512_set1_epi32(static_cast<int>(bits & 0xffffffffu));
    rounds(st, w);
    // The aligned store needs the 64-byte alignment. words[i][j] is word i of message j, so the
    // loops below turn the layout round into one digest per message, each word high byte first.
    alignas(64) std::uint32_t words[8][16];
    for (int i = 0; i < 8; ++i) _mm512_store_si512(words[i], st.s[i]);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 8; ++i) {
            const std::uint32_t v = words[i][j];
            out[j][4 * i] = static_cast<std::uint8_t>(v >> 24);
            out[j][4 * i + 1] = static_cast<std::uint8_t>(v >> 16);
            out[j][4 * i + 2] = static_cast<std::uint8_t>(v >> 8);
            out[j][4 * i + 3] = static_cast<std::uint8_t>(v);
        }
}

}  // namespace

bool sha256_x16(const void* base, std::size_t stride, std::size_t len, Digest* out) {
    static const bool usable =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    // These are the limits digest16() relies on: whole blocks, offsets that fit in 32 bits,
    // messages that do not overlap. A refusal leaves out untouched, so the caller can still hash
    // the messages one by one.
    if (!usable || len % 64 != 0 || stride > (std::size_t{1} << 27) || len > stride) return false;
    digest16(static_cast<const std::uint8_t*>(base), stride, len, out);
    return true;
}

}  // namespace rs

// Order-preserving encodings of key segments. Strings: the bytes as they are. Integers:
// big-endian, the sign bit flipped for signed ones. Reals: IEEE bits big-endian, all bits
// flipped for negatives and only the sign bit for the others (NaN sorts above +inf, -0
// as 0; a 4-byte real is widened to 8). Packed decimals: the value as a signed 64-bit integer in units of the last digit
// (encoded like a signed integer), or as a double when it has more than 17 digits.
#include "storage/keyed_encoding.h"

#include <cmath>
#include <cstring>

namespace rs::keyed {
namespace {

constexpr std::size_t MAX_INT_DIGITS = 17;  // packed decimals up to 9 bytes fit an int64

std::uint64_t load_le(const std::uint8_t* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = n; i-- > 0;) v = (v << 8) | p[i];
    return v;
}

void store_be(std::uint8_t* out, std::uint64_t v, std::size_t n) {
    for (std::size_t i = n; i-- > 0;) {
        out[i] = static_cast<std::uint8_t>(v & 0xFF);
        v >>= 8;
    }
}

void encode_signed(std::int64_t v, std::uint8_t* out) {
    store_be(out, static_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63), 8);
}

void encode_double(double d, std::uint8_t* out) {
    if (std::isnan(d)) {
        std::memset(out, 0xFF, 8);
        return;
    }
    if (d == 0.0) d = 0.0;  // -0 sorts with +0
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, 8);
    bits = (bits >> 63) ? ~bits : bits ^ (std::uint64_t{1} << 63);
    store_be(out, bits, 8);
}

double load_real(const std::uint8_t* p, std::size_t n) {
    if (n == 4) {
        std::uint32_t bits = static_cast<std::uint32_t>(load_le(p, 4));
        float f = 0;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    std::uint64_t bits = load_le(p, 8);
    double d = 0;
    std::memcpy(&d, &bits, 8);
    return d;
}

// Digit nibbles above 9 count as 9, so a field of 0xFF bytes is the largest value.
void encode_packed(const std::uint8_t* p, std::size_t n, std::uint8_t* out) {
    const std::size_t digits = n * 2 - 1;
    const unsigned sign = p[n - 1] & 0x0F;
    const bool negative = sign == 0x0D || sign == 0x0B;
    auto digit = [&](std::size_t i) {
        unsigned nib = (i % 2 == 0) ? (p[i / 2] >> 4) : (p[i / 2] & 0x0F);
        return nib > 9 ? 9u : nib;
    };
    if (digits <= MAX_INT_DIGITS) {
        std::int64_t v = 0;
        for (std::size_t i = 0; i < digits; ++i) v = v * 10 + digit(i);
        encode_signed(negative ? -v : v, out);
        return;
    }
    double v = 0;
    for (std::size_t i = 0; i < digits; ++i) v = v * 10 + digit(i);
    encode_double(negative ? -v : v, out);
}

}  // namespace

std::size_t encoded_length(const KeySegment& seg) {
    return (seg.type == SegType::Packed || seg.type == SegType::Real) ? 8 : seg.length;
}

std::size_t encoded_length(const KeySpec& key) {
    std::size_t n = 0;
    for (const KeySegment& seg : key.segments) n += encoded_length(seg);
    return n;
}

void encode_key(const KeySpec& key, const std::uint8_t* record, std::uint8_t* out) {
    for (const KeySegment& seg : key.segments) {
        const std::uint8_t* p = record + seg.offset;
        switch (seg.type) {
            case SegType::String:
                std::memcpy(out, p, seg.length);
                break;
            case SegType::UInt:
                store_be(out, load_le(p, seg.length), seg.length);
                break;
            case SegType::Int:
                store_be(out, load_le(p, seg.length), seg.length);
                out[0] ^= 0x80;
                break;
            case SegType::Real:
                encode_double(load_real(p, seg.length), out);
                break;
            case SegType::Packed:
                encode_packed(p, seg.length, out);
                break;
        }
        out += encoded_length(seg);
    }
}

void put_position(std::uint8_t* out, std::uint32_t pos) { store_be(out, pos, POSITION_BYTES); }

std::uint32_t get_position(const std::uint8_t* in) {
    return (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) | (std::uint32_t{in[2]} << 8) |
           std::uint32_t{in[3]};
}

bool key_fits(const KeySpec& key, std::uint32_t record_size, std::string* why) {
    if (key.segments.empty()) {
        *why = key.name + " has no segments";
        return false;
    }
    for (const KeySegment& seg : key.segments) {
        bool ok = seg.length >= 1;
        switch (seg.type) {
            case SegType::String: break;
            case SegType::Int:
            case SegType::UInt: ok = ok && seg.length <= 8; break;
            case SegType::Real: ok = seg.length == 4 || seg.length == 8; break;
            case SegType::Packed: ok = ok && seg.length <= 16; break;
        }
        if (!ok) {
            *why = key.name + " has a segment of an impossible length";
            return false;
        }
        if (std::uint64_t{seg.offset} + seg.length > record_size) {
            *why = key.name + " has a segment outside the record";
            return false;
        }
    }
    return true;
}

std::uint32_t key_spec_hash(const KeySpec& key) {
    std::uint8_t bytes[1 + 9 * 64] = {};
    std::size_t n = 0;
    bytes[n++] = key.unique ? 1 : 0;
    for (const KeySegment& seg : key.segments) {
        if (n + 9 > sizeof bytes) break;
        store_be(bytes + n, seg.offset, 4);
        store_be(bytes + n + 4, seg.length, 4);
        bytes[n + 8] = static_cast<std::uint8_t>(seg.type);
        n += 9;
    }
    return fnv1a32(bytes, n);
}

std::uint32_t fnv1a32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

std::uint64_t fnv1a64(const std::uint8_t* p, std::size_t n) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace rs::keyed

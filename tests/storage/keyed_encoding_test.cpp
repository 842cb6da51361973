// The key encoding sorts every segment type by value when compared as bytes.
#include "storage/keyed_encoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace rs::keyed {
namespace {

// The label does more than name the value in failure messages: a leading "=" makes
// expect_ascending demand the same key as the value before it.
struct Value {
    const char* label;
    std::vector<std::uint8_t> raw;  // the field as stored in the record
};

// Takes the low n bytes of v, lowest first, and drops the rest: le(0xFF00, 2) gives 00 FF, which
// is -256 as a signed 16-bit field. n must not exceed 8, or the shift would pass the width of v.
std::vector<std::uint8_t> le(std::uint64_t v, std::size_t n) {
    std::vector<std::uint8_t> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return out;
}
// Copies the bit pattern rather than the value, so -0.0 keeps its sign bit and stays distinct from
// 0.0 in the record.
std::vector<std::uint8_t> real(double d) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, 8);
    return le(bits, 8);
}

// The single segment starts at offset 0 and takes its length from raw, so the width given to le
// also picks the integer width under test.
std::vector<std::uint8_t> encode(SegType type, const std::vector<std::uint8_t>& raw) {
    KeySpec key{"T:KEY1", {{0, static_cast<std::uint32_t>(raw.size()), type}}, false};
    std::vector<std::uint8_t> out(encoded_length(key));
    encode_key(key, raw.data(), out.data());
    return out;
}

// Each list is in ascending order of value; equal neighbours are marked by "=".
void expect_ascending(SegType type, const std::vector<Value>& values) {
    // Checking neighbours is enough, as byte order is transitive. All values of a list need the
    // same width, because memcmp reads a.size() bytes from both keys.
    for (std::size_t i = 1; i < values.size(); ++i) {
        const auto a = encode(type, values[i - 1].raw);
        const auto b = encode(type, values[i].raw);
        const int cmp = std::memcmp(a.data(), b.data(), a.size());
        if (values[i].label[0] == '=') {
            EXPECT_EQ(cmp, 0) << values[i - 1].label << " vs " << values[i].label;
        } else {
            EXPECT_LT(cmp, 0) << values[i - 1].label << " < " << values[i].label;
        }
    }
}

TEST(KeyEncoding, SignedIntegersOfEveryWidth) {
    expect_ascending(SegType::Int, {{"-128", le(0x80, 1)}, {"-1", le(0xFF, 1)}, {"0", le(0, 1)}, {"127", le(0x7F, 1)}});
    // Stored low byte first, 255 is FF 00 and 256 is 00 01, so comparing the raw fields would put
    // 256 first.
    expect_ascending(SegType::Int, {{"-32768", le(0x8000, 2)}, {"-256", le(0xFF00, 2)}, {"-1", le(0xFFFF, 2)},
                                    {"0", le(0, 2)}, {"255", le(0xFF, 2)}, {"256", le(0x100, 2)}, {"32767", le(0x7FFF, 2)}});
    expect_ascending(SegType::Int, {{"min long", le(0x80000000, 4)}, {"-70000", le(static_cast<std::uint32_t>(-70000), 4)},
                                    {"0", le(0, 4)}, {"65536", le(0x10000, 4)}, {"max long", le(0x7FFFFFFF, 4)}});
}

TEST(KeyEncoding, UnsignedIntegers) {
    // 127 and 128 differ in the top bit, which is a sign for Int but must count as magnitude here.
    expect_ascending(SegType::UInt, {{"0", le(0, 1)}, {"127", le(127, 1)}, {"128", le(128, 1)}, {"255", le(255, 1)}});
    expect_ascending(SegType::UInt, {{"1", le(1, 2)}, {"255", le(255, 2)}, {"256", le(256, 2)}, {"65535", le(65535, 2)}});
}

TEST(KeyEncoding, RealsIncludingZerosInfinitiesAndNaN) {
    const double inf = std::numeric_limits<double>::infinity();
    // The two zeros differ in stored bits yet must share a key. Eight FF bytes are a NaN with its
    // sign bit set, expected after infinity and not among the negatives.
    expect_ascending(SegType::Real, {{"-inf", real(-inf)}, {"-1e300", real(-1e300)}, {"-2.5", real(-2.5)},
                                     {"-1e-300", real(-1e-300)}, {"-0", real(-0.0)}, {"=0", real(0.0)},
                                     {"1e-300", real(1e-300)}, {"0.1", real(0.1)}, {"25.5", real(25.5)},
                                     {"inf", real(inf)}, {"high values (NaN)", std::vector<std::uint8_t>(8, 0xFF)}});
}

TEST(KeyEncoding, PackedDecimals) {
    // DECIMAL(5,2) in 3 bytes: digits in nibbles, sign nibble last (C plus, D minus).
    expect_ascending(SegType::Packed, {{"-999.99", {0x99, 0x99, 0x9D}}, {"-25.50", {0x02, 0x55, 0x0D}},
                                       {"-0.01", {0x00, 0x00, 0x1D}}, {"-0", {0x00, 0x00, 0x0D}},
                                       {"=0", {0x00, 0x00, 0x0C}}, {"=0 (low values)", {0x00, 0x00, 0x00}},
                                       {"0.01", {0x00, 0x00, 0x1C}}, {"25.50", {0x02, 0x55, 0x0C}},
                                       {"25.51", {0x02, 0x55, 0x1C}}, {"999.99", {0x99, 0x99, 0x9C}},
                                       {"=high values", {0xFF, 0xFF, 0xFF}}});
    // More digits than a 64-bit integer holds go by double.
    std::vector<std::uint8_t> small(12, 0x00), big(12, 0x00);
    // Twelve bytes hold 23 digits and the sign: 1C at the end is +1, while a leading 10 puts the 1
    // ahead of 22 zeros.
    small[11] = 0x1C;
    big[0] = 0x10;
    big[11] = 0x0C;
    expect_ascending(SegType::Packed, {{"1", small}, {"10^22", big}});
}

TEST(KeyEncoding, StringsByByteAndSegmentsBySignificance) {
    expect_ascending(SegType::String, {{"low values", {0, 0, 0}}, {"AB ", {'A', 'B', ' '}}, {"ABC", {'A', 'B', 'C'}},
                                       {"a", {'a', ' ', ' '}}, {"high values", {0xFF, 0xFF, 0xFF}}});
    // Two segments: the first decides, the second breaks ties.
    KeySpec key{"T:KEY1", {{2, 1, SegType::String}, {0, 2, SegType::Int}}, false};
    // The number lies first in the record but the type comes first in the key, so significance
    // follows the segment list, not the offsets.
    auto enc = [&](std::uint8_t type, std::int16_t n) {
        std::uint8_t rec[3];
        std::memcpy(rec, &n, 2);
        rec[2] = type;
        std::vector<std::uint8_t> out(encoded_length(key));
        encode_key(key, rec, out.data());
        return out;
    };
    EXPECT_LT(enc('E', 500), enc('M', -500));
    EXPECT_LT(enc('M', -500), enc('M', 3));
}

TEST(KeyEncoding, KeysThatDoNotFitAreRefused) {
    std::string why;
    // Bytes 18 to 21 run past a 20-byte record.
    EXPECT_FALSE(key_fits({"T:KEY1", {{18, 4, SegType::String}}, false}, 20, &why));
    // This one lies inside the record; its length of 3 is what rules it out for a Real.
    EXPECT_FALSE(key_fits({"T:KEY1", {{0, 3, SegType::Real}}, false}, 20, &why));
    EXPECT_FALSE(key_fits({"T:KEY1", {}, false}, 20, &why));
    // 16 + 4 = 20 ends exactly at the record's end, which is still allowed.
    EXPECT_TRUE(key_fits({"T:KEY1", {{16, 4, SegType::Int}}, false}, 20, &why));
}

}  // namespace
}  // namespace rs::keyed

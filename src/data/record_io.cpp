/*
 * Converts single fields between the bytes of a packed record and C++ members, plain numbers or
 * text. A FieldDesc gives the field's type, offset and sizes; the accessors pick their path by
 * that type and end in the little-endian and packed-decimal helpers or in a byte copy.
 * set_field_number rounds and clamps before it hands over to set_field_int, while encode_field and
 * decode_field move a typed member straight across. No function here knows the record's length, so
 * the caller's buffer must reach the end of the described field.
 */
#include "data/record_io.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace rs {

namespace {

// n may be at most 18: 10^18 still fits a signed 64-bit integer, 10^19 overflows it.
std::int64_t pow10(std::uint32_t n) {
    std::int64_t p = 1;
    for (std::uint32_t i = 0; i < n; ++i) p *= 10;
    return p;
}

// Nearest whole number held to T's range: for a byte 300 gives 255 and -4 gives 0. With the
// default rounding mode ties go to the even neighbour, so 2.5 gives 2. NaN is taken out first
// because it passes both range tests, and converting it to an integer is undefined.
template <class T>
T clamp_round(double v) {
    if (std::isnan(v)) return 0;
    double r = std::nearbyint(v);
    if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    // The 64-bit maximum becomes 2^63 as a double, one too many for the type; >= catches that
    // value before the cast.
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

}  // namespace

// Low byte first whatever the host's own order: 0x1234 is stored as 34 12, and -2 as FE FF.
void put_short(std::uint8_t* at, std::int16_t v) {
    auto u = static_cast<std::uint16_t>(v);
    at[0] = static_cast<std::uint8_t>(u & 0xFF);
    at[1] = static_cast<std::uint8_t>(u >> 8);
}

std::int16_t get_short(const std::uint8_t* at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

void put_long(std::uint8_t* at, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
}

std::int32_t get_long(const std::uint8_t* at) {
    std::uint32_t u = 0;
    // Widened before the shift: a plain byte promotes to signed int, and the top byte shifted by
    // 24 could run into its sign bit.
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

void put_real(std::uint8_t* at, double v) {
    // The bit pattern is stored, not a converted value, so get_real gives back the same double.
    auto u = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
}

double get_real(const std::uint8_t* at) {
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return std::bit_cast<double>(u);
}

// Nibble i of a packed field: byte i / 2, the high half first.
void put_packed(std::uint8_t* at, std::int64_t scaled, std::uint32_t digits) {
    // One nibble beyond the digits holds the sign, and an even digit count leaves a spare leading
    // nibble: 4 digits take 3 bytes, as 5 do.
    const std::uint32_t bytes = digits / 2 + 1;
    const std::uint32_t nibbles = 2 * bytes;
    const bool negative = scaled < 0;
    // Negated as unsigned, since the lowest 64-bit value has no positive signed counterpart.
    std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    // Digits beyond the field's width are dropped from the left: 123456 in 5 digits is stored as
    // 23456. This also keeps the spare nibble of an even width at zero.
    mag %= static_cast<std::uint64_t>(pow10(digits));
    std::memset(at, 0, bytes);
    auto set = [at](std::uint32_t i, std::uint32_t v) {
        if (i % 2 == 0)
            at[i / 2] = static_cast<std::uint8_t>(at[i / 2] | (v << 4));
        else
            at[i / 2] = static_cast<std::uint8_t>(at[i / 2] | v);
    };
    set(nibbles - 1, negative && mag != 0 ? 0xD : 0xC);
    // Filled from the right, starting just before the sign: -2150 in 5 digits becomes 02 15 0D. A
    // magnitude of zero gets sign C, so there is no negative zero.
    for (std::uint32_t i = nibbles - 1; i-- > 0;) {
        set(i, static_cast<std::uint32_t>(mag % 10));
        mag /= 10;
    }
}

std::int64_t get_packed(const std::uint8_t* at, std::uint32_t digits) {
    const std::uint32_t nibbles = 2 * (digits / 2 + 1);
    auto get = [at](std::uint32_t i) -> std::uint32_t {
        return i % 2 == 0 ? static_cast<std::uint32_t>(at[i / 2] >> 4) : static_cast<std::uint32_t>(at[i / 2] & 0x0F);
    };
    std::int64_t v = 0;
    for (std::uint32_t i = 0; i + 1 < nibbles; ++i) {
        std::uint32_t d = get(i);
        // A nibble above 9 counts as 0 but still holds its place, so the other digits keep their
        // weight.
        v = v * 10 + (d <= 9 ? d : 0);
    }
    std::uint32_t sign = get(nibbles - 1);
    // D and B mean negative; any other sign nibble reads as positive.
    return sign == 0xD || sign == 0xB ? -v : v;
}

// A Decimal comes back scaled, without its point: 21.50 with two places is 2150. Real, String and
// Memo give 0.
std::int64_t field_int(const FieldDesc& f, const std::uint8_t* rec) {
    const std::uint8_t* at = rec + f.offset;
    switch (f.type) {
        case FieldType::Byte:
            return at[0];
        case FieldType::Short:
            return get_short(at);
        case FieldType::Long:
            return get_long(at);
        case FieldType::Decimal:
            return get_packed(at, f.width);
        default:
            return 0;
    }
}

// Takes a Decimal in the same scaled form as field_int returns. Out-of-range values are not
// clamped: 300 put into a Byte leaves 44, its low eight bits.
void set_field_int(const FieldDesc& f, std::uint8_t* rec, std::int64_t v) {
    std::uint8_t* at = rec + f.offset;
    switch (f.type) {
        case FieldType::Byte:
            at[0] = static_cast<std::uint8_t>(v);
            return;
        case FieldType::Short:
            put_short(at, static_cast<std::int16_t>(v));
            return;
        case FieldType::Long:
            put_long(at, static_cast<std::int32_t>(v));
            return;
        case FieldType::Decimal:
            put_packed(at, v, f.width);
            return;
        default:
            return;
    }
}

double field_number(const FieldDesc& f, const std::uint8_t* rec) {
    switch (f.type) {
        case FieldType::Real:
            return get_real(rec + f.offset);
        case FieldType::Decimal:
            return static_cast<double>(field_int(f, rec)) / static_cast<double>(pow10(f.places));
        case FieldType::String:
        case FieldType::Memo:
            return 0;
        default:
            return static_cast<double>(field_int(f, rec));
    }
}

// Integer fields saturate at their limits instead of wrapping, and String and Memo fields are left
// untouched.
void set_field_number(const FieldDesc& f, std::uint8_t* rec, double v) {
    switch (f.type) {
        case FieldType::Byte:
            set_field_int(f, rec, clamp_round<std::uint8_t>(v));
            return;
        case FieldType::Short:
            set_field_int(f, rec, clamp_round<std::int16_t>(v));
            return;
        case FieldType::Long:
            set_field_int(f, rec, clamp_round<std::int32_t>(v));
            return;
        case FieldType::Real:
            put_real(rec + f.offset, v);
            return;
        case FieldType::Decimal:
            // Scaling can land just under the whole number, as 0.29 * 100 does; rounding stores 29
            // where a bare cast would store 28. The clamp is to 64 bits only, the field's width is
            // applied in put_packed.
            set_field_int(f, rec, clamp_round<std::int64_t>(v * static_cast<double>(pow10(f.places))));
            return;
        default:
            return;
    }
}

// The full field width is returned, trailing blanks included.
std::string field_text(const FieldDesc& f, const std::uint8_t* rec) {
    if (f.type != FieldType::String) return {};
    return std::string(reinterpret_cast<const char*>(rec + f.offset), f.size);
}

// Longer text is cut at the field's size and shorter text padded with blanks, so nothing of the
// old content remains.
void set_field_text(const FieldDesc& f, std::uint8_t* rec, std::string_view s) {
    if (f.type != FieldType::String) return;
    std::uint8_t* at = rec + f.offset;
    for (std::uint32_t i = 0; i < f.size; ++i) at[i] = i < s.size() ? static_cast<std::uint8_t>(s[i]) : ' ';
}

std::vector<std::string> field_lines(const FieldDesc& f, const std::uint8_t* rec) {
    std::vector<std::string> lines;
    if (f.type != FieldType::Memo) return lines;
    for (std::uint32_t l = 0; l < f.places; ++l)
        lines.emplace_back(reinterpret_cast<const char*>(rec + f.offset + l * f.width), f.width);
    return lines;
}

// Lines beyond the memo's count are ignored, and those not supplied are blanked.
void set_field_lines(const FieldDesc& f, std::uint8_t* rec, const std::vector<std::string>& lines) {
    if (f.type != FieldType::Memo) return;
    for (std::uint32_t l = 0; l < f.places; ++l) {
        std::string_view s = l < lines.size() ? std::string_view(lines[l]) : std::string_view();
        std::uint8_t* at = rec + f.offset + l * f.width;
        for (std::uint32_t i = 0; i < f.width; ++i) at[i] = i < s.size() ? static_cast<std::uint8_t>(s[i]) : ' ';
    }
}

// member must point to exactly the type that f.type stands for, as the casts check nothing; a
// Decimal is read as its scaled 64-bit integer. rec is the start of the record, to which the
// offset is added here.
void encode_field(const FieldDesc& f, const void* member, std::uint8_t* rec) {
    std::uint8_t* at = rec + f.offset;
    switch (f.type) {
        case FieldType::Byte:
            at[0] = *static_cast<const std::uint8_t*>(member);
            return;
        case FieldType::Short:
            put_short(at, *static_cast<const std::int16_t*>(member));
            return;
        case FieldType::Long:
            put_long(at, *static_cast<const std::int32_t*>(member));
            return;
        case FieldType::Real:
            put_real(at, *static_cast<const double*>(member));
            return;
        case FieldType::Decimal:
            put_packed(at, *static_cast<const std::int64_t*>(member), f.width);
            return;
        case FieldType::String:
        case FieldType::Memo:
            std::memcpy(at, member, f.size);
            return;
    }
}

// Same pairing of types as encode_field; text needs f.size writable bytes at member and arrives
// with its padding and no terminator.
void decode_field(const FieldDesc& f, const std::uint8_t* rec, void* member) {
    const std::uint8_t* at = rec + f.offset;
    switch (f.type) {
        case FieldType::Byte:
            *static_cast<std::uint8_t*>(member) = at[0];
            return;
        case FieldType::Short:
            *static_cast<std::int16_t*>(member) = get_short(at);
            return;
        case FieldType::Long:
            *static_cast<std::int32_t*>(member) = get_long(at);
            return;
        case FieldType::Real:
            *static_cast<double*>(member) = get_real(at);
            return;
        case FieldType::Decimal:
            *static_cast<std::int64_t*>(member) = get_packed(at, f.width);
            return;
        case FieldType::String:
        case FieldType::Memo:
            std::memcpy(member, at, f.size);
            return;
    }
}

// Sets the member to the highest or lowest value of its type, not to zero or blanks: a low Short
// is -32768, and text becomes all 0xFF or all 0x00 bytes.
void clear_member(const FieldDesc& f, void* member, bool high) {
    switch (f.type) {
        case FieldType::Byte:
            *static_cast<std::uint8_t*>(member) = high ? 0xFF : 0;
            return;
        case FieldType::Short:
            *static_cast<std::int16_t*>(member) =
                high ? std::numeric_limits<std::int16_t>::max() : std::numeric_limits<std::int16_t>::min();
            return;
        case FieldType::Long:
            *static_cast<std::int32_t*>(member) =
                high ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
            return;
        // lowest() is the most negative double; min() would be the smallest positive normal one.
        case FieldType::Real:
            *static_cast<double*>(member) =
                high ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
            return;
        case FieldType::Decimal: {
            // The bound comes from the digit count, not from the 64-bit member: width 5 gives
            // 99999, or 999.99 with two places.
            std::int64_t most = pow10(f.width) - 1;
            *static_cast<std::int64_t*>(member) = high ? most : -most;
            return;
        }
        case FieldType::String:
        case FieldType::Memo:
            std::memset(member, high ? 0xFF : 0x00, f.size);
            return;
    }
}

}  // namespace rs

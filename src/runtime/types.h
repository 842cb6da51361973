// The value types of the record layouts and globals: STRING(n) as Str<N>, DECIMAL(n,d)
// as Decimal<N,D>; BYTE, SHORT, LONG and REAL are uint8_t, int16_t, int32_t and double.
// Groups are plain structs of these, so that assigning, comparing and clearing a group
// is one statement.
#pragma once

#include <array>
#include <cmath>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/round_half_away.h"

namespace rs {

// STRING(N): exactly N code page 437 characters, padded with blanks on the right.
template <std::size_t N>
struct Str {
    std::array<char, N> chars;

    Str() { chars.fill(' '); }
    Str(std::string_view s) { assign(s); }  // NOLINT: a string literal is a fine Str
    Str& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    void assign(std::string_view s) {
        std::size_t n = s.size() < N ? s.size() : N;
        for (std::size_t i = 0; i < n; ++i) chars[i] = s[i];
        for (std::size_t i = n; i < N; ++i) chars[i] = ' ';
    }
    static constexpr std::size_t size() { return N; }
    char* data() { return chars.data(); }
    const char* data() const { return chars.data(); }
    std::string_view view() const { return {chars.data(), N}; }
    // All N characters.
    std::string str() const { return std::string(chars.data(), N); }
    // Without the trailing blanks.
    std::string clip() const {
        std::size_t n = N;
        while (n > 0 && chars[n - 1] == ' ') --n;
        return std::string(chars.data(), n);
    }
    bool blank() const {
        for (char c : chars)
            if (c != ' ') return false;
        return true;
    }
    bool operator==(const Str&) const = default;
    auto operator<=>(const Str&) const = default;
    bool operator==(std::string_view s) const { return clip() == Str(s).clip(); }
};

// DECIMAL(N,D): N digits, D after the point, held exactly as a scaled integer.
// On disk it is packed decimal of N / 2 + 1 bytes (see data/record_io.h).
template <int N, int D>
struct Decimal {
    static_assert(N > 0 && N <= 18 && D >= 0 && D <= N);
    static constexpr int digits = N;
    static constexpr int places = D;
    static constexpr std::size_t bytes = N / 2 + 1;
    static constexpr std::int64_t scale() {
        std::int64_t s = 1;
        for (int i = 0; i < D; ++i) s *= 10;
        return s;
    }
    static constexpr std::int64_t limit() {  // 10^N: the first value that does not fit
        std::int64_t s = 1;
        for (int i = 0; i < N; ++i) s *= 10;
        return s;
    }

    std::int64_t scaled = 0;

    Decimal() = default;
    Decimal(double v) { set(v); }  // NOLINT: assigning a number is the normal use
    Decimal& operator=(double v) {
        set(v);
        return *this;
    }
    // Rounds to D places, halves away from zero (also a half the binary arithmetic put
    // a hair below it); a value beyond N digits keeps its low N digits, as a fixed-width
    // field would.
    void set(double v) {
        auto s = static_cast<std::int64_t>(round_half_away(v * static_cast<double>(scale())));
        scaled = s % limit();
    }
    double value() const { return static_cast<double>(scaled) / static_cast<double>(scale()); }
    operator double() const { return value(); }  // NOLINT
    bool operator==(const Decimal&) const = default;
    auto operator<=>(const Decimal&) const = default;
};

}  // namespace rs

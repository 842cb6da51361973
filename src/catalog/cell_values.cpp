// Cell parsing and formatting for the catalogue sources.
#include "catalog/cell_values.h"

#include <emmintrin.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "runtime/cp437.h"
#include "runtime/keys.h"

namespace rs::tools {

namespace {

// Compared directly, so neither the locale nor a negative char from a UTF-8 byte matters.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Splits a plain decimal "[+-]digits[.digits]" (either digit run may be empty, not
// both). False when the text is not of that form.
bool split_decimal(std::string_view s, bool& negative, std::string_view& whole, std::string_view& frac) {
    // The parts are views into `s` and live no longer than its text. "-12.50" gives negative, "12"
    // and "50"; ".5" gives an empty whole part.
    negative = false;
    std::size_t i = 0;
    // Takes one sign at most; in "--5" the second one stops the digit run and the text is refused.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::size_t w = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    whole = s.substr(w, i - w);
    frac = {};
    if (i < s.size() && s[i] == '.') {
        std::size_t f = ++i;
        while (i < s.size() && is_digit(s[i])) ++i;
        frac = s.substr(f, i - f);
    }
    // Everything must be used up, so "1e3" and "1,5" fail. "12." passes, "." and "+" do not.
    return i == s.size() && (!whole.empty() || !frac.empty());
}

// The code point of the UTF-8 sequence at s[i], or -1 when the bytes are not UTF-8.
long decode_at(std::string_view s, std::size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    // A continuation byte (0x80 to 0xBF) fits none of the lead patterns and gives -1.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return -1;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // bytes to follow. E2 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
    long cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (c & 0x3F);
    }
    return cp;
}

// Cuts blanks but not tabs, and leaves leading blanks alone, unlike trim.
std::string clip_right(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

}  // namespace

std::string_view trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

Parsed<std::int64_t> parse_whole(std::string_view cell, std::int64_t min, std::int64_t max,
                                 std::string_view type) {
    std::string_view s = trim(cell);
    if (s.empty()) {
        // An empty cell counts as zero where the range holds zero, as it does for BYTE, SHORT and
        // LONG.
        if (min <= 0 && 0 <= max) return {0, {}};
        return {std::nullopt, "empty cell; " + std::string(type) + " needs a value"};
    }
    bool negative = false;
    std::string_view whole, frac;
    // split_decimal lets "12." through with an empty fraction, so the point is looked for
    // separately.
    if (!split_decimal(s, negative, whole, frac) || s.find('.') != std::string_view::npos)
        return {std::nullopt, quoted(s) + " is not a whole number"};
    // Leading zeros go before the digits are counted, so that a long run of them is not taken for
    // a big number. The last digit stays: "000" becomes "0".
    std::size_t lead = 0;
    while (lead + 1 < whole.size() && whole[lead] == '0') ++lead;
    whole.remove_prefix(lead);
    std::int64_t v = 0;
    // Eighteen digits fit in 64 bits, so the loop below cannot overflow. Anything longer is
    // reported as not fitting, whatever `max` is.
    bool too_big = whole.size() > 18;
    if (!too_big)
        for (char c : whole) v = v * 10 + (c - '0');
    // The sign comes before the range test: -32768 fits SHORT, 32768 does not.
    if (negative) v = -v;
    if (too_big || v < min || v > max)
        return {std::nullopt, std::string(s) + " does not fit " + std::string(type) + " (" + std::to_string(min) +
                                  " to " + std::to_string(max) + ")"};
    return {v, {}};
}

Parsed<double> parse_real(std::string_view cell) {
    std::string_view s = trim(cell);
    if (s.empty()) return {0.0, {}};
    bool negative = false;
    std::string_view whole, frac;
    // Checked first because from_chars would also accept words such as "inf" and "nan".
    if (!split_decimal(s, negative, whole, frac)) return {std::nullopt, quoted(s) + " is not a plain decimal number"};
    // from_chars takes a leading minus but not a plus.
    std::string_view digits = s.front() == '+' ? s.substr(1) : s;
    double v = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size())
        return {std::nullopt, std::string(s) + " is out of range for REAL"};
    return {v, {}};
}

// Works in integers throughout, so no rounding occurs: "12.5" for DECIMAL(5,2) gives 1250.
Parsed<std::int64_t> parse_decimal(std::string_view cell, int digits, int places) {
    std::string_view s = trim(cell);
    if (s.empty()) return {0, {}};
    auto type = [&] { return "DECIMAL(" + std::to_string(digits) + "," + std::to_string(places) + ")"; };
    bool negative = false;
    std::string_view whole, frac;
    if (!split_decimal(s, negative, whole, frac)) return {std::nullopt, quoted(s) + " is not a plain decimal number"};
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    while (!frac.empty() && frac.back() == '0') frac.remove_suffix(1);
    // The zeros at both ends are gone by now, so "0012.500" fits DECIMAL(5,2) as "12" and "5".
    if (static_cast<int>(frac.size()) > places)
        return {std::nullopt, std::string(s) + " has more than " + std::to_string(places) + " decimal places (" + type() + ")"};
    // DECIMAL(5,2) has room for three digits before the point: 1234 is refused with "at most
    // 999.99".
    if (static_cast<int>(whole.size()) > digits - places) {
        std::string most(static_cast<std::size_t>(digits - places), '9');
        if (places > 0) most += "." + std::string(static_cast<std::size_t>(places), '9');
        // With no digits before the point, as in DECIMAL(2,2), ".99" is shown as "0.99".
        if (most.front() == '.') most.insert(0, "0");
        return {std::nullopt, std::string(s) + " does not fit " + type() + " (at most " + most + ")"};
    }
    std::int64_t v = 0;
    for (char c : whole) v = v * 10 + (c - '0');
    // Missing places are filled with zeros: "12.5" goes from 12 to 125 to 1250. The checks above
    // keep the value below 10^digits, which fits in 64 bits up to 18 digits.
    for (int k = 0; k < places; ++k)
        v = v * 10 + (static_cast<std::size_t>(k) < frac.size() ? frac[static_cast<std::size_t>(k)] - '0' : 0);
    return {negative ? -v : v, {}};
}

Parsed<std::string> parse_text(std::string_view cell, std::size_t width) {
    // The cell's own bytes are tested before the conversion; the converted ones are tested again
    // below, since a printable character can turn into a control code.
    for (std::size_t i = 0; i < cell.size(); ++i) {
        auto b = static_cast<unsigned char>(cell[i]);
        if (!key::typeable(b)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "control character 0x%02X in the text", b);
            return {std::nullopt, buf};
        }
    }
    std::size_t bad = 0;
    std::optional<std::string> bytes = cp437::from_utf8(cell, &bad);
    if (!bytes) {
        // Tells two failures apart: a sequence that decodes is a character without a code page 437
        // form, such as U+20AC; one that does not is broken UTF-8. The byte position in the
        // message counts from 1.
        long cp = bad < cell.size() ? decode_at(cell, bad) : -1;
        if (cp < 0) return {std::nullopt, "the text is not valid UTF-8 (byte " + std::to_string(bad + 1) + ")"};
        char buf[96];
        std::snprintf(buf, sizeof buf, "character U+%04lX has no code page 437 form", static_cast<unsigned long>(cp));
        return {std::nullopt, buf};
    }
    // The picture glyphs of bytes 0x01-0x1F and 0x7F (the bullet, the arrows, the note)
    // are control codes in the data files: the bell, escape, a line feed on a printer.
    for (std::size_t k = 0, at = 0; k < bytes->size(); ++k) {
        auto b = static_cast<unsigned char>((*bytes)[k]);
        if (!key::typeable(b)) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "character U+%04lX is the control code 0x%02X in code page 437",
                          static_cast<unsigned long>(decode_at(cell, at)), b);
            return {std::nullopt, buf};
        }
        auto lead = static_cast<unsigned char>(cell[at]);
        // One converted byte stands for one UTF-8 character, so `at` moves on by that character's
        // length. The lead byte is enough to tell it, as the conversion has succeeded. In "é•",
        // `at` goes from 0 to 2 and the message names U+2022, not U+00E9.
        at += lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    }
    // Clipped before the length test, so blanks at the end cannot make a text too long. The length
    // is in code page 437 bytes: "é" counts once, though it takes two bytes in the cell.
    std::string clipped = clip_right(*bytes);
    if (clipped.size() > width)
        return {std::nullopt, "text of " + std::to_string(clipped.size()) + " characters is longer than " +
                                  std::to_string(width)};
    return {clipped, {}};
}

Parsed<std::vector<std::string>> parse_memo(std::string_view cell, std::size_t lines, std::size_t width) {
    std::vector<std::string_view> raw;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = cell.find('\n', start);
        std::string_view piece = cell.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        // The piece after the last LF is pushed too, so an empty cell gives one empty piece, which
        // the loop below drops again.
        raw.push_back(piece);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    while (!raw.empty() && trim(raw.back()).empty()) raw.pop_back();
    // Counted after the blank lines at the end are dropped; blank lines between others still
    // count.
    if (raw.size() > lines)
        return {std::nullopt, "memo of " + std::to_string(raw.size()) + " lines is longer than " + std::to_string(lines)};
    // The result has exactly `lines` entries, those past the cell's last line being empty.
    std::vector<std::string> out(lines);
    for (std::size_t k = 0; k < raw.size(); ++k) {
        Parsed<std::string> line = parse_text(raw[k], width);
        if (!line.value) return {std::nullopt, "memo line " + std::to_string(k + 1) + ": " + line.fault};
        out[k] = *line.value;
    }
    return {out, {}};
}

namespace {

// Every byte a printable ASCII character: the text needs no conversion.
bool plain_ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c - 0x20) >= 0x5F) return false;
    return true;
}

// Needs bytes.size() <= width, or the length of the fill would wrap round to a huge number. Both
// calls in put_text follow a width check.
void put_padded(std::string_view bytes, std::size_t width, std::uint8_t* at) {
    std::memcpy(at, bytes.data(), bytes.size());
    std::memset(at + bytes.size(), ' ', width - bytes.size());
}

// The next line of a memo cell from `start`: up to a LF, without a CR before it.
std::string_view memo_line(std::string_view cell, std::size_t start, std::size_t& next) {
    std::size_t nl = cell.find('\n', start);
    std::string_view piece = cell.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    // npos tells the callers that this was the last piece. After a LF at the very end `next`
    // equals the cell's size, and one more, empty, piece follows.
    next = nl == std::string_view::npos ? std::string_view::npos : nl + 1;
    return piece;
}

}  // namespace

std::string put_text(std::string_view cell, std::size_t width, std::uint8_t* at) {
    // Printable ASCII has the same bytes in code page 437, so the usual cell is copied without
    // building a string. Limits and messages must stay the same as in parse_text, which takes the
    // other cells.
    if (plain_ascii(cell)) {
        std::size_t n = cell.size();
        while (n > 0 && cell[n - 1] == ' ') --n;
        if (n > width)
            return "text of " + std::to_string(n) + " characters is longer than " + std::to_string(width);
        put_padded(cell.substr(0, n), width, at);
        return {};
    }
    Parsed<std::string> text = parse_text(cell, width);
    // A non-empty result is the fault; nothing has been written to `at` in that case.
    if (!text.value) return std::move(text.fault);
    put_padded(*text.value, width, at);
    return {};
}

std::string put_memo(std::string_view cell, std::size_t lines, std::size_t width, std::uint8_t* at) {
    // Lines after the last one holding anything but blanks and tabs do not count.
    std::size_t used = 0, count = 0;
    for (std::size_t start = 0; start != std::string_view::npos;) {
        // `start` goes in by value as the position and by reference as the next one, so the call
        // itself moves the loop on.
        std::string_view piece = memo_line(cell, start, start);
        ++count;
        // "a", "", "b", "" gives a count of 4 but 3 used: the inner blank line stays, the last one
        // goes.
        if (!trim(piece).empty()) used = count;
    }
    if (used > lines) return "memo of " + std::to_string(used) + " lines is longer than " + std::to_string(lines);
    std::size_t k = 0;
    for (std::size_t start = 0; k < used; ++k) {
        std::string_view piece = memo_line(cell, start, start);
        // Lines lie at fixed distances: with a width of 60 the third starts at byte 120. When a
        // line fails, those before it are already in the buffer.
        std::string why = put_text(piece, width, at + k * width);
        if (!why.empty()) return "memo line " + std::to_string(k + 1) + ": " + why;
    }
    // Blanks for the lines not used: with 3 of 10 lines of 60, 420 bytes from byte 180. Nothing is
    // written when all are used.
    std::memset(at + k * width, ' ', (lines - k) * width);
    return {};
}

std::string text_fault(std::string_view bytes) {
    // A first look at 16 bytes at a time (eight for a short text), without stopping early
    // (a million cams hold hundreds of millions of text bytes, nearly always all sound):
    // is any byte below 32, or 127? Only then is each byte looked at to say which.
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    auto odd = [](std::uint64_t w) {
        const std::uint64_t del = w ^ (0x7F * ones);
        // The high bit marks a hit. 0x1F less 0x20 borrows and gives 0xFF; ~w rules out bytes from
        // 0x80 up, which are letters here. The second half finds 0x7F as a zero byte in `del`. A
        // borrow can also mark the byte above a real hit, so the result says whether there is one,
        // not where.
        return ((w - 0x20 * ones) & ~w & highs) | ((del - ones) & ~del & highs);
    };
    auto word = [&](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + at, 8);
        return w;
    };
    const std::size_t n = bytes.size();
    std::uint64_t any = 0;
    if (n < 8) {
        // The bytes there, the rest taken as blanks.
        std::uint64_t w = 0x20 * ones;
        std::memcpy(&w, bytes.data(), n);
        any = odd(w);
    } else if (n < 16) {
        // The two words may overlap: for 11 bytes they cover 0 to 7 and 3 to 10. Looking at a byte
        // twice does no harm.
        any = odd(word(0)) | odd(word(n - 8));
    } else {
        // Sixteen bytes a step: a byte at most 31 is its own minimum with 31.
        const __m128i low = _mm_set1_epi8(0x1F), del = _mm_set1_epi8(0x7F);
        auto odd16 = [&](std::size_t at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
            // The minimum is unsigned, so bytes from 0x80 up do not pass for low ones.
            return _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, low), v), _mm_cmpeq_epi8(v, del));
        };
        __m128i found = _mm_setzero_si128();
        std::size_t i = 0;
        for (; i + 16 <= n; i += 16) found = _mm_or_si128(found, odd16(i));
        // The rest is covered by the last 16 bytes, overlapping the step before: for 40 bytes the
        // blocks start at 0, 16 and 24.
        if (i < n) found = _mm_or_si128(found, odd16(n - 16));
        any = static_cast<std::uint64_t>(_mm_movemask_epi8(found));
    }
    if (any == 0) return {};
    // Reports the first control character in the text.
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (!key::typeable(b)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "control character 0x%02X in the text", b);
            return buf;
        }
    }
    return {};
}

std::string format_real(double v) {
    char buf[400];
    // Gives the shortest digits that read back as the same double, without an exponent. The
    // largest double has 309 digits before the point, hence the big buffer.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

std::string format_decimal(std::int64_t scaled, int places) {
    // The sign is set aside so that the zeros go between it and the digits: -5 with two places
    // becomes "-0.05".
    bool negative = scaled < 0;
    std::string digits = std::to_string(negative ? -scaled : scaled);
    if (places > 0) {
        if (digits.size() <= static_cast<std::size_t>(places))
            digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(places), ".");
    }
    return negative ? "-" + digits : digits;
}

// Drops the blanks that pad the field in the record; put_text adds them again.
std::string format_text(std::string_view bytes) { return cp437::to_utf8(clip_right(bytes)); }

std::string format_memo(const std::vector<std::string>& lines) {
    // Blank lines at the end are left out and no LF follows the last line, so a blank memo gives
    // an empty cell. Inner blank lines stay as empty ones.
    std::size_t used = lines.size();
    while (used > 0 && clip_right(lines[used - 1]).empty()) --used;
    std::string out;
    for (std::size_t k = 0; k < used; ++k) {
        if (k > 0) out += '\n';
        out += format_text(lines[k]);
    }
    return out;
}

}  // namespace rs::tools

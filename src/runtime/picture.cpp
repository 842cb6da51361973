/*
 * Turns values into fixed-width text and typed text back into values, as a picture's kind and mask
 * direct. The factories fix the kind, the width and, for numbers, the digit counts that later
 * calls rely on; no later call changes them. Output goes through format(), which for numbers asks
 * fits() before it builds any digits. Entry takes two steps: accepts() screens each keystroke
 * against the text it would produce, and parse() judges the finished text and yields the same
 * units format() takes.
 */
#include "runtime/picture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/clock.h"
#include "runtime/round_half_away.h"

namespace rs {

namespace {
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
}  // namespace

// One pass over the mask counts digit places on each side of the point; 9 and z count alike.
// Separators, point and sign add to the width but not to the digit counts: "zz,zz9" is 6 columns
// wide with 5 integer digits.
Picture Picture::number(std::string_view mask) {
    Picture p;
    p.kind_ = Kind::Number;
    p.mask_ = std::string(mask);
    p.width_ = static_cast<int>(mask.size());
    bool after_point = false;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        char c = mask[i];
        if (c == '9' || c == 'z' || c == 'Z') {
            (after_point ? p.decimals_ : p.int_digits_)++;
        } else if (c == '.') {
            after_point = true;
        } else if (c == ',') {
            p.thousands_ = true;
        } else if (c == '-') {
            p.sign_ = true;
            p.sign_last_ = i + 1 == mask.size() && i != 0;
        }
    }
    return p;
}

Picture Picture::blank_when_zero() const {
    Picture p = *this;
    p.blank_zero_ = true;
    return p;
}

Picture Picture::string(int width) {
    Picture p;
    p.kind_ = Kind::String;
    p.width_ = width;
    return p;
}

Picture Picture::date() {
    Picture p;
    p.kind_ = Kind::Date;
    p.width_ = 8;
    p.mask_ = "mm/dd/yy";
    return p;
}

Picture Picture::time() {
    Picture p;
    p.kind_ = Kind::Time;
    p.width_ = 7;
    p.mask_ = "h:mmAM";
    return p;
}

std::string Picture::format(double value) const {
    switch (kind_) {
        case Kind::None:
            return {};
        case Kind::String: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", value);
            return format(std::string_view(buf));
        }
        case Kind::Date: {
            auto day = static_cast<std::int32_t>(value);
            // Day numbers of 0 and below show as blanks, and parse() turns an empty date back into
            // 0.
            if (day <= 0) return std::string(8, ' ');
            Ymd d = from_day_number(day);
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d.month, d.day, d.year % 100);
            return buf;
        }
        case Kind::Time: {
            auto t = static_cast<long>(value);
            // 6000 hundredths make a minute, and the remainder wraps at midnight. 5430000 is
            // minute 905, which is 15:05 and shows as " 3:05PM".
            long minutes = (t / 6000) % (24 * 60);
            long h = minutes / 60, m = minutes % 60;
            long h12 = h % 12 == 0 ? 12 : h % 12;
            char buf[16];
            std::snprintf(buf, sizeof buf, "%2ld:%02ld%s", h12, m, h < 12 ? "AM" : "PM");
            return buf;
        }
        case Kind::Number:
            break;
    }
    if (!fits(value)) return std::string(static_cast<std::size_t>(width_), '*');
    const double scale = std::pow(10.0, decimals_);
    // From here the value is a whole count of its last decimal place, so 5.5 under "z9.99" becomes
    // 550. The cast relies on fits() having already turned away values too large for it.
    auto scaled = static_cast<long long>(round_half_away(std::fabs(value) * scale));
    // The rounded figure is tested, not the value, so 0.001 under a two-decimal mask is blank too.
    // In the same way, a negative value that rounds to zero gets no minus.
    if (scaled == 0 && blank_zero_) return std::string(static_cast<std::size_t>(width_), ' ');
    const bool negative = value < 0 && scaled != 0;

    // Digits of the value, int_digits_ + decimals_ of them, leading zeros included.
    std::string digits(static_cast<std::size_t>(int_digits_ + decimals_), '0');
    // Filled from the right; places not reached keep their '0'. 550 in four places gives "0550",
    // which "z9.99" shows as " 5.50".
    for (int i = static_cast<int>(digits.size()) - 1; i >= 0 && scaled > 0; --i) {
        digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + scaled % 10);
        scaled /= 10;
    }
    std::string out;
    std::size_t d = 0;
    bool leading = true;
    bool after_point = false;
    for (char c : mask_) {
        if (c == '9' || c == 'z' || c == 'Z') {
            char digit = digits[d++];
            if (after_point || c == '9' || digit != '0') leading = false;
            // The last integer digit of an all-z mask stays blank for zero.
            out.push_back(leading ? ' ' : digit);
        } else if (c == '.') {
            after_point = true;
            leading = false;
            out.push_back('.');
        } else if (c == ',') {
            // A separator is blank until a digit has been shown: 42 under "zz,zz9" comes out as
            // four blanks and "42".
            out.push_back(leading ? ' ' : ',');
        } else if (c == '-') {
            out.push_back(negative ? '-' : ' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool Picture::fits(double value) const {
    if (kind_ != Kind::Number) return true;
    long long limit = 1;
    for (int i = 0; i < int_digits_ + decimals_; ++i) limit *= 10;
    // Checked before rounding to an integer: an infinite, undefined or huge value has no
    // integer (llround of it gives nonsense that would show as zero).
    const double magnitude = std::fabs(value) * std::pow(10.0, decimals_);
    // Written as a negated "less than" so that NaN, which compares false with everything, is
    // refused as well.
    if (!(magnitude < static_cast<double>(limit))) return false;
    const auto scaled = static_cast<long long>(round_half_away(magnitude));
    // Rounding can add a digit, so the limit is tested again: 99.995 under "z9.99" passes as
    // 9999.5 but rounds to 10000 and does not fit. A negative value that rounds to zero needs no
    // sign.
    return scaled < limit && !(value < 0 && scaled != 0 && !sign_);
}

// For other kinds the text is read as a number first, and text that does not start with one counts
// as 0. The two overloads call each other, but only a String picture comes back here from the
// numeric one, and it then takes the branch below.
std::string Picture::format(std::string_view text) const {
    if (kind_ != Kind::String) {
        char* end = nullptr;
        std::string s(text);
        double v = std::strtod(s.c_str(), &end);
        return format(v);
    }
    std::string out(text.substr(0, static_cast<std::size_t>(width_)));
    out.resize(static_cast<std::size_t>(width_), ' ');
    return out;
}

// The character is inserted into a copy and, for numbers, the whole result is checked again, since
// a point typed in the middle turns integer digits into decimals. Dates and times are screened by
// character only; parse() decides whether they make sense.
bool Picture::accepts(std::string_view text, int pos, unsigned char ch) const {
    if (static_cast<int>(text.size()) >= width_ && kind_ != Kind::None) return false;
    std::string next(text);
    if (pos < 0 || pos > static_cast<int>(next.size())) return false;
    next.insert(next.begin() + pos, static_cast<char>(ch));
    switch (kind_) {
        case Kind::None:
            return false;
        case Kind::String:
            return ch >= 32;
        case Kind::Date:
            return (is_digit(ch) || ch == '/') && next.size() <= 8;
        case Kind::Time:
            return is_digit(ch) || ch == ':' || ch == 'A' || ch == 'P' || ch == 'M' || ch == 'a' ||
                   ch == 'p' || ch == 'm' || ch == ' ';
        case Kind::Number:
            break;
    }
    int int_digits = 0, decimals = 0, points = 0, signs = 0;
    for (std::size_t i = 0; i < next.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(next[i]);
        if (is_digit(c)) {
            (points ? decimals : int_digits)++;
        } else if (c == '.') {
            if (decimals_ == 0 || ++points > 1) return false;
        } else if (c == '-') {
            // A typed minus must come first, wherever the mask puts its sign.
            if (!sign_ || i != 0 || ++signs > 1) return false;
        } else if (c == ',' && thousands_ && !points) {
        } else {
            return false;
        }
    }
    return int_digits <= int_digits_ && decimals <= decimals_;
}

std::optional<double> Picture::parse(std::string_view text) const {
    std::string s;
    for (char c : text)
        if (c != ' ' && !(c == ',' && thousands_)) s.push_back(c);
    switch (kind_) {
        case Kind::None:
        case Kind::String:
            return std::nullopt;
        case Kind::Date: {
            if (s.empty()) return 0.0;
            int m, d, y;
            char tail;
            // The extra %c catches anything after the year: a fourth item read makes the count 4
            // and the text is refused.
            if (std::sscanf(s.c_str(), "%d/%d/%d%c", &m, &d, &y, &tail) != 3) return std::nullopt;
            // Two-digit years below 50 fall in the 2000s, the others in the 1900s: 49 is 2049, 50
            // is 1950. Years of 100 or more are taken as typed.
            if (y < 100) y += y < 50 ? 2000 : 1900;
            Ymd back = from_day_number(day_number({y, m, d}));
            // A date is accepted only if its day number converts back to the same month and day.
            if (m < 1 || m > 12 || back.month != m || back.day != d) return std::nullopt;
            return static_cast<double>(day_number({y, m, d}));
        }
        case Kind::Time: {
            int h, m;
            char ap[3] = {0, 0, 0};
            // AM or PM may be left out; the hours are then 0 to 23.
            if (std::sscanf(s.c_str(), "%d:%d%2s", &h, &m, ap) < 2) return std::nullopt;
            if (h < 0 || h > 23 || m < 0 || m > 59) return std::nullopt;
            // Clearing bit 0x20 makes a lower-case letter upper case, and only the first letter
            // counts.
            char a = static_cast<char>(ap[0] & ~0x20);
            // With AM or PM the hours are those of a 12-hour clock: 12:05AM, not 0:05AM
            // nor 13:05AM.
            if ((a == 'A' || a == 'P') && (h < 1 || h > 12)) return std::nullopt;
            if (a == 'P' && h < 12) h += 12;
            if (a == 'A' && h == 12) h = 0;
            // Hundredths of a second since midnight, as format() expects: 3:05PM gives 54300
            // seconds, so 5430000.
            return static_cast<double>((h * 3600 + m * 60) * 100);
        }
        case Kind::Number:
            break;
    }
    // An entry left empty, or with only a sign or a point, counts as 0 and is not refused.
    if (s.empty() || s == "-" || s == ".") return 0.0;
    int int_digits = 0, decimals = 0, points = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (is_digit(c))
            (points ? decimals : int_digits)++;
        else if (c == '.' && decimals_ > 0 && points == 0)
            ++points;
        else if (!(c == '-' && i == 0 && sign_))
            return std::nullopt;
    }
    // Surplus decimals are refused, not rounded: "1.234" does not fit "z9.99".
    if (int_digits > int_digits_ || decimals > decimals_) return std::nullopt;
    return std::strtod(s.c_str(), nullptr);
}

// Unlike format(), this has no blank form for a day number of 0.
std::string long_date(std::int32_t day) {
    Ymd d = from_day_number(day);
    return std::string(kMonths[d.month - 1]) + " " + std::to_string(d.day) + ", " +
           std::to_string(d.year);
}

}  // namespace rs

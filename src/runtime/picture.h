// Pictures: how a value is shown in a field and what may be typed into it.
//
// Numeric masks: 9 a digit, z a digit shown blank while it is a leading zero, . the
// decimal point, , a thousands separator (blank while in the leading zeros), - a sign
// (first or last; blank for positive values). "zzz9" shows 42 as "  42", "999" as
// "042", "z9.99" 5.5 as " 5.50", "-9.999" -1.25 as "-1.250", "zz,zz9" 12345 as "12,345".
// A value too large for its mask shows as asterisks. blank_when_zero() shows 0 as
// blanks whatever the mask: "99999" then shows 2134 as "02134" and 0 as "     ".
// Strings: width n, cut or padded with blanks. Dates: "mm/dd/yy" (two-digit parts).
// Times: "h:mmAM" (hours without leading zero, blank instead; minutes; AM or PM).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

class Picture {
public:
    enum class Kind { None, Number, String, Date, Time };

    Picture() = default;  // no picture: a zero-width field
    static Picture number(std::string_view mask);
    static Picture string(int width);
    static Picture date();  // mm/dd/yy, 8 columns
    static Picture time();  // " h:mmAM", 7 columns
    // The same number picture, showing a value of 0 as blanks.
    Picture blank_when_zero() const;

    Kind kind() const { return kind_; }
    int width() const { return width_; }
    const std::string& mask() const { return mask_; }
    int int_digits() const { return int_digits_; }
    int decimals() const { return decimals_; }
    bool has_sign() const { return sign_; }

    // Shows a number (Number), a day number (Date) or a time in hundredths (Time).
    std::string format(double value) const;
    // Whether a number shows as itself: false when format() would show asterisks (too
    // large for the mask, or negative without a sign in it).
    bool fits(double value) const;
    // Shows a string: cut or padded to the width.
    std::string format(std::string_view text) const;

    // Entry: may `ch` be typed into the edit text `text` at `pos` (replacing nothing)?
    bool accepts(std::string_view text, int pos, unsigned char ch) const;
    // Entry: the value of typed text; nullopt when it does not fit the picture.
    std::optional<double> parse(std::string_view text) const;

private:
    Kind kind_ = Kind::None;
    int width_ = 0;
    std::string mask_;
    int int_digits_ = 0;
    int decimals_ = 0;
    bool sign_ = false;
    bool sign_last_ = false;
    bool thousands_ = false;
    bool blank_zero_ = false;
};

// Long date form: "December 21, 2026" (no leading zero on the day).
std::string long_date(std::int32_t day);

}  // namespace rs

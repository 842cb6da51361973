/*
 * Reads and writes a variable through an untyped pointer, with kind_ deciding the type it is cast
 * to. Numbers travel as double and strings are converted with strtod and %g, so both the number
 * and the text calls work on either sort: set_text on a number ends in set_number, and the
 * reverse. The variable is not owned and must outlive the reference.
 */
#include "runtime/var_ref.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "runtime/round_half_away.h"

namespace rs {

namespace {
template <class T>
T clamp_to(double v) {
    // Rounding comes before the range tests; in the default mode halves go to the even number, so
    // 2.5 gives 2. For a byte, 300 gives 255.
    double r = std::nearbyint(v);
    if (r < static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r > static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}
}  // namespace

// The view looks at the live variable, so noticing a change needs a copy of the earlier bytes.
std::string_view VarRef::bytes() const {
    const auto* p = static_cast<const char*>(ptr_);
    switch (kind_) {
        case Kind::None:
            return {};
        case Kind::U8:
            return {p, sizeof(std::uint8_t)};
        case Kind::I16:
            return {p, sizeof(std::int16_t)};
        case Kind::I32:
            return {p, sizeof(std::int32_t)};
        case Kind::Real:
            return {p, sizeof(double)};
        case Kind::Dec:
            return {p, sizeof(std::int64_t)};
        case Kind::Text:
            return {p, width_};
    }
    return {};
}

double VarRef::number() const {
    switch (kind_) {
        case Kind::None:
            return 0;
        case Kind::U8:
            return *static_cast<std::uint8_t*>(ptr_);
        case Kind::I16:
            return *static_cast<std::int16_t*>(ptr_);
        case Kind::I32:
            return *static_cast<std::int32_t*>(ptr_);
        case Kind::Real:
            return *static_cast<double*>(ptr_);
        case Kind::Dec:
            return static_cast<double>(*static_cast<std::int64_t*>(ptr_)) / static_cast<double>(scale_);
        case Kind::Text:
            // Reads the leading number and ignores what follows: "12 AB" gives 12, and text
            // without a number gives 0.
            return std::strtod(text().c_str(), nullptr);
    }
    return 0;
}

void VarRef::set_number(double v) {
    switch (kind_) {
        case Kind::None:
            return;
        case Kind::U8:
            *static_cast<std::uint8_t*>(ptr_) = clamp_to<std::uint8_t>(v);
            return;
        case Kind::I16:
            *static_cast<std::int16_t*>(ptr_) = clamp_to<std::int16_t>(v);
            return;
        case Kind::I32:
            *static_cast<std::int32_t*>(ptr_) = clamp_to<std::int32_t>(v);
            return;
        case Kind::Real:
            *static_cast<double*>(ptr_) = v;
            return;
        case Kind::Dec: {
            // For DECIMAL(4,2), 123.456 becomes 12346, and the remainder by 10000 stores 2346,
            // which reads as 23.46.
            auto s = static_cast<std::int64_t>(round_half_away(v * static_cast<double>(scale_)));
            *static_cast<std::int64_t*>(ptr_) = s % limit_;
            return;
        }
        case Kind::Text: {
            char buf[64];
            // %g keeps six significant digits: 1234567 becomes "1.23457e+06".
            std::snprintf(buf, sizeof buf, "%g", v);
            set_text(buf);
            return;
        }
    }
}

bool VarRef::holds(double v) const {
    auto within = [v](auto lo, auto hi) {
        const double r = std::nearbyint(v);
        return r >= static_cast<double>(lo) && r <= static_cast<double>(hi);
    };
    switch (kind_) {
        case Kind::U8:
            return within(std::numeric_limits<std::uint8_t>::min(), std::numeric_limits<std::uint8_t>::max());
        case Kind::I16:
            return within(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
        case Kind::I32:
            return within(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        case Kind::Dec:
            // The comparison is strict because limit_ is the first scaled value that does not fit:
            // in DECIMAL(4,2) 99.99 passes, but 99.996 rounds to 10000 and fails.
            return std::fabs(round_half_away(v * static_cast<double>(scale_))) < static_cast<double>(limit_);
        default:
            return true;
    }
}

std::string VarRef::text() const {
    if (kind_ == Kind::Text) return std::string(static_cast<const char*>(ptr_), width_);
    if (kind_ == Kind::None) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", number());
    return buf;
}

void VarRef::set_text(std::string_view s) {
    if (kind_ != Kind::Text) {
        // strtod needs a terminated string, which a view does not promise, hence the copy.
        set_number(std::strtod(std::string(s).c_str(), nullptr));
        return;
    }
    char* p = static_cast<char*>(ptr_);
    std::size_t n = s.size() < width_ ? s.size() : width_;
    std::memcpy(p, s.data(), n);
    // Blanks overwrite the rest of the old text; longer input was cut at width_.
    std::memset(p + n, ' ', width_ - n);
}

}  // namespace rs

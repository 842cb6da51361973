// A reference to the program variable behind a field: a number of any width, a
// DECIMAL or a STRING(n). Fields read and write their variable only through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/types.h"

namespace rs {

class VarRef {
public:
    enum class Kind { None, U8, I16, I32, Real, Dec, Text };

    VarRef() = default;
    VarRef(std::uint8_t& v) : kind_(Kind::U8), ptr_(&v) {}  // NOLINT
    VarRef(std::int16_t& v) : kind_(Kind::I16), ptr_(&v) {}  // NOLINT
    VarRef(std::int32_t& v) : kind_(Kind::I32), ptr_(&v) {}  // NOLINT
    VarRef(double& v) : kind_(Kind::Real), ptr_(&v) {}       // NOLINT
    template <int N, int D>
    VarRef(Decimal<N, D>& v)  // NOLINT
        : kind_(Kind::Dec), ptr_(&v.scaled), scale_(Decimal<N, D>::scale()),
          limit_(Decimal<N, D>::limit()) {}
    template <std::size_t N>
    VarRef(Str<N>& v) : kind_(Kind::Text), ptr_(v.data()), width_(N) {}  // NOLINT

    Kind kind() const { return kind_; }
    bool empty() const { return kind_ == Kind::None; }
    bool is_text() const { return kind_ == Kind::Text; }
    int text_width() const { return static_cast<int>(width_); }

    double number() const;
    void set_number(double v);  // rounded to whole numbers for integer variables
    // Whether set_number(v) keeps v as it is (up to the rounding): false for a value
    // beyond the variable's range, which it would clamp or cut.
    bool holds(double v) const;
    std::string text() const;   // a string variable's characters (all of them)
    void set_text(std::string_view s);
    // The variable's storage as it stands (for noticing that it changed); empty for none.
    std::string_view bytes() const;
    // Where the variable lives (a Decimal: its scaled value; a string: its first
    // character), to tell which variable a field shows; null for none.
    const void* address() const { return ptr_; }

private:
    Kind kind_ = Kind::None;
    void* ptr_ = nullptr;
    std::size_t width_ = 0;
    std::int64_t scale_ = 1;
    std::int64_t limit_ = 0;
};

class Picture;
// Called with each field a screen or a report declares: its picture and its variable.
using FieldVisitor = std::function<void(const Picture&, const VarRef&)>;

}  // namespace rs

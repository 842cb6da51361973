// The field metadata behind every record layout: a field's type, width, offset and size
// on disk, and the way to reach its member in a typed record. A layout (layouts_*.h)
// lists its fields in order with RS_FIELD and lays them end to end with lay_out;
// RS_RECORD_SIZES adds the sizes. Layouts are read through data/record_io.h.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/records.h"
#include "runtime/types.h"
#include "runtime/var_ref.h"

namespace rs {

enum class FieldType : std::uint8_t { Byte, Short, Long, Real, Decimal, String, Memo };

// One field as it lies in the record bytes.
struct FieldDesc {
    std::string_view name;     // column name in the catalogue sources ("MFR_NO", "DISP_3")
    FieldType type = FieldType::Byte;
    std::uint32_t width = 0;   // String: characters; Decimal: digits; Memo: characters
                               // per line; Byte, Short, Long, Real: bytes
    std::uint32_t places = 0;  // Decimal: digits after the point; Memo: lines; else 0
    std::uint32_t offset = 0;  // from the start of the buffer; a memo starts at the
                               // record size
    std::uint32_t size = 0;    // bytes on disk
};

// A field of Rec: its layout and a way to reach the member in a typed record.
template <class Rec>
struct Field {
    FieldDesc desc;
    // The member's storage: the integer or double itself, a Decimal's scaled value,
    // the first character of a string or of a memo's lines.
    void* (*addr)(Rec&) = nullptr;
    // The member as a VarRef (get and set as number or text); empty for a memo.
    VarRef (*ref)(Rec&) = nullptr;
};

template <class Rec>
struct RecordTraits;  // specialised below for every record type

namespace detail {

template <class T>
struct MemberKind;
template <>
struct MemberKind<std::uint8_t> {
    static constexpr FieldType type = FieldType::Byte;
    static constexpr std::uint32_t width = 1, places = 0, size = 1;
};
template <>
struct MemberKind<std::int16_t> {
    static constexpr FieldType type = FieldType::Short;
    static constexpr std::uint32_t width = 2, places = 0, size = 2;
};
template <>
struct MemberKind<std::int32_t> {
    static constexpr FieldType type = FieldType::Long;
    static constexpr std::uint32_t width = 4, places = 0, size = 4;
};
template <>
struct MemberKind<double> {
    static constexpr FieldType type = FieldType::Real;
    static constexpr std::uint32_t width = 8, places = 0, size = 8;
};
template <int N, int D>
struct MemberKind<Decimal<N, D>> {
    static constexpr FieldType type = FieldType::Decimal;
    static constexpr std::uint32_t width = N, places = D, size = N / 2 + 1;
};
template <std::size_t N>
struct MemberKind<Str<N>> {
    static_assert(sizeof(Str<N>) == N);
    static constexpr FieldType type = FieldType::String;
    static constexpr std::uint32_t width = N, places = 0, size = N;
};
template <std::size_t W, std::size_t L>
struct MemberKind<std::array<Str<W>, L>> {
    static_assert(sizeof(std::array<Str<W>, L>) == W * L);
    static constexpr FieldType type = FieldType::Memo;
    static constexpr std::uint32_t width = W, places = L, size = W * L;
};

inline void* storage(std::uint8_t& v) { return &v; }
inline void* storage(std::int16_t& v) { return &v; }
inline void* storage(std::int32_t& v) { return &v; }
inline void* storage(double& v) { return &v; }
template <int N, int D>
void* storage(Decimal<N, D>& v) {
    return &v.scaled;
}
template <std::size_t N>
void* storage(Str<N>& v) {
    return v.data();
}
template <std::size_t W, std::size_t L>
void* storage(std::array<Str<W>, L>& v) {
    return reinterpret_cast<char*>(&v);  // the lines end to end, W * L characters
}

}  // namespace detail

// A field of R whose member is reached by the captureless lambda `get` (R& -> member&).
template <class R, class Get>
constexpr Field<R> make_field(std::string_view name, Get) {
    using T = std::remove_cvref_t<decltype(std::declval<Get>()(std::declval<R&>()))>;
    using K = detail::MemberKind<T>;
    Field<R> f;
    f.desc.name = name;
    f.desc.type = K::type;
    f.desc.width = K::width;
    f.desc.places = K::places;
    f.desc.size = K::size;
    f.addr = [](R& r) -> void* { return detail::storage(Get{}(r)); };
    f.ref = [](R& r) -> VarRef {
        if constexpr (K::type == FieldType::Memo)
            return VarRef();
        else
            return VarRef(Get{}(r));
    };
    return f;
}

// Lays the fields end to end in the order given (a memo must come last).
template <class R, class... F>
constexpr std::array<Field<R>, sizeof...(F)> lay_out(F... f) {
    std::array<Field<R>, sizeof...(F)> a{f...};
    std::uint32_t at = 0;
    for (auto& x : a) {
        x.desc.offset = at;
        at += x.desc.size;
    }
    return a;
}

namespace detail {
template <class R, std::size_t K>
constexpr std::uint32_t record_bytes(const std::array<Field<R>, K>& a) {
    std::uint32_t n = 0;
    for (const auto& f : a)
        if (f.desc.type != FieldType::Memo) n += f.desc.size;
    return n;
}
template <class R, std::size_t K>
constexpr std::uint32_t memo_bytes(const std::array<Field<R>, K>& a) {
    std::uint32_t n = 0;
    for (const auto& f : a)
        if (f.desc.type == FieldType::Memo) n += f.desc.size;
    return n;
}
template <class R, std::size_t K>
constexpr std::array<FieldDesc, K> descs_of(const std::array<Field<R>, K>& a) {
    std::array<FieldDesc, K> d{};
    for (std::size_t i = 0; i < K; ++i) d[i] = a[i].desc;
    return d;
}
}  // namespace detail

#define RS_FIELD(NAME, MEMBER) ::rs::make_field<R>(NAME, [](R& r) -> auto& { return r.MEMBER; })
#define RS_RECORD_SIZES()                                                   \
    static constexpr std::uint32_t record_size = detail::record_bytes(fields); \
    static constexpr std::uint32_t memo_size = detail::memo_bytes(fields);     \
    static constexpr std::uint32_t buffer_size = record_size + memo_size;      \
    static constexpr auto descs = detail::descs_of(fields)

}  // namespace rs

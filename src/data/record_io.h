// The byte layout of every record on disk. Each record type has a RecordTraits<Rec>
// (layouts_*.h, by family; the field metadata in field_layout.h) listing its fields in
// order (names as the catalogue's CSV columns spell them, group members written out, the
// memo as one entry), with type, width, offset and size; pack() and unpack() move a typed
// record to and from exactly those bytes. Byte forms: BYTE 1 byte; SHORT and LONG
// little-endian two's complement; REAL an IEEE double, little-endian; DECIMAL(n,d) packed
// decimal of n/2+1 bytes (digit nibbles from the most significant, a leading zero nibble
// when n is even, the last nibble the sign: 0xC positive, 0xD negative); STRING(n) and
// memo lines as their n raw bytes. The memo follows the record bytes.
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

#include "data/layouts_engines.h"
#include "data/layouts_rules.h"
#include "data/layouts_parts.h"
#include "data/layouts_lookups.h"
#include "data/layouts_notes.h"
#include "data/layouts_counter.h"
#include "data/field_layout.h"

namespace rs {

#undef RS_RECORD_SIZES
#undef RS_FIELD

static_assert(RecordTraits<MakRecord>::record_size == 17);
static_assert(RecordTraits<ModRecord>::record_size == 74);
static_assert(RecordTraits<CidRecord>::record_size == 34);
static_assert(RecordTraits<UseRecord>::record_size == 27);
static_assert(RecordTraits<DurRecord>::record_size == 63);
static_assert(RecordTraits<ParRecord>::record_size == 31);
static_assert(RecordTraits<CamRecord>::record_size == 307 && RecordTraits<CamRecord>::memo_size == 126);
static_assert(RecordTraits<OthRecord>::record_size == 67);
static_assert(RecordTraits<WarRecord>::record_size == 51);
static_assert(RecordTraits<TirRecord>::record_size == 16);
static_assert(RecordTraits<MesRecord>::record_size == 27 && RecordTraits<MesRecord>::memo_size == 284);
static_assert(RecordTraits<VehRecord>::record_size == 45);
static_assert(RecordTraits<MaiRecord>::record_size == 124);
static_assert(RecordTraits<TecRecord>::record_size == 48 && RecordTraits<TecRecord>::memo_size == 750);
static_assert(RecordTraits<TopRecord>::record_size == 44);
static_assert(RecordTraits<ConfigGroup>::record_size == 94 && RecordTraits<ConfigGroup>::memo_size == 0);

// ---- Byte forms of single values (`at` points at the field's first byte).

void put_short(std::uint8_t* at, std::int16_t v);
std::int16_t get_short(const std::uint8_t* at);
void put_long(std::uint8_t* at, std::int32_t v);
std::int32_t get_long(const std::uint8_t* at);
void put_real(std::uint8_t* at, double v);
double get_real(const std::uint8_t* at);
// Packed decimal of `digits` digits (digits / 2 + 1 bytes) from a scaled value; only the
// low `digits` digits of a larger value are kept.
void put_packed(std::uint8_t* at, std::int64_t scaled, std::uint32_t digits);
// The scaled value. Sign nibble 0xD or 0xB is negative, any other positive; a digit
// nibble above 9 (a damaged field) reads as 0.
std::int64_t get_packed(const std::uint8_t* at, std::uint32_t digits);

// ---- A field of a record held as bytes (`rec` is the start of the buffer).

// A Byte, Short or Long field's value, or a Decimal's scaled value; 0 for other types.
std::int64_t field_int(const FieldDesc& f, const std::uint8_t* rec);
// Stores an integer (Byte, Short, Long: cut to the field's width) or a Decimal's scaled
// value; does nothing for other types.
void set_field_int(const FieldDesc& f, std::uint8_t* rec, std::int64_t v);
// Any numeric field as a number (a Decimal as its value); 0 for a String or Memo.
double field_number(const FieldDesc& f, const std::uint8_t* rec);
// Stores a number, rounded for Byte, Short, Long and Decimal (to their places); out of
// range integers are clamped to the type. Does nothing for a String or Memo.
void set_field_number(const FieldDesc& f, std::uint8_t* rec, double v);
// A String's raw bytes (all `width` of them); empty for other types.
std::string field_text(const FieldDesc& f, const std::uint8_t* rec);
// Stores a String, cut or padded with blanks to its width; does nothing for others.
void set_field_text(const FieldDesc& f, std::uint8_t* rec, std::string_view s);
// A memo's lines (`places` of them, `width` raw bytes each); empty for other types.
std::vector<std::string> field_lines(const FieldDesc& f, const std::uint8_t* rec);
// Stores a memo's lines, each cut or padded with blanks, missing lines blank.
void set_field_lines(const FieldDesc& f, std::uint8_t* rec, const std::vector<std::string>& lines);

// ---- Moving values between a member's storage (see Field::addr) and bytes.
void encode_field(const FieldDesc& f, const void* member, std::uint8_t* rec);
void decode_field(const FieldDesc& f, const std::uint8_t* rec, void* member);
// Low values (numbers at their minimum, a Decimal at its most negative, strings as 0x00
// bytes) or high values (maxima, strings as 0xFF bytes) into a member's storage.
void clear_member(const FieldDesc& f, void* member, bool high);

// Writes the record (and memo) into bytes[0 .. buffer_size).
template <class Rec>
void pack(const Rec& r, std::uint8_t* bytes) {
    Rec& m = const_cast<Rec&>(r);  // only read: addr() serves both directions
    for (const auto& f : RecordTraits<Rec>::fields) encode_field(f.desc, f.addr(m), bytes);
}

// Reads the record (and memo) from bytes[0 .. buffer_size).
template <class Rec>
void unpack(const std::uint8_t* bytes, Rec& r) {
    for (const auto& f : RecordTraits<Rec>::fields) decode_field(f.desc, bytes, f.addr(r));
}

template <class Rec>
std::vector<std::uint8_t> packed(const Rec& r) {
    std::vector<std::uint8_t> b(RecordTraits<Rec>::buffer_size);
    pack(r, b.data());
    return b;
}

// Clears a record to low values or high values (for positioning a key before the first
// or after the last record).
template <class Rec>
void clear_low(Rec& r) {
    for (const auto& f : RecordTraits<Rec>::fields) clear_member(f.desc, f.addr(r), false);
}
template <class Rec>
void clear_high(Rec& r) {
    for (const auto& f : RecordTraits<Rec>::fields) clear_member(f.desc, f.addr(r), true);
}

}  // namespace rs

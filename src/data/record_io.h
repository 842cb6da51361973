// The byte layout of every record on disk and the field metadata behind it. Each record
// type has a RecordTraits<Rec> listing its fields in order (names as the catalogue's CSV
// columns spell them, group members written out, the memo as one entry), with type,
// width, offset and size; pack() and unpack() move a typed record to and from exactly
// those bytes. Byte forms: BYTE 1 byte; SHORT and LONG little-endian two's complement;
// REAL an IEEE double, little-endian; DECIMAL(n,d) packed decimal of n/2+1 bytes (digit
// nibbles from the most significant, a leading zero nibble when n is even, the last
// nibble the sign: 0xC positive, 0xD negative); STRING(n) and memo lines as their n raw
// bytes. The memo follows the record bytes.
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

template <>
struct RecordTraits<MakRecord> {
    using R = MakRecord;
    static constexpr std::string_view file = "ENGMAKE", prefix = "MAK";
    static constexpr auto fields = lay_out<R>(RS_FIELD("MFR_NO", MFR_NO), RS_FIELD("MFR_NAME", MFR_NAME));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<ModRecord> {
    using R = ModRecord;
    static constexpr std::string_view file = "ENGMODL", prefix = "MOD";
    static constexpr auto fields = lay_out<R>(
        RS_FIELD("MFR_NO", MFR_NO), RS_FIELD("MODEL_NAME", MODEL_NAME),
        RS_FIELD("PARM_CODE_1", PARM_CODES[0]), RS_FIELD("PARM_CODE_2", PARM_CODES[1]),
        RS_FIELD("PARM_CODE_3", PARM_CODES[2]), RS_FIELD("PARM_CODE_4", PARM_CODES[3]),
        RS_FIELD("PARM_CODE_5", PARM_CODES[4]), RS_FIELD("DISP_1", DISPLACEMENTS[0]),
        RS_FIELD("DISP_2", DISPLACEMENTS[1]), RS_FIELD("DISP_3", DISPLACEMENTS[2]),
        RS_FIELD("DISP_4", DISPLACEMENTS[3]), RS_FIELD("DISP_5", DISPLACEMENTS[4]),
        RS_FIELD("DISP_6", DISPLACEMENTS[5]), RS_FIELD("DISP_7", DISPLACEMENTS[6]),
        RS_FIELD("DISP_8", DISPLACEMENTS[7]), RS_FIELD("DISP_9", DISPLACEMENTS[8]),
        RS_FIELD("DISP_10", DISPLACEMENTS[9]), RS_FIELD("DISP_UNITS", DISP_UNITS),
        RS_FIELD("DISP_DIVISOR", DISP_DIVISOR), RS_FIELD("MODEL_NO", MODEL_NO),
        RS_FIELD("ROCKER_RATIO", ROCKER_RATIO));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<CidRecord> {
    using R = CidRecord;
    static constexpr std::string_view file = "CIDRANGE", prefix = "CID";
    static constexpr auto fields =
        lay_out<R>(RS_FIELD("RANGE_NO", RANGE_NO), RS_FIELD("LOW_CID", LOW_CID), RS_FIELD("HIGH_CID", HIGH_CID),
                   RS_FIELD("SPARE_1", SPARE_1), RS_FIELD("SPARE_2", SPARE_2));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<UseRecord> {
    using R = UseRecord;
    static constexpr std::string_view file = "USAGE", prefix = "USE";
    static constexpr auto fields = lay_out<R>(RS_FIELD("USAGE_NO", USAGE_NO), RS_FIELD("USAGE_DESC", USAGE_DESC));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<DurRecord> {
    using R = DurRecord;
    static constexpr std::string_view file = "DURATION", prefix = "DUR";
    static constexpr auto fields = lay_out<R>(
        RS_FIELD("CID_RANGE", CID_RANGE), RS_FIELD("USAGE_NO", USAGE_NO), RS_FIELD("DURATION", DURATION),
        RS_FIELD("SPARE_1", SPARE_1), RS_FIELD("SPARE_2", SPARE_2), RS_FIELD("STALL_MIN", STALL_MIN),
        RS_FIELD("STALL_MAX", STALL_MAX), RS_FIELD("CARB_MIN", CARB_MIN), RS_FIELD("CARB_MAX", CARB_MAX),
        RS_FIELD("INTAKE_MIN", INTAKE_MIN), RS_FIELD("INTAKE_MAX", INTAKE_MAX), RS_FIELD("COMP_MIN", COMP_MIN),
        RS_FIELD("COMP_MAX", COMP_MAX), RS_FIELD("EXHAUST_MIN", EXHAUST_MIN), RS_FIELD("EXHAUST_MAX", EXHAUST_MAX),
        RS_FIELD("RPM_MIN", RPM_MIN), RS_FIELD("RPM_MAX", RPM_MAX), RS_FIELD("STALL_FLAG", STALL_FLAG),
        RS_FIELD("CARB_FLAG", CARB_FLAG), RS_FIELD("INTAKE_FLAG", INTAKE_FLAG), RS_FIELD("COMP_FLAG", COMP_FLAG),
        RS_FIELD("EXHAUST_FLAG", EXHAUST_FLAG));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<ParRecord> {
    using R = ParRecord;
    static constexpr std::string_view file = "PARAMETR", prefix = "PAR";
    static constexpr auto fields = lay_out<R>(RS_FIELD("PARM_TYPE", PARM_TYPE), RS_FIELD("PARM_CODE", PARM_CODE),
                                              RS_FIELD("PARM_SUB", PARM_SUB), RS_FIELD("PARM_DESC", PARM_DESC));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<CamRecord> {
    using R = CamRecord;
    static constexpr std::string_view file = "CAMFILE", prefix = "CAM";
    static constexpr auto fields = lay_out<R>(
        RS_FIELD("MODEL_NO", MODEL_NO), RS_FIELD("DURATION", DURATION), RS_FIELD("LIFTER_CODE", LIFTER_CODE),
        RS_FIELD("PART_NO", PART_NO), RS_FIELD("RPM_LOW", RPM_LOW), RS_FIELD("RPM_HIGH", RPM_HIGH),
        RS_FIELD("INT_ADV_DUR", INT_ADV_DUR), RS_FIELD("EXH_ADV_DUR", EXH_ADV_DUR),
        RS_FIELD("INT_DUR_050", INT_DUR_050), RS_FIELD("EXH_DUR_050", EXH_DUR_050), RS_FIELD("INT_LIFT", INT_LIFT),
        RS_FIELD("EXH_LIFT", EXH_LIFT), RS_FIELD("LOBE_SEP", LOBE_SEP), RS_FIELD("KIT_PART_1", KIT_PARTS[0]),
        RS_FIELD("KIT_PART_2", KIT_PARTS[1]), RS_FIELD("KIT_PART_3", KIT_PARTS[2]),
        RS_FIELD("KIT_PART_4", KIT_PARTS[3]), RS_FIELD("KIT_PART_5", KIT_PARTS[4]),
        RS_FIELD("OPT_PART_1", OPT_PARTS[0]), RS_FIELD("OPT_PART_2", OPT_PARTS[1]),
        RS_FIELD("OPT_PART_3", OPT_PARTS[2]), RS_FIELD("OPT_PART_4", OPT_PARTS[3]),
        RS_FIELD("OPT_PART_5", OPT_PARTS[4]), RS_FIELD("OPT_PART_6", OPT_PARTS[5]),
        RS_FIELD("OPT_PART_7", OPT_PARTS[6]), RS_FIELD("OPT_PART_8", OPT_PARTS[7]),
        RS_FIELD("OPT_PART_9", OPT_PARTS[8]), RS_FIELD("OPT_PART_10", OPT_PARTS[9]),
        RS_FIELD("WARN_CODE_1", WARN_CODES[0]), RS_FIELD("WARN_CODE_2", WARN_CODES[1]),
        RS_FIELD("WARN_CODE_3", WARN_CODES[2]), RS_FIELD("WARN_CODE_4", WARN_CODES[3]),
        RS_FIELD("WARN_CODE_5", WARN_CODES[4]), RS_FIELD("SPARE", SPARE), RS_FIELD("PART_DESC", DESC_LINE));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<OthRecord> {
    using R = OthRecord;
    static constexpr std::string_view file = "OTHRPART", prefix = "OTH";
    static constexpr auto fields = lay_out<R>(RS_FIELD("PART_NO", PART_NO), RS_FIELD("PART_DESC", PART_DESC),
                                              RS_FIELD("PART_GROUP", PART_GROUP));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<WarRecord> {
    using R = WarRecord;
    static constexpr std::string_view file = "WARNINGS", prefix = "WAR";
    static constexpr auto fields = lay_out<R>(RS_FIELD("WARN_CODE", WARN_CODE), RS_FIELD("WARN_TEXT", WARN_TEXT));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<TirRecord> {
    using R = TirRecord;
    static constexpr std::string_view file = "TIREDIAM", prefix = "TIR";
    static constexpr auto fields = lay_out<R>(RS_FIELD("TIRE_SIZE", TIRE_SIZE), RS_FIELD("DIAMETER", DIAMETER),
                                              RS_FIELD("TIRE_TYPE", TIRE_TYPE));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<MesRecord> {
    using R = MesRecord;
    static constexpr std::string_view file = "MESSAGES", prefix = "MES";
    static constexpr auto fields = lay_out<R>(RS_FIELD("MSG_NO", MSG_NO), RS_FIELD("MSG_TITLE", MSG_TITLE),
                                              RS_FIELD("MSG_TEXT", TEXT_LINE));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<VehRecord> {
    using R = VehRecord;
    static constexpr std::string_view file = "VEHWEIGH", prefix = "VEH";
    static constexpr auto fields = lay_out<R>(RS_FIELD("WEIGHT", WEIGHT), RS_FIELD("VEH_TYPE", VEH_TYPE),
                                              RS_FIELD("WEIGHT_CLASS", WEIGHT_CLASS));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<MaiRecord> {
    using R = MaiRecord;
    static constexpr std::string_view file = "MAILLIST", prefix = "MAI";
    static constexpr auto fields = lay_out<R>(
        RS_FIELD("LAST_NAME", LAST_NAME), RS_FIELD("FIRST_NAME", FIRST_NAME), RS_FIELD("INITIAL", INITIAL),
        RS_FIELD("ADDRESS", ADDRESS), RS_FIELD("ADDRESS2", ADDRESS2), RS_FIELD("CITY", CITY),
        RS_FIELD("STATE", STATE), RS_FIELD("ZIP", ZIP), RS_FIELD("MAIL_KEY", MAIL_KEY));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<TecRecord> {
    using R = TecRecord;
    static constexpr std::string_view file = "TECHNOTE", prefix = "TEC";
    static constexpr auto fields = lay_out<R>(RS_FIELD("TOPIC_NO", TOPIC_NO), RS_FIELD("NOTE_NO", NOTE_NO),
                                              RS_FIELD("DESC", DESC), RS_FIELD("NOTE", NOTE_LINE));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<TopRecord> {
    using R = TopRecord;
    static constexpr std::string_view file = "TOPIC", prefix = "TOP";
    static constexpr auto fields = lay_out<R>(RS_FIELD("TOPIC_NO", TOPIC_NO), RS_FIELD("TOPIC_DESC", TOPIC_DESC));
    RS_RECORD_SIZES();
};

// The configuration record: CONFIG.DAT holds it, the group CONFIG in memory.
template <>
struct RecordTraits<ConfigGroup> {
    using R = ConfigGroup;
    static constexpr std::string_view file = "CONFIG", prefix = "";
    static constexpr auto fields = lay_out<R>(
        RS_FIELD("CONFIG_1", CONFIG_1), RS_FIELD("CONFIG_DUR_LIMIT", CONFIG_DUR_LIMIT),
        RS_FIELD("CONFIG_TIRE_MIN", CONFIG_TIRE_MIN), RS_FIELD("CONFIG_TIRE_MAX", CONFIG_TIRE_MAX),
        RS_FIELD("CONFIG_GEAR_RATIO", CONFIG_GEAR_RATIO), RS_FIELD("CONFIG_COMP_RATIO", CONFIG_COMP_RATIO),
        RS_FIELD("CONFIG_STALL_RPM", CONFIG_STALL_RPM), RS_FIELD("CONFIG_SPARE", CONFIG_SPARE),
        RS_FIELD("CONFIG_ASK_MAIL", CONFIG_ASK_MAIL), RS_FIELD("CONFIG_SAVE_HIST", CONFIG_SAVE_HIST),
        RS_FIELD("CONFIG_PAGE_EJECT", CONFIG_PAGE_EJECT));
    RS_RECORD_SIZES();
};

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

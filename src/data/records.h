// The record buffers of the fifteen keyed files and the configuration record, one
// struct per record, named after its prefix (MakRecord is the record behind `MAK`).
// Fields keep their names and types; groups are std::array or nested structs, memos are
// members read as their lines. `rec = {}` clears a record to blanks and zeros, and ==
// compares it as one. The on-disk byte layout is in record_io.h.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/types.h"

namespace rs {

// ENGMAKE, engine manufacturers.
struct MakRecord {
    std::int16_t MFR_NO = 0;
    Str<15> MFR_NAME;
    bool operator==(const MakRecord&) const = default;
};

// ENGMODL, engine models.
struct ModRecord {
    std::int16_t MFR_NO = 0;
    Str<30> MODEL_NAME;
    std::array<std::int16_t, 5> PARM_CODES{};      // PARM_CODE_1 is [0]
    std::array<std::int16_t, 10> DISPLACEMENTS{};  // DISP_1 is [0]; 0 = empty slot
    Str<2> DISP_UNITS;                             // "CI": cubic inches, else cc
    std::uint8_t DISP_DIVISOR = 0;
    std::uint8_t MODEL_NO = 0;
    double ROCKER_RATIO = 0;
    bool operator==(const ModRecord&) const = default;
};

// CIDRANGE, displacement ranges.
struct CidRecord {
    std::int16_t RANGE_NO = 0;
    double LOW_CID = 0;
    double HIGH_CID = 0;
    double SPARE_1 = 0;
    double SPARE_2 = 0;
    bool operator==(const CidRecord&) const = default;
};

// USAGE, the intended usages.
struct UseRecord {
    std::int16_t USAGE_NO = 0;
    Str<25> USAGE_DESC;
    bool operator==(const UseRecord&) const = default;
};

// DURATION, duration class and suitability limits per range and usage.
struct DurRecord {
    std::int16_t CID_RANGE = 0;
    std::int16_t USAGE_NO = 0;
    std::int16_t DURATION = 0;
    double SPARE_1 = 0;
    double SPARE_2 = 0;
    std::int16_t STALL_MIN = 0;
    std::int16_t STALL_MAX = 0;
    std::int16_t CARB_MIN = 0;
    std::int16_t CARB_MAX = 0;
    std::int16_t INTAKE_MIN = 0;
    std::int16_t INTAKE_MAX = 0;
    double COMP_MIN = 0;
    double COMP_MAX = 0;
    std::int16_t EXHAUST_MIN = 0;
    std::int16_t EXHAUST_MAX = 0;
    std::int16_t RPM_MIN = 0;
    std::int16_t RPM_MAX = 0;
    std::uint8_t STALL_FLAG = 0;  // 0 = no stall test for this class
    std::uint8_t CARB_FLAG = 0;
    std::uint8_t INTAKE_FLAG = 0;
    std::uint8_t COMP_FLAG = 0;
    std::uint8_t EXHAUST_FLAG = 0;
    bool operator==(const DurRecord&) const = default;
};

// PARAMETR, choices for carburettor (1), intake (2), lifter (3) and exhaust (4).
struct ParRecord {
    std::int16_t PARM_TYPE = 0;
    std::int16_t PARM_CODE = 0;  // 0: the record carries the title of its type
    std::int16_t PARM_SUB = 0;
    Str<25> PARM_DESC;
    bool operator==(const ParRecord&) const = default;
};

// CAMFILE, the cams. The memo PART_DESC (126 characters) is held as its three lines.
struct CamRecord {
    std::uint8_t MODEL_NO = 0;
    std::int16_t DURATION = 0;
    std::int16_t LIFTER_CODE = 0;
    Str<15> PART_NO;
    std::int16_t RPM_LOW = 0;
    std::int16_t RPM_HIGH = 0;
    std::int16_t INT_ADV_DUR = 0;
    std::int16_t EXH_ADV_DUR = 0;
    std::int16_t INT_DUR_050 = 0;
    std::int16_t EXH_DUR_050 = 0;
    double INT_LIFT = 0;
    double EXH_LIFT = 0;
    std::int16_t LOBE_SEP = 0;
    std::array<Str<15>, 5> KIT_PARTS;   // KIT_PART_1 is [0]; blank = empty slot
    std::array<Str<15>, 10> OPT_PARTS;  // OPT_PART_1 is [0]
    std::array<Str<6>, 5> WARN_CODES;   // WARN_CODE_1 is [0]
    std::int16_t SPARE = 0;
    std::array<Str<42>, 3> DESC_LINE;   // the memo PART_DESC, line by line
    bool operator==(const CamRecord&) const = default;
};

// OTHRPART, kit and optional parts.
struct OthRecord {
    Str<15> PART_NO;
    Str<50> PART_DESC;
    std::int16_t PART_GROUP = 0;
    bool operator==(const OthRecord&) const = default;
};

// WARNINGS, cautions.
struct WarRecord {
    Str<6> WARN_CODE;
    Str<45> WARN_TEXT;
    bool operator==(const WarRecord&) const = default;
};

// TIREDIAM, tyre sizes.
struct TirRecord {
    Str<12> TIRE_SIZE;
    Decimal<5, 2> DIAMETER;
    Str<1> TIRE_TYPE;  // "E" English, "M" Metric, "R" Racing or other
    bool operator==(const TirRecord&) const = default;
};

// MESSAGES, message texts. The memo MSG_TEXT (284 characters) is held as four lines.
struct MesRecord {
    std::int16_t MSG_NO = 0;
    Str<25> MSG_TITLE;
    std::array<Str<71>, 4> TEXT_LINE;  // the memo MSG_TEXT, line by line
    bool operator==(const MesRecord&) const = default;
};

// VEHWEIGH, vehicle types and weights.
struct VehRecord {
    std::int32_t WEIGHT = 0;
    Str<40> VEH_TYPE;
    std::uint8_t WEIGHT_CLASS = 0;
    bool operator==(const VehRecord&) const = default;
};

// MAILLIST, the mailing list (the only keyed file the program writes).
struct MaiRecord {
    Str<25> LAST_NAME;
    Str<15> FIRST_NAME;
    Str<1> INITIAL;
    Str<25> ADDRESS;
    Str<25> ADDRESS2;
    Str<20> CITY;
    Str<2> STATE;
    std::int32_t ZIP = 0;
    Str<7> MAIL_KEY;
    bool operator==(const MaiRecord&) const = default;
};

// TECHNOTE, technical notes. The memo NOTE (750 characters) is held as fifteen lines.
struct TecRecord {
    std::int32_t TOPIC_NO = 0;
    std::int32_t NOTE_NO = 0;
    Str<40> DESC;
    std::array<Str<50>, 15> NOTE_LINE;  // the memo NOTE, line by line
    bool operator==(const TecRecord&) const = default;
};

// TOPIC, note topics.
struct TopRecord {
    std::int32_t TOPIC_NO = 0;
    Str<40> TOPIC_DESC;
    bool operator==(const TopRecord&) const = default;
};

// The configuration group `CONFIG`, also the 94-byte record of CONFIG.DAT.
struct ConfigGroup {
    Str<2> CONFIG_1;  // duration step rule: "01" none, "02" down only, else up or down
    std::int16_t CONFIG_DUR_LIMIT = 0;
    Decimal<5, 2> CONFIG_TIRE_MIN;
    Decimal<5, 2> CONFIG_TIRE_MAX;
    double CONFIG_GEAR_RATIO = 0;
    double CONFIG_COMP_RATIO = 0;
    std::int16_t CONFIG_STALL_RPM = 0;
    Str<63> CONFIG_SPARE;
    std::uint8_t CONFIG_ASK_MAIL = 0;
    std::uint8_t CONFIG_SAVE_HIST = 0;
    std::uint8_t CONFIG_PAGE_EJECT = 0;
    bool operator==(const ConfigGroup&) const = default;
};

}  // namespace rs

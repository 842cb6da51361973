// The fifteen keyed files of the catalogue in their opening order: name, prefix, field
// layout and keys, and the FileSpec the keyed-file engine opens them with. Keys count
// from 0 in code: KEY1 is 0, KEY2 is 1 (the constants in rs::key name them).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "data/record_io.h"
#include "storage/keyed_file.h"

namespace rs {

namespace key {
constexpr int KEY1 = 0;
constexpr int KEY2 = 1;
constexpr int MAK_KEY1 = 0, MAK_KEY2 = 1;  // MFR_NO unique; MFR_NAME duplicates
constexpr int MOD_KEY1 = 0, MOD_KEY2 = 1;  // MFR_NO, MODEL_NO unique; MODEL_NO unique
constexpr int CID_KEY1 = 0;                // RANGE_NO unique
constexpr int USE_KEY1 = 0;                // USAGE_NO duplicates
constexpr int DUR_KEY1 = 0, DUR_KEY2 = 1;  // CID_RANGE, USAGE_NO, DURATION unique; CID_RANGE, USAGE_NO dups
constexpr int PAR_KEY1 = 0, PAR_KEY2 = 1;  // PARM_TYPE, PARM_CODE dups; + PARM_SUB unique
constexpr int CAM_KEY1 = 0, CAM_KEY2 = 1;  // MODEL_NO, LIFTER_CODE, DURATION dups; PART_NO unique
constexpr int OTH_KEY1 = 0, OTH_KEY2 = 1;  // PART_NO unique; PART_GROUP, PART_NO unique
constexpr int WAR_KEY1 = 0;                // WARN_CODE unique
constexpr int TIR_KEY1 = 0, TIR_KEY2 = 1;  // TIRE_TYPE, TIRE_SIZE dups; TIRE_TYPE, DIAMETER dups
constexpr int MES_KEY1 = 0;                // MSG_NO unique
constexpr int VEH_KEY1 = 0;                // WEIGHT duplicates
constexpr int MAI_KEY1 = 0;                // MAIL_KEY unique
constexpr int TEC_KEY1 = 0;                // TOPIC_NO, NOTE_NO unique
constexpr int TOP_KEY1 = 0;                // TOPIC_NO unique
}  // namespace key

// A key: its name ("MAK:KEY1"), its fields by name in order of significance.
struct KeyDef {
    std::string_view name;
    std::array<std::string_view, 3> fields{};
    std::size_t count = 0;
    bool unique = false;
};

// A file as the catalogue tool and the opening code see it, without the typed record.
struct FileLayout {
    std::string_view file;    // "ENGMAKE": the data file is ENGMAKE.DAT
    std::string_view prefix;  // "MAK"
    std::uint32_t record_size = 0;
    std::uint32_t memo_size = 0;
    std::span<const FieldDesc> fields;  // in record order, memo last
    std::span<const KeyDef> keys;       // KEY1 first
    bool written = false;               // the program adds or changes records (MAILLIST)
    bool personal = false;              // customers' data: its files are private (MAILLIST)
};

constexpr std::size_t FILE_COUNT = 15;

// The fifteen keyed files in opening order (ENGMAKE first, TOPIC last).
std::span<const FileLayout> file_layouts();
// The layout of a keyed file by name ("ENGMAKE"); nullptr if there is none.
const FileLayout* find_layout(std::string_view file);
// The layout of CONFIG.DAT (one 94-byte record, no keys).
const FileLayout& config_layout();
// The field of a layout by column name; nullptr if there is none.
const FieldDesc* find_field(const FileLayout& layout, std::string_view name);

// The engine's description of a keyed file: sizes and key segments.
FileSpec file_spec(const FileLayout& layout);

// The layout of the file behind a record type.
template <class Rec>
const FileLayout& layout_of() {
    return *find_layout(RecordTraits<Rec>::file);
}
template <class Rec>
FileSpec file_spec() {
    return file_spec(layout_of<Rec>());
}

}  // namespace rs

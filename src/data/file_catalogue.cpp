/*
 * Holds the fixed description of each keyed file and turns it into the FileSpec used to open one.
 * Key tables name their fields by column name, and the record traits supply sizes and field
 * positions. file_spec joins the two by looking up each key field and replacing its name with an
 * offset, size and segment type. The layouts are constants, so the lookups hand out pointers into
 * them that stay valid while the program runs.
 */
#include "data/file_catalogue.h"

#include <stdexcept>
#include <string>

namespace rs {

namespace {

constexpr KeyDef uniq(std::string_view name, std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    // The count comes from the last field given: one name gives 1, "MFR_NO" with "MODEL_NO" gives
    // 2. Names must be filled from the left, since an empty one before the last would still be
    // counted.
    return KeyDef{name, {a, b, c}, c.empty() ? (b.empty() ? 1u : 2u) : 3u, true};
}
constexpr KeyDef dups(std::string_view name, std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    KeyDef k = uniq(name, a, b, c);
    k.unique = false;
    return k;
}

constexpr std::array MAK_KEYS{uniq("MAK:KEY1", "MFR_NO"), dups("MAK:KEY2", "MFR_NAME")};
constexpr std::array MOD_KEYS{uniq("MOD:KEY1", "MFR_NO", "MODEL_NO"), uniq("MOD:KEY2", "MODEL_NO")};
constexpr std::array CID_KEYS{uniq("CID:KEY1", "RANGE_NO")};
constexpr std::array USE_KEYS{dups("USE:KEY1", "USAGE_NO")};
constexpr std::array DUR_KEYS{uniq("DUR:KEY1", "CID_RANGE", "USAGE_NO", "DURATION"),
                              dups("DUR:KEY2", "CID_RANGE", "USAGE_NO")};
constexpr std::array PAR_KEYS{dups("PAR:KEY1", "PARM_TYPE", "PARM_CODE"),
                              uniq("PAR:KEY2", "PARM_TYPE", "PARM_CODE", "PARM_SUB")};
constexpr std::array CAM_KEYS{dups("CAM:KEY1", "MODEL_NO", "LIFTER_CODE", "DURATION"), uniq("CAM:KEY2", "PART_NO")};
constexpr std::array OTH_KEYS{uniq("OTH:KEY1", "PART_NO"), uniq("OTH:KEY2", "PART_GROUP", "PART_NO")};
constexpr std::array WAR_KEYS{uniq("WAR:KEY1", "WARN_CODE")};
constexpr std::array TIR_KEYS{dups("TIR:KEY1", "TIRE_TYPE", "TIRE_SIZE"), dups("TIR:KEY2", "TIRE_TYPE", "DIAMETER")};
constexpr std::array MES_KEYS{uniq("MES:KEY1", "MSG_NO")};
constexpr std::array VEH_KEYS{dups("VEH:KEY1", "WEIGHT")};
constexpr std::array MAI_KEYS{uniq("MAI:KEY1", "MAIL_KEY")};
constexpr std::array TEC_KEYS{uniq("TEC:KEY1", "TOPIC_NO", "NOTE_NO")};
constexpr std::array TOP_KEYS{uniq("TOP:KEY1", "TOPIC_NO")};

// `written` and `personal` are false unless a file asks for them.
template <class Rec, std::size_t K>
constexpr FileLayout layout(const std::array<KeyDef, K>& keys, bool written = false, bool personal = false) {
    using T = RecordTraits<Rec>;
    return FileLayout{T::file, T::prefix, T::record_size, T::memo_size, T::descs, keys, written, personal};
}

// The order is that of Context::tables(). Only the MaiRecord file is marked written and personal,
// which gives it the extra settings in file_spec.
const std::array<FileLayout, FILE_COUNT> LAYOUTS{
    layout<MakRecord>(MAK_KEYS),       layout<ModRecord>(MOD_KEYS), layout<CidRecord>(CID_KEYS),
    layout<UseRecord>(USE_KEYS),       layout<DurRecord>(DUR_KEYS), layout<ParRecord>(PAR_KEYS),
    layout<CamRecord>(CAM_KEYS),       layout<OthRecord>(OTH_KEYS), layout<WarRecord>(WAR_KEYS),
    layout<TirRecord>(TIR_KEYS),       layout<MesRecord>(MES_KEYS), layout<VehRecord>(VEH_KEYS),
    layout<MaiRecord>(MAI_KEYS, true, true), layout<TecRecord>(TEC_KEYS), layout<TopRecord>(TOP_KEYS),
};

// Kept out of LAYOUTS, so file_layouts() and find_layout() do not return it; it has no keys and no
// memo.
const FileLayout CONFIG_LAYOUT{RecordTraits<ConfigGroup>::file,        RecordTraits<ConfigGroup>::prefix,
                               RecordTraits<ConfigGroup>::record_size, 0,
                               RecordTraits<ConfigGroup>::descs,       {},
                               false,                                  false};

// Short and Long share one type because the segment's size tells them apart. Memo ends up as
// String here, but file_spec refuses a memo before asking.
SegType seg_type(FieldType t) {
    switch (t) {
        case FieldType::Byte:
            return SegType::UInt;
        case FieldType::Short:
        case FieldType::Long:
            return SegType::Int;
        case FieldType::Real:
            return SegType::Real;
        case FieldType::Decimal:
            return SegType::Packed;
        case FieldType::String:
        case FieldType::Memo:
            break;
    }
    return SegType::String;
}

}  // namespace

std::span<const FileLayout> file_layouts() { return LAYOUTS; }

// The name must match exactly, case included; null when no file has it.
const FileLayout* find_layout(std::string_view file) {
    for (const auto& l : LAYOUTS)
        if (l.file == file) return &l;
    return nullptr;
}

const FileLayout& config_layout() { return CONFIG_LAYOUT; }

const FieldDesc* find_field(const FileLayout& layout, std::string_view name) {
    for (const auto& f : layout.fields)
        if (f.name == name) return &f;
    return nullptr;
}

FileSpec file_spec(const FileLayout& layout) {
    FileSpec spec;
    spec.name = std::string(layout.file);
    spec.record_size = layout.record_size;
    spec.memo_size = layout.memo_size;
    spec.personal = layout.personal;
    // Files not marked written keep the FileSpec defaults for record checks, key lag and restore
    // hint.
    if (layout.written) {
        spec.record_checks = true;
        spec.key_lag = 128;
        spec.restore_hint = "; restore " + spec.name + ".DAT and " + spec.name +
                            ".CHK from a copy, or write them again from the chain's PostgreSQL database";
    }
    for (const auto& k : layout.keys) {
        KeySpec ks;
        ks.name = std::string(k.name);
        ks.unique = k.unique;
        // Segments follow the order of the key's fields, so MOD:KEY1 compares MFR_NO first and
        // MODEL_NO second.
        for (std::size_t i = 0; i < k.count; ++i) {
            const FieldDesc* f = find_field(layout, k.fields[i]);
            // A misspelt column in the key tables still compiles and shows up here, when the
            // file's spec is built. Memos are refused because their bytes lie after the record, at
            // an offset equal to the record size.
            if (f == nullptr || f->type == FieldType::Memo)
                throw std::logic_error("key " + ks.name + " names no field " + std::string(k.fields[i]));
            ks.segments.push_back(KeySegment{f->offset, f->size, seg_type(f->type)});
        }
        spec.keys.push_back(std::move(ks));
    }
    return spec;
}

}  // namespace rs

// The tool's file list, drawn from the data layer's layouts, and typed field access.
#include "catalog/catalog_model.h"

#include <stdexcept>

#include "data/file_catalogue.h"

namespace rs::tools {

namespace {

// Turns one layout field into a CSV column. Only the integer types get a min and max. There is no
// default case, so a FieldType not listed here would keep FieldInfo's own defaults: Whole, an
// empty type and the range 0 to 0.
FieldInfo field_info(const FieldDesc& d) {
    FieldInfo f;
    f.name = std::string(d.name);
    // The description is kept whole because the typed accessors below hand it, not the FieldInfo,
    // to the data layer.
    f.desc = d;
    f.offset = d.offset;
    f.size = d.size;
    switch (d.type) {
        case FieldType::Byte:
            f.kind = FieldKind::Whole, f.type = "BYTE", f.min = 0, f.max = 255;
            break;
        case FieldType::Short:
            f.kind = FieldKind::Whole, f.type = "SHORT", f.min = -32768, f.max = 32767;
            break;
        case FieldType::Long:
            f.kind = FieldKind::Whole, f.type = "LONG", f.min = -2147483648LL, f.max = 2147483647LL;
            break;
        case FieldType::Real:
            f.kind = FieldKind::Real, f.type = "REAL";
            break;
        case FieldType::Decimal:
            f.kind = FieldKind::Decimal;
            // The width counts all digits, those after the point included: DECIMAL(5,2) leaves
            // three before it.
            f.digits = static_cast<int>(d.width);
            f.places = static_cast<int>(d.places);
            f.type = "DECIMAL(" + std::to_string(d.width) + "," + std::to_string(d.places) + ")";
            break;
        case FieldType::String:
            f.kind = FieldKind::Text, f.width = d.width, f.type = "STRING(" + std::to_string(d.width) + ")";
            break;
        case FieldType::Memo:
            // In a memo's description `places` holds the number of lines and `width` the
            // characters per line, so 10 lines of 60 are written as MEMO(600).
            f.kind = FieldKind::Memo, f.width = d.width, f.lines = d.places;
            f.type = "MEMO(" + std::to_string(d.width * d.places) + ")";
            break;
    }
    return f;
}

FileInfo file_info(const FileLayout& layout, bool keyed) {
    FileInfo fi;
    fi.name = std::string(layout.file);
    fi.prefix = std::string(layout.prefix);
    fi.keyed = keyed;
    if (keyed) {
        fi.spec = file_spec(layout);
    } else {
        // A plain file gets no keys, but both sizes are still needed: bytes() adds them up to size
        // a record buffer.
        fi.spec.name = fi.name;
        fi.spec.record_size = layout.record_size;
        fi.spec.memo_size = layout.memo_size;
    }
    for (const FieldDesc& d : layout.fields) fi.fields.push_back(field_info(d));
    return fi;
}

// RECNUM.DAT: the counter, one LONG.
FileInfo recnum_info() {
    FileInfo fi;
    fi.name = "RECNUM";
    fi.prefix = "RN";
    fi.keyed = false;
    fi.spec.name = "RECNUM";
    // Must equal the size of the one field below, which fills the whole record.
    fi.spec.record_size = 4;
    FieldDesc d;
    d.name = "LAST_NO";
    d.type = FieldType::Long;
    d.width = 4;
    d.size = 4;
    fi.fields.push_back(field_info(d));
    return fi;
}

// The order of these pushes fixes the positions that catalogue_index returns.
std::vector<FileInfo> make_files() {
    std::vector<FileInfo> files;
    for (const FileLayout& layout : file_layouts()) files.push_back(file_info(layout, true));
    files.push_back(file_info(config_layout(), false));
    files.push_back(recnum_info());
    return files;
}

}  // namespace

int FileInfo::field_index(std::string_view column) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == column) return static_cast<int>(i);
    return -1;
}

// Matches the first byte of a field only: for a LONG at offset 4, 4 finds it and 6 gives -1.
int FileInfo::field_at(std::uint32_t off) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].offset == off) return static_cast<int>(i);
    return -1;
}

const std::vector<FileInfo>& catalogue_files() {
    // Built once, even when several threads come first together, and kept until the program ends,
    // so references into the list can be held.
    static const std::vector<FileInfo> files = make_files();  // constant after first use
    return files;
}

std::size_t catalogue_index(std::string_view name) {
    const auto& files = catalogue_files();
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i].name == name) return i;
    throw std::out_of_range("no catalogue file " + std::string(name));
}

const FileInfo& catalogue_file(std::string_view name) { return catalogue_files()[catalogue_index(name)]; }

// In these accessors `rec` is the start of the record, not of the field. The setters compare
// nothing with f.min and f.max; that is left to the caller.
std::int64_t get_whole(const FileInfo&, const FieldInfo& f, const std::uint8_t* rec) { return field_int(f.desc, rec); }
void set_whole(const FileInfo&, const FieldInfo& f, std::uint8_t* rec, std::int64_t v) { set_field_int(f.desc, rec, v); }
double get_real(const FileInfo&, const FieldInfo& f, const std::uint8_t* rec) { return field_number(f.desc, rec); }
void set_real(const FileInfo&, const FieldInfo& f, std::uint8_t* rec, double v) { set_field_number(f.desc, rec, v); }

bool get_decimal(const FileInfo&, const FieldInfo& f, const std::uint8_t* rec, std::int64_t& scaled) {
    // Set before the check, so `scaled` is overwritten even when the result is false.
    scaled = field_int(f.desc, rec);
    // Every digit nibble 0 to 9, the last nibble a sign (0xA to 0xF).
    const std::uint8_t* at = rec + f.offset;
    // Two digits to a byte, the sign in the last half: three bytes hold five digits and a sign.
    const std::uint32_t nibbles = 2 * f.size;
    for (std::uint32_t i = 0; i < nibbles; ++i) {
        // The high nibble comes first. 12 34 5C passes as 1 2 3 4 5 with sign C; 12 3A 5C fails at
        // the fourth nibble, and 12 34 56 at the last, where 6 is no sign.
        unsigned v = i % 2 == 0 ? at[i / 2] >> 4 : at[i / 2] & 0x0F;
        if (i + 1 < nibbles ? v > 9 : v < 0xA) return false;
    }
    return true;
}
// The value comes without its point: 12.34 with two places is passed as 1234.
void set_decimal(const FileInfo&, const FieldInfo& f, std::uint8_t* rec, std::int64_t scaled) {
    set_field_int(f.desc, rec, scaled);
}

std::string get_text(const FileInfo&, const FieldInfo& f, const std::uint8_t* rec) { return field_text(f.desc, rec); }
void set_text(const FileInfo&, const FieldInfo& f, std::uint8_t* rec, std::string_view cp437) {
    set_field_text(f.desc, rec, cp437);
}
std::vector<std::string> get_memo(const FileInfo&, const FieldInfo& f, const std::uint8_t* rec) {
    return field_lines(f.desc, rec);
}
void set_memo(const FileInfo&, const FieldInfo& f, std::uint8_t* rec, const std::vector<std::string>& lines) {
    set_field_lines(f.desc, rec, lines);
}

std::vector<std::uint8_t> blank_record(const FileInfo& file) {
    // Zero bytes alone would not make a blank record: texts need blanks, and a packed decimal of
    // zero bytes has no sign nibble, so get_decimal would refuse it. Hence each field is written
    // through its setter.
    std::vector<std::uint8_t> rec(file.bytes(), 0);
    for (const FieldInfo& f : file.fields) {
        switch (f.kind) {
            case FieldKind::Text:
                set_field_text(f.desc, rec.data(), "");
                break;
            case FieldKind::Memo:
                set_field_lines(f.desc, rec.data(), {});
                break;
            case FieldKind::Real:
                set_field_number(f.desc, rec.data(), 0.0);
                break;
            // Whole and Decimal fields both come here, as both are set from an integer.
            default:
                set_field_int(f.desc, rec.data(), 0);
        }
    }
    return rec;
}

}  // namespace rs::tools

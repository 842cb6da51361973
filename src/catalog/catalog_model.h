// The tool's view of the catalogue files: for each keyed file (and for CONFIG.DAT and
// RECNUM.DAT) its fields as CSV columns, in record order, with their type, width and
// place in the record bytes, and typed access to a record buffer. Drawn from the data
// layer's field metadata, so the tool has one loop over fields, not one per file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_io.h"
#include "storage/keyed_file.h"

namespace rs::tools {

enum class FieldKind { Whole, Real, Decimal, Text, Memo };

struct FieldInfo {
    std::string name;   // the CSV column: the field name without prefix ("PARM_CODE_3")
    FieldKind kind = FieldKind::Whole;
    std::string type;   // as written in the layouts: "BYTE", "DECIMAL(5,2)", "STRING(15)"
    std::int64_t min = 0, max = 0;  // Whole: the range of the type
    int digits = 0, places = 0;     // Decimal
    std::size_t width = 0;          // Text: characters; Memo: characters per line
    std::size_t lines = 0;          // Memo: number of lines
    std::uint32_t offset = 0;       // first byte within the record buffer (memo after record)
    std::uint32_t size = 0;         // bytes
    FieldDesc desc;                 // the data layer's description, for the byte forms
};

struct FileInfo {
    std::string name;    // "ENGMODL"; the source is NAME.csv, the data file NAME.DAT
    std::string prefix;  // "MOD"
    bool keyed = true;   // false for CONFIG and RECNUM
    FileSpec spec;       // keyed files: sizes and keys; plain files: record_size only
    std::vector<FieldInfo> fields;

    std::size_t bytes() const { return spec.record_size + spec.memo_size; }
    // Index of the field with this column name, or -1.
    int field_index(std::string_view column) const;
    // The field that starts at this record offset, or -1 (used to name key fields).
    int field_at(std::uint32_t offset) const;
};

// The fifteen keyed files in the order of opening, then CONFIG and RECNUM.
const std::vector<FileInfo>& catalogue_files();
// The file of that name; throws std::out_of_range for an unknown name.
const FileInfo& catalogue_file(std::string_view name);
// Position of the file in catalogue_files().
std::size_t catalogue_index(std::string_view name);

// Typed access to one field of a record buffer of file.bytes() bytes.
std::int64_t get_whole(const FileInfo& file, const FieldInfo& f, const std::uint8_t* rec);
void set_whole(const FileInfo& file, const FieldInfo& f, std::uint8_t* rec, std::int64_t v);
double get_real(const FileInfo& file, const FieldInfo& f, const std::uint8_t* rec);
void set_real(const FileInfo& file, const FieldInfo& f, std::uint8_t* rec, double v);
// DECIMAL values scaled by 10^places. get_decimal is false when the bytes are no valid
// packed decimal.
bool get_decimal(const FileInfo& file, const FieldInfo& f, const std::uint8_t* rec, std::int64_t& scaled);
void set_decimal(const FileInfo& file, const FieldInfo& f, std::uint8_t* rec, std::int64_t scaled);
// Texts as code page 437 bytes: all `width` characters (get), padded with blanks (set).
std::string get_text(const FileInfo& file, const FieldInfo& f, const std::uint8_t* rec);
void set_text(const FileInfo& file, const FieldInfo& f, std::uint8_t* rec, std::string_view cp437);
std::vector<std::string> get_memo(const FileInfo& file, const FieldInfo& f, const std::uint8_t* rec);
void set_memo(const FileInfo& file, const FieldInfo& f, std::uint8_t* rec, const std::vector<std::string>& lines);

// A blank record: blanks in texts and memos, zero in numbers.
std::vector<std::uint8_t> blank_record(const FileInfo& file);

}  // namespace rs::tools

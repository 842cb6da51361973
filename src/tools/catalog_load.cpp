// Reading the catalogue from its CSV sources or from a DATA directory.
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/catalog.h"
#include "tools/cell_values.h"
#include "tools/csv.h"

namespace rs::tools {

namespace {

bool read_whole_file(const std::string& path, std::string& text) {
    // Binary mode keeps every byte as stored; the record arithmetic on data files depends on the
    // exact size.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    // An empty file is a success with empty text. Only a failed open or a read error returns
    // false.
    return !in.bad();
}

// Files whose source may be missing: the mailing list is built empty, the counter 0.
bool source_optional(const FileInfo& fi) { return fi.name == "MAILLIST" || fi.name == "RECNUM"; }

// Puts one cell into the record; the fault in words, or empty.
std::string put_cell(const FileInfo& fi, const FieldInfo& f, std::uint8_t* rec, std::string_view cell) {
    // Every case returns its fault before the setter runs, so a refused cell leaves the record's
    // blank value untouched.
    switch (f.kind) {
        case FieldKind::Whole: {
            auto v = parse_whole(cell, f.min, f.max, f.type);
            if (!v.value) return v.fault;
            set_whole(fi, f, rec, *v.value);
            return {};
        }
        case FieldKind::Real: {
            auto v = parse_real(cell);
            if (!v.value) return v.fault;
            set_real(fi, f, rec, *v.value);
            return {};
        }
        case FieldKind::Decimal: {
            auto v = parse_decimal(cell, f.digits, f.places);
            if (!v.value) return v.fault;
            set_decimal(fi, f, rec, *v.value);
            return {};
        }
        case FieldKind::Text: {
            auto v = parse_text(cell, f.width);
            if (!v.value) return v.fault;
            set_text(fi, f, rec, *v.value);
            return {};
        }
        case FieldKind::Memo: {
            auto v = parse_memo(cell, f.lines, f.width);
            if (!v.value) return v.fault;
            set_memo(fi, f, rec, *v.value);
            return {};
        }
    }
    return "unknown field type";
}

// Why a value read from a data file could not have come from a source; empty if fine.
std::string value_fault(const FileInfo& fi, const FieldInfo& f, const std::uint8_t* rec) {
    switch (f.kind) {
        case FieldKind::Whole:
            // The bytes of a whole number always read as some number, so there is nothing to
            // refuse.
            return {};
        case FieldKind::Real: {
            double v = get_real(fi, f, rec);
            return std::isfinite(v) ? std::string() : std::string("not a finite number");
        }
        case FieldKind::Decimal: {
            std::int64_t scaled = 0;
            // Only the success of the unpacking matters here; the scaled value is dropped.
            return get_decimal(fi, f, rec, scaled) ? std::string() : std::string("not a valid packed decimal");
        }
        case FieldKind::Text:
            return text_fault(get_text(fi, f, rec));
        case FieldKind::Memo: {
            std::vector<std::string> lines = get_memo(fi, f, rec);
            // The first faulty line ends the search, so a memo gives at most one fault, with its
            // lines counted from 1.
            for (std::size_t k = 0; k < lines.size(); ++k) {
                std::string why = text_fault(lines[k]);
                if (!why.empty()) return "memo line " + std::to_string(k + 1) + ": " + why;
            }
            return {};
        }
    }
    return {};
}

void load_source_table(const std::string& dir, Table& t, std::vector<Fault>& faults) {
    const FileInfo& fi = *t.file;
    std::string text;
    if (!read_whole_file(dir + "/" + t.source, text)) {
        // A missing optional file leaves the table without rows and not present, and adds no
        // fault.
        if (!source_optional(fi)) faults.push_back({t.source, 0, 0, 0, "", "the file is missing or unreadable"});
        return;
    }
    // Set before parsing, so a file that turns out to have no header row still counts as present,
    // with no rows.
    t.present = true;
    CsvTable csv = parse_csv(text);
    // Faults of form do not stop the load: the records that were parsed are still read, so one run
    // can report as much as possible.
    for (const CsvError& e : csv.errors) faults.push_back({t.source, e.line, e.column, 0, "", e.message});
    if (csv.records.empty()) {
        faults.push_back({t.source, 1, 0, 0, "", "the file has no header row"});
        return;
    }

    const CsvRecord& header = csv.records.front();
    // Maps each field to its 1-based CSV column, with 0 for not found. Columns may therefore stand
    // in any order in the source.
    std::vector<int> column_of(fi.fields.size(), 0);
    for (std::size_t k = 0; k < header.cells.size(); ++k) {
        std::string name(trim(header.cells[k]));
        const int col = static_cast<int>(k) + 1;
        int idx = fi.field_index(name);
        if (idx < 0) {
            faults.push_back({t.source, header.line, col, 0, name, "unknown column"});
        } else if (column_of[static_cast<std::size_t>(idx)] != 0) {
            // The first column of a name wins. For a header A,B,A the field A is read from column
            // 1, and column 3 is reported and ignored.
            faults.push_back({t.source, header.line, col, 0, name,
                              "column repeated (first in column " +
                                  std::to_string(column_of[static_cast<std::size_t>(idx)]) + ")"});
        } else {
            column_of[static_cast<std::size_t>(idx)] = col;
        }
    }
    for (std::size_t i = 0; i < fi.fields.size(); ++i)
        if (column_of[i] == 0) faults.push_back({t.source, header.line, 0, 0, fi.fields[i].name, "column is missing"});

    for (std::size_t r = 1; r < csv.records.size(); ++r) {
        const CsvRecord& rec = csv.records[r];
        Row row;
        row.line = rec.line;
        row.columns = column_of;
        row.lines.assign(fi.fields.size(), 0);
        row.bad.assign(fi.fields.size(), false);
        // Starting from a blank record gives every field that is skipped or refused below a
        // defined value.
        row.bytes = blank_record(fi);
        // The record is still loaded. Under a header of 5 columns, a record of 4 cells has the
        // field of column 5 marked bad, and a sixth cell would go unread.
        if (rec.cells.size() != header.cells.size())
            faults.push_back({t.source, rec.line, 0, 0, "",
                              "the record has " + std::to_string(rec.cells.size()) + " fields, the header " +
                                  std::to_string(header.cells.size())});
        for (std::size_t i = 0; i < fi.fields.size(); ++i) {
            const int col = column_of[i];
            if (col == 0 || static_cast<std::size_t>(col) > rec.cells.size()) {
                row.bad[i] = true;
                continue;
            }
            const auto cell = static_cast<std::size_t>(col) - 1;
            // A cell can start on a later line than its record when an earlier cell spans lines,
            // so its own line is kept for faults.
            row.lines[i] = rec.lines[cell];
            std::string why = put_cell(fi, fi.fields[i], row.bytes.data(), rec.cells[cell]);
            if (!why.empty()) {
                faults.push_back({t.source, row.lines[i], col, 0, fi.fields[i].name, why});
                row.bad[i] = true;
            }
        }
        t.rows.push_back(std::move(row));
    }
    // The fault points to the second record when there are too many, and carries no line when
    // there is none.
    if (!fi.keyed && t.rows.size() != 1)
        faults.push_back({t.source, t.rows.size() > 1 ? t.rows[1].line : 0, 0, 0, "",
                          "the file holds " + std::to_string(t.rows.size()) + " records; it must hold exactly one"});
}

void load_data_table(const std::string& dir, Table& t, std::vector<Fault>& faults) {
    const FileInfo& fi = *t.file;
    std::string bytes;
    if (!read_whole_file(dir + "/" + t.source, bytes)) {
        // Every data file is required here, including the two whose sources may be missing.
        faults.push_back({t.source, 0, 0, 0, "", "the file is missing or unreadable"});
        return;
    }
    t.present = true;
    const std::size_t size = fi.bytes();
    // The division drops a partial record at the end: 1050 bytes at 100 a record give 10 rows, and
    // the odd size is reported below.
    std::size_t count = bytes.size() / size;
    if (fi.keyed) {
        if (bytes.size() % size != 0)
            faults.push_back({t.source, 0, 0, 0, "",
                              "its size of " + std::to_string(bytes.size()) + " bytes is not a whole number of " +
                                  std::to_string(size) + "-byte records"});
        // The keyed file is opened only to test it with its keys; the rows come from the bytes
        // already read.
        KeyedFile kf(fi.spec);
        if (!kf.open(dir)) {
            // Other failures to open are reported only when the size is a whole number of records,
            // as an odd size already has its fault.
            if (kf.error_code() == ferr::RebuildKeys)
                faults.push_back({t.source, 0, 0, 0, "", "its key files are missing, damaged or stale"});
            else if (bytes.size() % size == 0)
                faults.push_back({t.source, 0, 0, 0, "", "cannot be opened: " + kf.error_text()});
        }
        kf.close();
    } else {
        if (bytes.size() != size)
            faults.push_back({t.source, 0, 0, 0, "",
                              "it holds " + std::to_string(bytes.size()) + " bytes; it must hold " +
                                  std::to_string(size)});
        // A file that is too short gives no row, and one that is too long gives only its first
        // record.
        count = bytes.size() >= size ? 1 : 0;
    }
    for (std::size_t r = 0; r < count; ++r) {
        Row row;
        row.record = static_cast<int>(r) + 1;
        // No CSV columns exist here, so they are all 0, and row.lines stays empty; fault_at allows
        // for both.
        row.columns.assign(fi.fields.size(), 0);
        row.bad.assign(fi.fields.size(), false);
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + r * size;
        row.bytes.assign(p, p + size);
        for (std::size_t i = 0; i < fi.fields.size(); ++i) {
            std::string why = value_fault(fi, fi.fields[i], row.bytes.data());
            if (!why.empty()) {
                faults.push_back({t.source, 0, 0, row.record, fi.fields[i].name, why});
                // The bytes stay as they were in the file; the mark is what keeps later checks
                // from using them.
                row.bad[i] = true;
            }
        }
        t.rows.push_back(std::move(row));
    }
}

}  // namespace

std::string format_fault(const Fault& f) {
    std::string s = f.file;
    // A record number takes the place of a line, and a column is printed only after a line.
    if (f.record > 0) {
        s += ":record " + std::to_string(f.record);
    } else if (f.line > 0) {
        s += ":" + std::to_string(f.line);
        if (f.column > 0) s += ":" + std::to_string(f.column);
    }
    s += ": ";
    if (!f.field.empty()) s += f.field + ": ";
    s += f.message;
    return s;
}

Fault Table::fault_at(const Row& row, int field, std::string message) const {
    Fault f;
    f.file = source;
    f.line = row.line;
    f.record = row.record;
    if (field >= 0) {
        const auto i = static_cast<std::size_t>(field);
        if (i < row.lines.size() && row.lines[i] > 0) f.line = row.lines[i];
        // The columns are read without a size test, so each loader must give a row one entry per
        // field.
        f.column = row.columns[static_cast<std::size_t>(field)];
        f.field = file->fields[static_cast<std::size_t>(field)].name;
    }
    f.message = std::move(message);
    return f;
}

// The index is a position in the list of files, so it holds only while tables has one entry per
// file in that order. A position outside the list throws.
Table& Catalogue::table(std::string_view name) { return tables.at(catalogue_index(name)); }
const Table& Catalogue::table(std::string_view name) const { return tables.at(catalogue_index(name)); }

Catalogue load_sources(const std::string& dir, std::vector<Fault>& faults) {
    Catalogue cat;
    for (const FileInfo& fi : catalogue_files()) {
        Table t;
        // The table keeps this address, so the list of files must outlive the catalogue.
        t.file = &fi;
        t.source = fi.name + ".csv";
        load_source_table(dir, t, faults);
        // The table is added even when its file could not be read, as skipping it would shift the
        // positions that Catalogue::table relies on.
        cat.tables.push_back(std::move(t));
    }
    return cat;
}

Catalogue load_data(const std::string& dir, std::vector<Fault>& faults) {
    Catalogue cat;
    cat.from_data = true;
    for (const FileInfo& fi : catalogue_files()) {
        Table t;
        t.file = &fi;
        t.source = fi.name + ".DAT";
        load_data_table(dir, t, faults);
        cat.tables.push_back(std::move(t));
    }
    return cat;
}

}  // namespace rs::tools

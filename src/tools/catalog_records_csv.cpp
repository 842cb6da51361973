// Streaming a file of fixed-length records to CSV, a record at a time.
#include "tools/catalog_records_csv.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tools/cell_values.h"
#include "tools/csv.h"

namespace fs = std::filesystem;

namespace rs::tools {

namespace {

// Turns a file of fixed-length binary records into CSV, holding one record in memory at a time.
// records_csv writes the header row, then reads into a single buffer, makes a cell of each field
// and writes the row before the next read. cell_of picks the formatter by field type; a special
// callback may claim a field first, and other text cells pass through text_cell last. Rows go to
// out, and the reason for stopping early goes to err.
std::string cell_of(const FieldDesc& f, const std::uint8_t* rec) {
    switch (f.type) {
        case FieldType::Byte:
        case FieldType::Short:
        case FieldType::Long:
            return std::to_string(field_int(f, rec));
        case FieldType::Real:
            return format_real(field_number(f, rec));
        case FieldType::Decimal:
            return format_decimal(field_int(f, rec), static_cast<int>(f.places));
        case FieldType::String:
            return format_text(field_text(f, rec));
        case FieldType::Memo:
            return format_memo(field_lines(f, rec));
    }
    return {};
}

}  // namespace

int records_csv(const std::string& data, const std::string& name, std::uint32_t record_size,
                std::span<const FieldDesc> fields, const SpecialCell& special, const std::string& missing_note,
                std::ostream& out, std::ostream& err, TextCells text) {
    if (!fs::is_directory(data)) {
        err << "revscout-catalog: " << data << " is not a directory\n";
        return 2;
    }
    std::vector<std::string> cells;
    for (const FieldDesc& f : fields) cells.emplace_back(f.name);
    // The header goes out before the file is looked for, so a missing file still gives a listing,
    // with no rows and status 0.
    out << csv_line(cells);

    const std::string path = (fs::path(data) / name).string();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        if (!missing_note.empty()) err << "revscout-catalog: " << missing_note << "\n";
        return 0;
    }
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        err << "revscout-catalog: " << path << " is not a regular file\n";
        return 1;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "revscout-catalog: cannot read " << path << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    std::vector<std::uint8_t> rec(record_size);
    std::uint64_t whole = 0;
    for (;;) {
        in.read(reinterpret_cast<char*>(rec.data()), static_cast<std::streamsize>(record_size));
        const auto got = static_cast<std::size_t>(in.gcount());
        // A short read is the end of the file or a failure. With records of 100 bytes, a file of
        // 250 gives two rows, then got is 50: noted on err, and the status stays 0.
        if (got < record_size) {
            if (in.bad()) {
                err << "revscout-catalog: cannot read " << path << " after record " << whole << "\n";
                return 1;
            }
            if (got > 0)
                err << "revscout-catalog: " << name << " ends in a partial record of " << got << " of "
                    << record_size << " bytes after record " << whole
                    << " (a write cut short); it is not listed\n";
            break;
        }
        ++whole;
        cells.clear();
        for (const FieldDesc& f : fields) {
            std::string cell;
            // A cell claimed by special is used as it is, even when empty, and skips text_cell.
            if (!special || !special(f, rec.data(), cell)) {
                cell = cell_of(f, rec.data());
                // Only texts and memos are guarded, so a numeric -5 gets no apostrophe.
                if (f.type == FieldType::String || f.type == FieldType::Memo) cell = text_cell(std::move(cell), text);
            }
            cells.push_back(std::move(cell));
        }
        out << csv_line(cells);
    }
    // Flushing here brings a failed buffered write to light before the status is chosen.
    out.flush();
    if (!out) {
        err << "revscout-catalog: cannot write the listing\n";
        return 1;
    }
    return 0;
}

}  // namespace rs::tools

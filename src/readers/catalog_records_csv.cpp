// Streaming a file of fixed-length records to CSV, a record at a time.
#include "readers/catalog_records_csv.h"

#include "readers/catalog_readers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "storage/keyed_io.h"
#include "storage/record_checks.h"
#include "catalog/cell_values.h"
#include "catalog/csv.h"

namespace fs = std::filesystem;

namespace rs::tools {

namespace {

// A text cell (UTF-8, without its trailing blanks) onto the end of the row; one that a
// spreadsheet would take for a formula gets its apostrophe (text_cell) unless the text is
// written as typed.
void append_text_cell(std::string& row, std::string_view text, TextCells mode) {
    if (mode == TextCells::Spreadsheet && read_as_formula(text))
        append_csv_field(row, text_cell(std::string(text), mode));
    else
        append_csv_field(row, text);
}

// The cell of a field by its type onto the end of the row: numbers need no quotes.
void append_cell(const FieldDesc& f, const std::uint8_t* rec, std::string& row, TextCells mode) {
    switch (f.type) {
        case FieldType::Byte:
        case FieldType::Short:
        case FieldType::Long: {
            char digits[24];
            const auto r = std::to_chars(digits, digits + sizeof digits, field_int(f, rec));
            row.append(digits, r.ptr);
            return;
        }
        case FieldType::Real:
            append_csv_field(row, format_real(field_number(f, rec)));
            return;
        case FieldType::Decimal:
            append_csv_field(row, format_decimal(field_int(f, rec), static_cast<int>(f.places)));
            return;
        case FieldType::String: {
            // Printable ASCII is the same in UTF-8: taken as it is.
            const auto* p = reinterpret_cast<const char*>(rec + f.offset);
            std::size_t n = f.size;
            while (n > 0 && p[n - 1] == ' ') --n;
            if (std::all_of(p, p + n, [](char c) { return c >= 0x20 && c < 0x7F; }))
                append_text_cell(row, std::string_view(p, n), mode);
            else
                append_text_cell(row, format_text(field_text(f, rec)), mode);
            return;
        }
        case FieldType::Memo:
            append_text_cell(row, format_memo(field_lines(f, rec)), mode);
            return;
    }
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
    fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        err << "revscout-catalog: cannot read " << path << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    // The file streams through: whole records read about 4 MiB at a time, the block's
    // rows made in pieces side by side (one thread a piece) and written in order, so
    // that memory stays the same at any length of file.
    const std::size_t per_read = std::max<std::size_t>(1, (std::size_t{4} << 20) / record_size);
    const unsigned pieces = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::uint8_t> chunk(per_read * record_size);
    std::vector<std::string> rows(pieces);
    auto make_rows = [&](std::string& piece, const std::uint8_t* first, std::size_t count) {
        piece.clear();
        std::string cell;  // a cell written by `special`
        for (std::size_t r = 0; r < count; ++r) {
            const std::uint8_t* rec = first + r * record_size;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (i > 0) piece += ',';
                if (special && special(fields[i], rec, cell)) append_csv_field(piece, cell);
                else append_cell(fields[i], rec, piece, text);
            }
            piece += '\n';
        }
    };
    // The records' check values, where the file has them: a record that fails its value
    // is listed as it stands and said, and the status is 1.
    const std::string chk = name.substr(0, name.rfind('.')) + ".CHK";
    RecordChecks checks;
    const bool checked = checks.open(RecordChecks::path_for(path), static_cast<std::uint32_t>(record_size), false);
    if (!checked && !checks.missing()) {
        err << "revscout-catalog: " << chk << " " << checks.error_text().substr(chk.size() + 1)
            << "; the records of " << name << " cannot be checked\n";
    }
    const std::uint64_t values = checked ? checks.count() : 0;
    std::uint64_t differ = 0;
    bool failed = !checked && !checks.missing();
    std::vector<std::uint64_t> held_values;
    auto check_block = [&](std::uint64_t first, std::size_t count) {
        if (!checked || first >= values) return;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, values - first));
        held_values.resize(n);
        if (!checks.values(first, n, held_values.data())) {
            err << "revscout-catalog: " << chk << " " << checks.error_text() << "\n";
            failed = true;
            return;
        }
        for (std::size_t i = 0; i < n; ++i)
            if (held_values[i] != RecordChecks::value_of(chunk.data() + i * record_size, record_size) && ++differ <= 10)
                err << "revscout-catalog: " << name << " record " << first + i + 1
                    << " differs from the one written (its check value in " << chk << "); it is listed as it stands\n";
    };
    std::uint64_t whole = 0;
    std::size_t held = 0;  // bytes of chunk read and not yet listed
    for (bool end = false; !end;) {
        // Fill the block (a read may give less than asked).
        while (held < chunk.size()) {
            const ssize_t got = ::read(fd.get(), chunk.data() + held, chunk.size() - held);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                err << "revscout-catalog: cannot read " << path << " after record " << whole << "\n";
                return 1;
            }
            if (got == 0) {
                end = true;
                break;
            }
            held += static_cast<std::size_t>(got);
        }
        const std::size_t records = held / record_size;
        check_block(whole, records);
        const std::size_t share = (records + pieces - 1) / pieces;
        std::vector<std::thread> helpers;
        for (unsigned t = 1; t < pieces && t * share < records; ++t)
            helpers.emplace_back(make_rows, std::ref(rows[t]), chunk.data() + t * share * record_size,
                                 std::min(share, records - t * share));
        make_rows(rows[0], chunk.data(), std::min(share, records));
        for (std::thread& h : helpers) h.join();
        for (std::size_t t = 0; t <= helpers.size(); ++t)
            out.write(rows[t].data(), static_cast<std::streamsize>(rows[t].size()));
        whole += records;
        const std::size_t used = records * record_size;
        if (used > 0 && used < held) std::memmove(chunk.data(), chunk.data() + used, held - used);
        held -= used;
    }
    if (held > 0)
        err << "revscout-catalog: " << name << " ends in a partial record of " << held << " of " << record_size
            << " bytes after record " << whole << " (a write cut short); it is not listed\n";
    if (differ > 10) err << "revscout-catalog: " << differ - 10 << " more records of " << name << " differ\n";
    if (checked && values != whole)
        err << "revscout-catalog: " << name << " holds " << whole << " records and " << chk << " " << values
            << " check values: "
            << (whole < values              ? "records have been lost from its end"
                : checks.ends_in_part()     ? chk + " has been cut short"
                                            : chk + " has been cut short, or records were added without their values")
            << "\n";
    out.flush();
    if (!out) {
        err << "revscout-catalog: cannot write the listing\n";
        return 1;
    }
    return failed || differ > 0 || (checked && values != whole) ? LISTED_WITH_FAULTS : 0;
}

}  // namespace rs::tools

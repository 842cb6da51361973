// The catalogue in memory, as read from the CSV sources or from a DATA directory: the
// records of each file as the exact bytes of the data file, with where each came from,
// and the faults found. Loading, checking, building and dumping all work on it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalog/catalog_model.h"
#include "catalog/record_store.h"

namespace rs::tools {

// One fault. Sources: file "ENGMODL.csv", line and 1-based column of the cell. Data
// files: file "ENGMODL.DAT", record = record number. A 0 leaves the place out. A
// warning names something that works, though likely not as meant; it does not stop a
// build.
struct Fault {
    std::string file;
    int line = 0;
    int column = 0;
    int record = 0;
    std::string field;  // column name, empty when the fault is not about one field
    std::string message;
    bool warning = false;
};

// "ENGMODL.csv:12:4: PARM_CODE_3: lifter code 7 is not a PARAMETR type-3 code",
// "ENGMODL.DAT:record 12: PARM_CODE_3: ...", "MESSAGES.csv: MSG_NO: message 7 is missing",
// "CIDRANGE.csv:3:2: LOW_CID: warning: ...".
std::string format_fault(const Fault& f);

// The records of one file: their exact bytes (file.bytes() each) and, for sources,
// where each came from. Only what a fault report needs is kept beside the bytes: the
// line each record starts on, the lines of the cells of a record that spans lines
// (rare), and which cells could not be read.
struct Table {
    const FileInfo* file = nullptr;
    std::string source;     // "ENGMODL.csv" or "ENGMODL.DAT"
    bool present = false;   // the file was there and could be read
    bool from_data = false; // records are numbered (data file), not placed by line
    RecordStore records;
    std::vector<int> lines;    // sources: per record, the line it starts on
    std::vector<int> columns;  // sources: per field, its 1-based CSV column (0 when none)
    int header_line = 0;       // sources: the line of the header row

    std::size_t size() const { return records.size(); }
    const std::uint8_t* record(std::size_t row) const { return records.at(row); }
    std::uint8_t* record(std::size_t row) { return records.at(row); }

    // The value of this field of this record could not be read.
    bool bad(std::size_t row, int field) const;
    void mark_bad(std::size_t row, int field);
    // Sources: the line the cell of `field` starts on, when not the record's own line.
    void set_cell_line(std::size_t row, int field, int line);
    int cell_line(std::size_t row, int field) const;

    // Where a fault about field `field` (-1: none) of record `row` goes.
    Fault fault_at(std::size_t row, int field, std::string message) const;
    // Where a fault about the file as a whole goes: its header row, or no place.
    Fault fault_here(std::string message) const;
    // "line 12" or "record 12".
    std::string where(std::size_t row) const;

private:
    std::unordered_set<std::uint64_t> bad_;                         // row * fields + field
    std::unordered_map<std::size_t, std::vector<int>> cell_lines_;  // row -> line per field
};

struct Catalogue {
    std::vector<Table> tables;  // in the order of catalogue_files()
    bool from_data = false;

    Table& table(std::string_view name);
    const Table& table(std::string_view name) const;
};

// Reports how far a long command has come; does nothing unless it is switched on.
class Progress;

// Reads NAME.csv for every file from a source directory. Faults of form, type and width
// are appended to `faults`; a cell that cannot be read is left blank or zero and marked
// bad. MAILLIST.csv and RECNUM.csv may be missing.
// A source of at least `parts_from` bytes is read by several threads, each on a part.
constexpr std::size_t kReadInPartsFrom = std::size_t{32} << 20;
Catalogue load_sources(const std::string& dir, std::vector<Fault>& faults, Progress* progress = nullptr,
                       std::size_t parts_from = kReadInPartsFrom);

// Reads NAME.DAT of every file from a DATA directory (key files are opened to see that
// they are sound). Faults name the .DAT file and the record number.
Catalogue load_data(const std::string& dir, std::vector<Fault>& faults);

// The checks across records and files: unique keys, references, the parameter table's
// size, the messages the program needs; then check_selections.
void check_catalogue(const Catalogue& cat, std::vector<Fault>& faults);
// The checks that every number can be shown and used: it fits every picture the
// program shows it with and lies where it means something (shown_fields.h).
void check_values(const Catalogue& cat, std::vector<Fault>& faults);
// The checks that every worksheet can come to an answer: the displacement ranges and
// the duration rows of every range and usage, the models' units, divisors and lifter
// types, cams and vehicle weights present, and configuration values that leave a
// tyre, a gear ratio, a stall speed and a compression ratio to enter.
void check_selections(const Catalogue& cat, std::vector<Fault>& faults);

// Writes one file of the catalogue into an existing directory: a keyed file as NAME.DAT
// with its key files (MAILLIST empty unless the sources had one), CONFIG.DAT, RECNUM.DAT
// (0 unless given). Each file is flushed to disk. False with a message on failure.
// `release` frees the file's records once they are written.
bool write_file(Catalogue& cat, std::string_view name, const std::string& dir, std::string& error,
                bool release = false);
// All of them.
bool write_data(Catalogue& cat, const std::string& dir, std::string& error);

// Writes the catalogue as CSV sources into an existing directory. MAILLIST.csv is
// written only when the mailing list holds records, RECNUM.csv only when the counter is
// not 0. False with a message on failure.
bool write_sources(const Catalogue& cat, const std::string& dir, std::string& error);

// The commands; each returns the exit status (0 clean, 1 faults or failure, 2 unusable
// arguments) and lists faults one a line; warnings are listed too but leave the status 0.
// build: checks the sources and, when clean, builds DATA.tmp beside DATA and swaps it in,
// keeping DATA's MAILLIST (with its keys), RECNUM.DAT, HISTORY.DAT and COUNTER.NAM when
// they exist.
// With `progress` on, a large build shows how far it has come on `err`.
int build_catalogue(const std::string& src, const std::string& data, std::ostream& out, std::ostream& err,
                    bool progress = false);
// The same, for a build the chain's sync installs: `expect_digest` (when given) is the
// build the sources must make, else nothing is swapped in; with `lock_held`, a DATA whose
// lock another process holds sets it and returns 1 without a message.
struct BuildOptions {
    std::string expect_digest;
    bool* lock_held = nullptr;
};
int build_catalogue(const std::string& src, const std::string& data, std::ostream& out, std::ostream& err,
                    bool progress, const BuildOptions& options);
// dump: writes the sources of a DATA directory into OUT (created when missing).
int dump_catalogue(const std::string& data, const std::string& out_dir, std::ostream& out, std::ostream& err);

}  // namespace rs::tools

// The catalogue in memory, as read from the CSV sources or from a DATA directory: the
// records of each file as the exact bytes of the data file, with where each came from,
// and the faults found. Loading, checking, building and dumping all work on it.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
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
    // Data files: the record number of row 0, less one (a window of a file read a part
    // at a time), and how many records were checked that way and are not held here.
    std::size_t first_record = 0;
    std::size_t streamed = 0;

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

// What the checks of a file read a window at a time found, kept for check_catalogue to
// list where it would have listed them for the file held whole (catalog_streamed.cpp).
struct StreamedFaults {
    std::string file;                       // "CAMFILE"
    std::vector<std::vector<Fault>> refs;   // its references, rule after rule
    std::vector<Fault> ranges, speeds, reachable;
    // Its unique keys (one at a time, in key order): each record's encoded key bytes and
    // record row, those whose key fields could be read, in record order.
    struct Keys {
        std::size_t length = 0;
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint32_t> rows;
    };
    std::vector<Keys> keys;
};

struct Catalogue {
    std::vector<Table> tables;  // in the order of catalogue_files()
    bool from_data = false;
    // Set when the records of one file (streamed->file) were checked a window at a
    // time and are not held: check_catalogue lists what they gave.
    std::shared_ptr<const StreamedFaults> streamed;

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
// The same for `check`: CAMFILE.DAT is read once, in windows of `window` records, each
// checked as it comes (on several threads) and let go, so that memory stays bounded at
// any catalogue size; what its records gave is in the catalogue's `streamed`, and
// check_catalogue lists every fault as it would for the file held whole.
constexpr std::size_t kStreamWindow = 4096;
Catalogue load_data_streamed(const std::string& dir, std::vector<Fault>& faults,
                             std::size_t window = kStreamWindow);

// Where a data file read by its records' reader goes: read(fd, bytes) is given the open
// file and its size, reads its whole records as it sees fit (several windows side by side,
// each at its own offset), and gives the bytes it read, or -1 with errno set when a read
// failed. A piece of a record at the end is not a record.
struct RecordSink {
    std::function<long long(int fd, std::uint64_t bytes)> read;
};
// load_data with the file `streamed` (if not empty) read last, by `stream`, which is
// given the catalogue (every other file held), where that file's faults go and a
// reader that reads the file's whole records into a sink.
using DataFileReader = std::function<void(Table&, std::vector<Fault>&, const RecordSink&)>;
Catalogue load_data_except(const std::string& dir, std::vector<Fault>& faults, std::string_view streamed,
                           const std::function<void(Catalogue&, std::vector<Fault>&, const DataFileReader&)>& stream);

// The pieces of the checks of one file's records that are judged record by record, and
// the unique keys they collect, for a window of them (catalog_streamed.cpp runs them).
// Each is made ready once from the catalogue (whose other files are held), then run on
// windows side by side.
using WindowCheck = std::function<void(const Table& window, StreamedFaults& found)>;
WindowCheck cam_reference_checks(const Catalogue& cat);  // catalog_check.cpp
WindowCheck cam_value_checks(const Catalogue& cat);      // catalog_check_values.cpp
WindowCheck unique_key_collector(const FileInfo& fi);    // catalog_check.cpp
// The faults of the field values of rows [from, to) of a data table (each cell that
// cannot be read is marked bad), as load_data finds them.
void field_faults(Table& t, std::size_t from, std::size_t to, std::vector<Fault>& faults);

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

// The catalogue in memory, as read from the CSV sources or from a DATA directory: the
// records of each file as the exact bytes of the data file, with where each came from,
// and the faults found. Loading, checking, building and dumping all work on it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/catalog_model.h"

namespace rs::tools {

// One fault. Sources: file "ENGMODL.csv", line and 1-based column of the cell. Data
// files: file "ENGMODL.DAT", record = record number. A 0 leaves the place out.
struct Fault {
    std::string file;
    int line = 0;
    int column = 0;
    int record = 0;
    std::string field;  // column name, empty when the fault is not about one field
    std::string message;
};

// "ENGMODL.csv:12:4: PARM_CODE_3: lifter code 7 is not a PARAMETR type-3 code",
// "ENGMODL.DAT:record 12: PARM_CODE_3: ...", "MESSAGES.csv: MSG_NO: message 7 is missing".
std::string format_fault(const Fault& f);

struct Row {
    int line = 0;                    // sources: line where the record starts; data: 0
    std::vector<int> lines;          // sources, per field: line where its cell starts (0 when none)
    int record = 0;                  // data: record number; sources: 0
    std::vector<int> columns;        // per field: 1-based CSV column (0 when none)
    std::vector<bool> bad;           // per field: the value could not be read
    std::vector<std::uint8_t> bytes; // the record buffer, file.bytes() long
};

struct Table {
    const FileInfo* file = nullptr;
    std::string source;     // "ENGMODL.csv" or "ENGMODL.DAT"
    bool present = false;   // the file was there and could be read
    std::vector<Row> rows;

    // Where a fault about field `field` (-1: none) of row `row` goes.
    Fault fault_at(const Row& row, int field, std::string message) const;
};

struct Catalogue {
    std::vector<Table> tables;  // in the order of catalogue_files()
    bool from_data = false;

    Table& table(std::string_view name);
    const Table& table(std::string_view name) const;
};

// Reads NAME.csv for every file from a source directory. Faults of form, type and width
// are appended to `faults`; a cell that cannot be read is left blank or zero and marked
// bad. MAILLIST.csv and RECNUM.csv may be missing.
Catalogue load_sources(const std::string& dir, std::vector<Fault>& faults);

// Reads NAME.DAT of every file from a DATA directory (key files are opened to see that
// they are sound). Faults name the .DAT file and the record number.
Catalogue load_data(const std::string& dir, std::vector<Fault>& faults);

// The checks across records and files: unique keys, references, the parameter table's
// size, the messages the program needs.
void check_catalogue(const Catalogue& cat, std::vector<Fault>& faults);

// Writes one file of the catalogue into an existing directory: a keyed file as NAME.DAT
// with its key files (MAILLIST empty unless the sources had one), CONFIG.DAT, RECNUM.DAT
// (0 unless given). Each file is flushed to disk. False with a message on failure.
bool write_file(const Catalogue& cat, std::string_view name, const std::string& dir, std::string& error);
// All of them.
bool write_data(const Catalogue& cat, const std::string& dir, std::string& error);

// Writes the catalogue as CSV sources into an existing directory. MAILLIST.csv is
// written only when the mailing list holds records, RECNUM.csv only when the counter is
// not 0. False with a message on failure.
bool write_sources(const Catalogue& cat, const std::string& dir, std::string& error);

// The commands; each returns the exit status (0 clean, 1 faults or failure, 2 unusable
// arguments) and lists faults one a line.
// build: checks the sources and, when clean, builds DATA.tmp beside DATA and swaps it in,
// keeping DATA's MAILLIST (with its keys), RECNUM.DAT and HISTORY.DAT when they exist.
int build_catalogue(const std::string& src, const std::string& data, std::ostream& out, std::ostream& err);
// dump: writes the sources of a DATA directory into OUT (created when missing).
int dump_catalogue(const std::string& data, const std::string& out_dir, std::ostream& out, std::ostream& err);
// check: a source directory (it holds .csv files) or a DATA directory; faults on `out`.
int check_catalogue_dir(const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace rs::tools

// The tables `revscout-catalog sync` keeps in the chain's database and how a record of
// DATA becomes a row of one, in the text form of COPY (cells separated by tabs, a
// backslash, and the control characters the server writes as escapes, escaped; \N for
// no value). Table and column names are the record's field names in lower case.
//
// Each value has two forms: the one sent, and the one compared with what the database
// holds (the same text but for a REAL, compared by its exact bits). compare_expr() gives
// the SQL that makes the database write a column in the compared form, so that a row on
// file and a row in the database are the same exactly when their lines are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_io.h"

namespace rs::tools::sync {

enum class ColumnKind {
    Whole,     // BYTE, SHORT, LONG
    Optional,  // a whole number where 0 is none given (ZIP): no value
    Real,      // REAL: double precision; a NaN or infinity (a damaged field) has no value
    Decimal,   // DECIMAL(n,d): numeric(n,d)
    Text,      // STRING: text without its trailing blanks, UTF-8
    Memo,      // the memo's lines without trailing blanks, joined by line feeds
    Date,      // a day number: a date (none for 0 or less, or past the year 9999)
    Time,      // hundredths of a second since midnight: a time (none without its date)
};

struct Column {
    std::string name;  // "record_no"
    ColumnKind kind = ColumnKind::Whole;
    FieldDesc field;
    FieldDesc date_field;  // Time: the date it belongs to
    std::string type;      // the column's type as the server names it (format_type)
};

struct TableDef {
    std::string name;            // "selections"
    std::string file;            // "HISTORY.DAT"
    std::uint32_t record_bytes = 0;  // a record of the file, memo included
    bool per_counter = false;    // the counter's name comes first, in `counter`
    std::vector<Column> columns;  // after `counter`
    std::vector<std::string> key;  // the primary key, when there is one
    // `build` after the record's columns: the catalogue build a row belongs to (a
    // selection: the one it was made under), NOT NULL in a catalogue table.
    bool per_build = false;
};

// The counter's tables: `selections` from HISTORY.DAT, key (counter, record_no);
// `customers` from MAILLIST.DAT, key (counter, mail_key).
const TableDef& selections_table();
const TableDef& customers_table();
// One table per catalogue file but MAILLIST and RECNUM: `engmake` ... `topic`, `config`.
const std::vector<TableDef>& catalogue_tables();
// Every build the chain has used: digest, the counter that sent it first (NULL for one
// published), when it came, when it was published (the latest is the chain's current).
constexpr const char* kCatalogueBuildTable = "catalogue_build";
// A published build's sources (file, content), from which a counter builds it.
constexpr const char* kCatalogueSourceTable = "catalogue_source";
// Each counter of the chain: its name, identity, first sync, the build it runs and since when.
constexpr const char* kCountersTable = "counters";

// "name" as an SQL identifier, in double quotes.
std::string quote_ident(std::string_view name);
// CREATE TABLE IF NOT EXISTS for the table.
std::string create_sql(const TableDef& t);
// The column names, quoted, separated by ", " (`counter` first for a counter's table).
std::string column_list(const TableDef& t);
// The columns' types as the server names them, `counter` first for a counter's table.
std::vector<std::pair<std::string, std::string>> expected_columns(const TableDef& t);

// Appends text to a COPY line, escaped.
void append_escaped(std::string& out, std::string_view utf8);

enum class Form { Send, Compare };
// Appends the cells of `cols` of one record, separated by tabs (no line end).
void append_cells(std::string& out, const std::vector<Column>& cols, const std::uint8_t* rec, Form form);
// The SQL expression giving a column's compared form.
std::string compare_expr(const Column& c);

// The columns of `t` with the one named `first` moved to the front (the key of a
// compared line comes first).
std::vector<Column> key_first(const TableDef& t, std::string_view first);

}  // namespace rs::tools::sync

// The database's tables, drawn from the record layouts, and the COPY lines of records.
#include "chain/catalog_sync_rows.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/history_record.h"
#include "runtime/clock.h"
#include "catalog/catalog_model.h"
#include "catalog/cell_values.h"

namespace rs::tools::sync {

namespace {

// Turns fixed-layout records into database rows: it derives table definitions from field
// descriptors, writes the SQL for those tables, and formats a record's bytes as COPY cells.
// column_of gives a field its kind and server type; the make_ functions then adjust kinds, key and
// flags, and the accessors build each definition once, on first call. The Compare form of
// append_cells and the SQL from compare_expr must agree character for character, since callers
// compare the two texts. column_list and expected_columns read the same flags, so both put
// `counter` before the record's columns and `build` after them.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The type depends on the kind, so it has to be worked out again when a caller changes the kind
// after column_of. BYTE shares smallint with SHORT, as the server has no one-byte integer.
std::string type_of(const Column& c) {
    switch (c.kind) {
        case ColumnKind::Whole:
        case ColumnKind::Optional:
            return c.field.type == FieldType::Long ? "integer" : "smallint";
        case ColumnKind::Real:
            return "double precision";
        case ColumnKind::Decimal:
            return "numeric(" + std::to_string(c.field.width) + "," + std::to_string(c.field.places) + ")";
        case ColumnKind::Text:
        case ColumnKind::Memo:
            return "text";
        case ColumnKind::Date:
            return "date";
        case ColumnKind::Time:
            return "time(2) without time zone";
    }
    return "text";
}

// Only the descriptor's type is looked at, so dates, times and optional numbers come out as Whole
// here. The table's make_ function gives them their real kind.
Column column_of(const FieldDesc& d) {
    Column c;
    c.name = lower(d.name);
    c.field = d;
    switch (d.type) {
        case FieldType::Byte:
        case FieldType::Short:
        case FieldType::Long:
            c.kind = ColumnKind::Whole;
            break;
        case FieldType::Real:
            c.kind = ColumnKind::Real;
            break;
        case FieldType::Decimal:
            c.kind = ColumnKind::Decimal;
            break;
        case FieldType::String:
            c.kind = ColumnKind::Text;
            break;
        case FieldType::Memo:
            c.kind = ColumnKind::Memo;
            break;
    }
    c.type = type_of(c);
    return c;
}

// Leaves the key empty and both flags false; the caller sets them.
template <std::size_t N>
TableDef table_of(std::string name, std::string file, std::uint32_t bytes, const std::array<FieldDesc, N>& fields) {
    TableDef t;
    t.name = std::move(name);
    t.file = std::move(file);
    t.record_bytes = bytes;
    for (const FieldDesc& d : fields) t.columns.push_back(column_of(d));
    return t;
}

TableDef make_selections() {
    TableDef t = table_of("selections", "HISTORY.DAT", RecordTraits<HisRecord>::record_size,
                          RecordTraits<HisRecord>::descs);
    t.per_counter = true;
    t.per_build = true;
    t.key = {"counter", "record_no"};
    for (Column& c : t.columns) {
        if (c.name == "run_date") c.kind = ColumnKind::Date;
        if (c.name == "run_time") {
            c.kind = ColumnKind::Time;
            // The date is taken by its position in the layout, not by name: moving the fields of
            // HisRecord would pair the time with another field.
            c.date_field = RecordTraits<HisRecord>::descs[1];
        }
        // column_of chose the type while the kind was still Whole. Without this, run_date would be
        // created as an integer column and refuse the text append_cell writes for it.
        c.type = type_of(c);
    }
    return t;
}

TableDef make_customers() {
    TableDef t = table_of("customers", "MAILLIST.DAT", RecordTraits<MaiRecord>::record_size,
                          RecordTraits<MaiRecord>::descs);
    t.per_counter = true;
    t.key = {"counter", "mail_key"};
    // No second type_of is needed here: Whole and Optional give the same server type.
    for (Column& c : t.columns)
        if (c.name == "zip") c.kind = ColumnKind::Optional;
    return t;
}

std::vector<TableDef> make_catalogue() {
    std::vector<TableDef> tables;
    for (const FileInfo& fi : catalogue_files()) {
        if (fi.name == "MAILLIST" || fi.name == "RECNUM") continue;
        TableDef t;
        t.name = lower(fi.name);
        t.file = fi.name + ".DAT";
        t.record_bytes = static_cast<std::uint32_t>(fi.bytes());
        for (const FieldInfo& f : fi.fields) t.columns.push_back(column_of(f.desc));
        t.per_build = true;
        tables.push_back(std::move(t));
    }
    return tables;
}

void append_int(std::string& out, std::int64_t v) {
    // The longest 64-bit value takes 20 characters with its sign. to_chars writes no terminator,
    // hence the append up to r.ptr.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Goes in unescaped: append_escaped would double the backslash, and the server would read text
// instead of NULL.
void append_null(std::string& out) { out += "\\N"; }

// A text field: plain ASCII (the common case) goes straight in; anything else through
// the code page conversion.
void append_text(std::string& out, const std::uint8_t* at, std::size_t width) {
    std::size_t n = width;
    while (n > 0 && at[n - 1] == ' ') --n;
    bool plain = true;
    // A field of blanks only leaves n at 0 and counts as plain. Its cell is empty, which COPY
    // reads as an empty string, not as NULL.
    for (std::size_t i = 0; i < n && plain; ++i) plain = at[i] >= 0x20 && at[i] < 0x7F;
    if (plain) {
        // A backslash lies within the plain range, so this path needs escaping too.
        append_escaped(out, std::string_view(reinterpret_cast<const char*>(at), n));
        return;
    }
    append_escaped(out, format_text(std::string_view(reinterpret_cast<const char*>(at), width)));
}

constexpr std::int32_t kFirstDay = 1;
std::int32_t last_day() {
    static const std::int32_t last = day_number(Ymd{9999, 12, 31});
    return last;
}

bool date_of(const FieldDesc& f, const std::uint8_t* rec, Ymd& d) {
    const std::int64_t day = field_int(f, rec);
    // The range is tested on the 64-bit value, before the cast to 32 bits could turn a huge number
    // into a valid day. On false, d is left as it was.
    if (day < kFirstDay || day > last_day()) return false;
    d = from_day_number(static_cast<std::int32_t>(day));
    return true;
}

// The form matters for REAL alone; the other kinds write the same text for sending and for
// comparing.
void append_cell(std::string& out, const Column& c, const std::uint8_t* rec, Form form) {
    const FieldDesc& f = c.field;
    switch (c.kind) {
        case ColumnKind::Whole:
            append_int(out, field_int(f, rec));
            return;
        case ColumnKind::Optional: {
            const std::int64_t v = field_int(f, rec);
            if (v == 0)
                append_null(out);
            else
                append_int(out, v);
            return;
        }
        case ColumnKind::Real: {
            const double v = field_number(f, rec);
            if (!std::isfinite(v)) {
                append_null(out);
                return;
            }
            // In fixed notation the largest double has 309 digits and the tiniest ones need some
            // 327 characters, so 400 holds either.
            char buf[400];
            if (form == Form::Compare) {
                std::uint64_t bits = 0;
                std::memcpy(&bits, &v, sizeof bits);
                // Sixteen hex digits, highest byte first, as float8send orders them: 1.0 gives
                // 3ff0000000000000. Comparing bits keeps 0.0 and -0.0 apart and avoids differences
                // in how decimals are printed.
                std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
                out += buf;
                return;
            }
            // Without a precision, to_chars writes digits that read back as the same double, so
            // the bits the server stores match the record's.
            const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
            out.append(buf, r.ptr);
            return;
        }
        case ColumnKind::Decimal:
            out += format_decimal(field_int(f, rec), static_cast<int>(f.places));
            return;
        case ColumnKind::Text:
            append_text(out, rec + f.offset, f.width);
            return;
        case ColumnKind::Memo:
            append_escaped(out, format_memo(field_lines(f, rec)));
            return;
        case ColumnKind::Date: {
            Ymd d{};
            if (!date_of(f, rec, d)) {
                append_null(out);
                return;
            }
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
            out += buf;
            return;
        }
        case ColumnKind::Time: {
            Ymd d{};
            const std::int64_t t = field_int(f, rec);
            // 8640000 is 24 * 60 * 60 * 100, the hundredths in a day. A t of 0 is midnight and is
            // written as 00:00:00.00, provided the date is valid.
            if (!date_of(c.date_field, rec, d) || t < 0 || t >= 8640000) {
                append_null(out);
                return;
            }
            char buf[16];
            // For example 4533725 gives 12 hours, 755 % 60 = 35 minutes, 45337 % 60 = 37 seconds
            // and 25 hundredths: 12:35:37.25.
            std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%02d", static_cast<int>(t / 360000),
                          static_cast<int>(t / 6000 % 60), static_cast<int>(t / 100 % 60), static_cast<int>(t % 100));
            out += buf;
            return;
        }
    }
}

}  // namespace

const TableDef& selections_table() {
    static const TableDef t = make_selections();  // constant after first use
    return t;
}

const TableDef& customers_table() {
    static const TableDef t = make_customers();  // constant after first use
    return t;
}

const std::vector<TableDef>& catalogue_tables() {
    static const std::vector<TableDef> t = make_catalogue();  // constant after first use
    return t;
}

std::string quote_ident(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        // A quote inside the name is doubled, as SQL requires: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// COPY assigns cells by position, so this order must match the lines that append_selection writes:
// counter, record columns, build.
std::string column_list(const TableDef& t) {
    std::string out = t.per_counter ? "counter" : "";
    for (const Column& c : t.columns) {
        if (!out.empty()) out += ", ";
        out += quote_ident(c.name);
    }
    if (t.per_build) out += ", build";
    return out;
}

std::vector<std::pair<std::string, std::string>> expected_columns(const TableDef& t) {
    std::vector<std::pair<std::string, std::string>> cols;
    if (t.per_counter) cols.emplace_back("counter", "text");
    for (const Column& c : t.columns) cols.emplace_back(c.name, c.type);
    if (t.per_build) cols.emplace_back("build", "text");
    return cols;
}

// A table that already exists is left as it is, even if its columns differ from expected_columns.
std::string create_sql(const TableDef& t) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + quote_ident(t.name) + " (";
    bool first = true;
    for (const auto& [name, type] : expected_columns(t)) {
        if (!first) sql += ", ";
        first = false;
        sql += quote_ident(name) + " " + type;
        for (const std::string& k : t.key)
            if (k == name) sql += " NOT NULL";
        // In a counter's table `build` may be NULL: append_selection writes \N when no build is
        // known for a selection.
        if (name == "build" && !t.per_counter) sql += " NOT NULL";
    }
    if (!t.key.empty()) {
        sql += ", PRIMARY KEY (";
        for (std::size_t i = 0; i < t.key.size(); ++i) sql += (i ? ", " : "") + quote_ident(t.key[i]);
        sql += ")";
    }
    return sql + ")";
}

// Unescaped stretches are copied whole, with `from` marking where the pending one starts. For a,
// tab, b it appends "a", then a backslash and t, then the tail "b".
void append_escaped(std::string& out, std::string_view text) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char* esc = nullptr;
        switch (c) {
            case '\\': esc = "\\\\"; break;
            case '\b': esc = "\\b"; break;
            case '\f': esc = "\\f"; break;
            case '\n': esc = "\\n"; break;
            case '\r': esc = "\\r"; break;
            case '\t': esc = "\\t"; break;
            case '\v': esc = "\\v"; break;
            // This continues the for loop, not the switch, so an ordinary character stays in the
            // pending stretch.
            default: continue;
        }
        out.append(text.substr(from, i - from));
        out += esc;
        from = i + 1;
    }
    out.append(text.substr(from));
}

// Writes the given columns only; the caller adds the counter and build cells and the line end.
void append_cells(std::string& out, const std::vector<Column>& cols, const std::uint8_t* rec, Form form) {
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (i > 0) out += '\t';
        append_cell(out, cols[i], rec, form);
    }
}

std::string compare_expr(const Column& c) {
    const std::string name = quote_ident(c.name);
    switch (c.kind) {
        case ColumnKind::Real:
            return "encode(float8send(" + name + "), 'hex')";
        case ColumnKind::Date:
            return "to_char(" + name + ", 'YYYY-MM-DD')";
        case ColumnKind::Time:
            // A plain time column would be written without trailing zeros, as 12:35:37.5; FF2
            // keeps the two digits that append_cell writes.
            return "to_char(" + name + ", 'HH24:MI:SS.FF2')";
        default:
            return name;
    }
}

// The other columns keep their order. If no column is called `first`, the result is simply the
// table's own order.
std::vector<Column> key_first(const TableDef& t, std::string_view first) {
    std::vector<Column> cols;
    for (const Column& c : t.columns)
        if (c.name == first) cols.push_back(c);
    for (const Column& c : t.columns)
        if (c.name != first) cols.push_back(c);
    return cols;
}

}  // namespace rs::tools::sync

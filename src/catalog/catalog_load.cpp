// Reading the catalogue from its CSV sources or from a DATA directory, one record at a
// time: a source is parsed into views of its text, each record converted straight into
// its bytes, and only those bytes (and where they came from) are kept.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "catalog/catalog.h"
#include "catalog/cell_values.h"
#include "catalog/csv.h"
#include "catalog/progress.h"
#include "catalog/source_text.h"

namespace rs::tools {

namespace {

// Files whose source may be missing: the mailing list is built empty, the counter 0.
bool source_optional(const FileInfo& fi) { return fi.name == "MAILLIST" || fi.name == "RECNUM"; }

// Puts one cell into the record; the fault in words, or empty.
std::string put_cell(const FileInfo& fi, const FieldInfo& f, std::uint8_t* rec, std::string_view cell) {
    // Put straight into the record: a Whole or Real number as its bytes, a Text or Memo
    // by put_text and put_memo.
    switch (f.kind) {
        case FieldKind::Whole: {
            // Plain digits, the usual cell, without the general parse.
            if (!cell.empty() && cell.size() <= 9) {
                std::int64_t x = 0;
                bool digits = true;
                for (char c : cell) {
                    if (c < '0' || c > '9') {
                        digits = false;
                        break;
                    }
                    x = x * 10 + (c - '0');
                }
                if (digits && x >= f.min && x <= f.max) {
                    set_whole(fi, f, rec, x);
                    return {};
                }
            }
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
        case FieldKind::Text:
            return put_text(cell, f.width, rec + f.offset);
        case FieldKind::Memo:
            return put_memo(cell, f.lines, f.width, rec + f.offset);
    }
    return "unknown field type";
}

// Why a value read from a data file could not have come from a source; empty if fine.
std::string value_fault(const FileInfo& fi, const FieldInfo& f, const std::uint8_t* rec) {
    switch (f.kind) {
        case FieldKind::Whole:
            return {};
        case FieldKind::Real: {
            double v = get_real(fi, f, rec);
            return std::isfinite(v) ? std::string() : std::string("not a finite number");
        }
        case FieldKind::Decimal: {
            std::int64_t scaled = 0;
            return get_decimal(fi, f, rec, scaled) ? std::string() : std::string("not a valid packed decimal");
        }
        case FieldKind::Text:
            return text_fault(std::string_view(reinterpret_cast<const char*>(rec + f.offset), f.width));
        case FieldKind::Memo:
            for (std::size_t k = 0; k < f.lines; ++k) {
                std::string why =
                    text_fault(std::string_view(reinterpret_cast<const char*>(rec + f.offset + k * f.width), f.width));
                if (!why.empty()) return "memo line " + std::to_string(k + 1) + ": " + why;
            }
            return {};
    }
    return {};
}

// Bytes of the sources, for the progress of a build.
std::size_t source_bytes(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
}

// The records after the header row of one source: how each is turned into bytes, and
// what a part of them leaves besides the bytes.
struct Part {
    std::size_t from = 0, to = 0;  // bytes of the text, from a record start
    int line = 0;                  // the line `from` is on
    std::size_t base = 0;          // the first record's number in the table
    std::size_t count = 0;         // records it holds
    std::size_t breaks = 0;        // line feeds it holds
    bool sound = true;             // read exactly as counted, without a fault of form
    std::vector<Fault> faults;
    std::vector<std::pair<std::size_t, int>> bad;               // (record, field)
    std::vector<std::tuple<std::size_t, int, int>> cell_lines;  // (record, field, line)
};

struct Body {
    const FileInfo& fi;
    const std::string& source;
    const std::vector<int>& column_of;
    std::size_t header_cells;
    std::vector<std::uint8_t> blank;

    // Puts the cells of one record into its bytes (already blank).
    void convert(const CsvView& rec, std::size_t row, std::uint8_t* bytes, Part& part) const {
        if (rec.cells.size() != header_cells)
            part.faults.push_back({source, rec.line, 0, 0, "",
                                   "the record has " + std::to_string(rec.cells.size()) + " fields, the header " +
                                       std::to_string(header_cells)});
        for (std::size_t i = 0; i < fi.fields.size(); ++i) {
            const int col = column_of[i];
            const int field = static_cast<int>(i);
            if (col == 0 || static_cast<std::size_t>(col) > rec.cells.size()) {
                part.bad.emplace_back(row, field);
                continue;
            }
            const auto cell = static_cast<std::size_t>(col) - 1;
            const int line = rec.lines[cell];
            if (line != rec.line) part.cell_lines.emplace_back(row, field, line);
            std::string why = put_cell(fi, fi.fields[i], bytes, rec.cells[cell]);
            if (!why.empty()) {
                part.faults.push_back({source, line, col, 0, fi.fields[i].name, std::move(why)});
                part.bad.emplace_back(row, field);
            }
        }
    }

    void merge(Part& part, Table& t, std::vector<Fault>& later) const {
        for (const auto& [row, field] : part.bad) t.mark_bad(row, field);
        for (const auto& [row, field, line] : part.cell_lines) t.set_cell_line(row, field, line);
        later.insert(later.end(), std::make_move_iterator(part.faults.begin()),
                     std::make_move_iterator(part.faults.end()));
    }
};

// Where the text may be cut into parts: after a line feed outside quotes (in CSV
// without faults of form, quotes come in pairs, so an even count of them before a line
// feed means it ends a record). One cut at or after each target.
std::vector<std::size_t> cuts(std::string_view text, std::size_t start, std::size_t parts) {
    std::vector<std::size_t> out{start};
    const char* t = text.data();
    const std::size_t n = text.size();
    std::size_t at = start;
    bool quoted = false;
    for (std::size_t k = 1; k < parts; ++k) {
        const std::size_t target = start + (n - start) / parts * k;
        // Quotes up to the target.
        while (at < target) {
            const void* q = std::memchr(t + at, '"', target - at);
            if (q == nullptr) {
                at = target;
                break;
            }
            quoted = !quoted;
            at = static_cast<std::size_t>(static_cast<const char*>(q) - t) + 1;
        }
        // The next line feed outside quotes.
        for (;;) {
            const void* nl = at < n ? std::memchr(t + at, '\n', n - at) : nullptr;
            const void* q = at < n ? std::memchr(t + at, '"', n - at) : nullptr;
            if (nl == nullptr) return out;
            if (q != nullptr && q < nl) {
                quoted = !quoted;
                at = static_cast<std::size_t>(static_cast<const char*>(q) - t) + 1;
                continue;
            }
            at = static_cast<std::size_t>(static_cast<const char*>(nl) - t) + 1;
            if (!quoted) break;
        }
        if (at >= n) return out;
        if (at > out.back()) out.push_back(at);
    }
    return out;
}

// The records of [from, to), a part that starts at a record, as a reader would find
// them (empty lines are none); and its line feeds.
void count_part(std::string_view text, Part& p) {
    const char* t = text.data();
    std::size_t i = p.from;
    while (i < p.to) {
        if (t[i] == '\n') {
            ++i, ++p.breaks;
            continue;
        }
        if (t[i] == '\r' && i + 1 < p.to && t[i + 1] == '\n') {
            i += 2, ++p.breaks;
            continue;
        }
        ++p.count;
        bool quoted = false;
        while (i < p.to) {
            const char c = t[i++];
            if (c == '"') quoted = !quoted;
            else if (c == '\n') {
                ++p.breaks;
                if (!quoted) break;
            }
        }
    }
}

// A large source read by several readers at once, each on its own part; false (and
// the table as it was) when the parts do not read as counted, which a fault of form
// does: the source is then read by one reader, which reports it.
bool read_in_parts(const SourceText& src, std::size_t start, int line, const Body& body, Table& t,
                   std::vector<Fault>& later, Progress* progress, std::size_t before, std::size_t parts_from) {
    const std::string_view text = src.text();
    const std::size_t threads = std::min<std::size_t>(8, std::thread::hardware_concurrency());
    if (text.size() - start < parts_from || threads < 2) return false;
    const std::vector<std::size_t> at = cuts(text, start, threads);
    std::vector<Part> parts(at.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
        parts[k].from = at[k];
        parts[k].to = k + 1 < at.size() ? at[k + 1] : text.size();
    }
    auto each_part = [&](auto fn) {
        std::vector<std::thread> running;
        for (std::size_t k = 1; k < parts.size(); ++k) running.emplace_back(fn, k);
        fn(0);
        for (std::thread& th : running) th.join();
    };
    each_part([&](std::size_t k) { count_part(text, parts[k]); });
    std::size_t records = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        parts[k].base = records;
        parts[k].line = k == 0 ? line : parts[k - 1].line + static_cast<int>(parts[k - 1].breaks);
        records += parts[k].count;
    }
    const std::size_t first = t.records.size();
    t.records.extend(records);
    t.lines.resize(first + records);
    std::atomic<std::size_t> read{0};
    each_part([&](std::size_t k) {
        Part& p = parts[k];
        CsvReader csv(text.substr(0, p.to).substr(p.from), p.line);
        CsvView rec;
        std::size_t n = 0, released = 0, reported = 0;
        while (n < p.count && csv.next(rec)) {
            const std::size_t row = first + p.base + n++;
            std::uint8_t* bytes = t.records.at(row);
            std::memcpy(bytes, body.blank.data(), body.blank.size());
            t.lines[row] = rec.line;
            body.convert(rec, row, bytes, p);
            if (n % 4096 == 0) {
                src.done_within(p.from + released, p.from + csv.offset());
                released = csv.offset();
                read += csv.offset() - reported;
                reported = csv.offset();
                if (k == 0 && progress != nullptr) progress->at(t.source, before + read.load());
            }
        }
        p.sound = n == p.count && !csv.next(rec) && csv.errors().empty();
        src.done_within(p.from + released, p.to);
    });
    bool sound = true;
    for (const Part& p : parts) sound = sound && p.sound;
    if (!sound) {
        t.records = RecordStore(t.records.record_bytes());
        t.lines.clear();
        return false;
    }
    for (Part& p : parts) body.merge(p, t, later);
    return true;
}

void load_source_table(const std::string& dir, Table& t, std::vector<Fault>& faults, Progress* progress,
                       std::size_t& done, std::size_t parts_from) {
    const FileInfo& fi = *t.file;
    t.records = RecordStore(fi.bytes());
    SourceText src;
    if (!src.open(dir + "/" + t.source)) {
        if (!source_optional(fi)) faults.push_back({t.source, 0, 0, 0, "", "the file is missing or unreadable"});
        return;
    }
    t.present = true;
    // Faults of form come first, as a reader of the file meets them, then the others.
    std::vector<Fault> later;
    CsvReader csv(src.text());
    CsvView rec;
    auto form_faults = [&] {
        for (const CsvError& e : csv.errors()) faults.push_back({t.source, e.line, e.column, 0, "", e.message});
        faults.insert(faults.end(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
    };
    if (!csv.next(rec)) {
        later.push_back({t.source, 1, 0, 0, "", "the file has no header row"});
        form_faults();
        return;
    }

    const int header_line = rec.line;
    t.header_line = header_line;
    const std::size_t header_cells = rec.cells.size();
    std::vector<int>& column_of = t.columns;
    column_of.assign(fi.fields.size(), 0);
    for (std::size_t k = 0; k < header_cells; ++k) {
        std::string name(trim(rec.cells[k]));
        const int col = static_cast<int>(k) + 1;
        int idx = fi.field_index(name);
        if (idx < 0) {
            later.push_back({t.source, header_line, col, 0, name, "unknown column"});
        } else if (column_of[static_cast<std::size_t>(idx)] != 0) {
            later.push_back({t.source, header_line, col, 0, name,
                             "column repeated (first in column " +
                                 std::to_string(column_of[static_cast<std::size_t>(idx)]) + ")"});
        } else {
            column_of[static_cast<std::size_t>(idx)] = col;
        }
    }
    for (std::size_t i = 0; i < fi.fields.size(); ++i)
        if (column_of[i] == 0) later.push_back({t.source, header_line, 0, 0, fi.fields[i].name, "column is missing"});

    const std::size_t before = done;
    Body body{fi, t.source, column_of, header_cells, blank_record(fi)};
    const std::size_t start = csv.offset();
    if (!read_in_parts(src, start, csv.line(), body, t, later, progress, before, parts_from)) {
        // One reader from the header on: the records are numbered as they come.
        Part whole;
        whole.from = start;
        std::size_t counted = 0;
        while (csv.next(rec)) {
            const std::size_t row = t.records.size();
            t.records.add(body.blank.data());
            t.lines.push_back(rec.line);
            body.convert(rec, row, t.record(row), whole);
            if (++counted == 4096) {
                counted = 0;
                src.done_before(csv.offset());
                if (progress != nullptr) progress->at(t.source, before + csv.offset());
            }
        }
        body.merge(whole, t, later);
    }
    done = before + src.text().size();
    if (progress != nullptr) progress->at(t.source, done);
    form_faults();
    if (!fi.keyed && t.size() != 1)
        faults.push_back({t.source, t.size() > 1 ? t.lines[1] : 0, 0, 0, "",
                          "the file holds " + std::to_string(t.size()) + " records; it must hold exactly one"});
}

// Reads one data file into t; with `sink`, its whole records are read by the sink instead
// of being held (and their fields are the sink's to judge).
void load_data_table(const std::string& dir, Table& t, std::vector<Fault>& faults,
                     const RecordSink* sink = nullptr) {
    const FileInfo& fi = *t.file;
    const std::size_t size = fi.bytes();
    t.records = RecordStore(size);
    t.from_data = true;
    const std::string path = dir + "/" + t.source;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        faults.push_back({t.source, 0, 0, 0, "", "the file is missing or unreadable"});
        return;
    }
    if (!S_ISREG(st.st_mode)) {  // never wait on a pipe or read a device
        ::close(fd);
        faults.push_back({t.source, 0, 0, 0, "", "it is not a regular file"});
        return;
    }
    // Whole records are read in runs of about a MiB; a piece of a record at the end is
    // not a record.
    const std::size_t per_run = std::max<std::size_t>(1, (std::size_t{1} << 20) / size);
    std::vector<std::uint8_t> run(sink != nullptr ? 0 : per_run * size);
    std::size_t total = 0, held = 0;
    bool read_fault = false;
    if (sink != nullptr) {
        const long long got = sink->read(fd, static_cast<std::uint64_t>(st.st_size));
        read_fault = got < 0;
        total = got < 0 ? 0 : static_cast<std::size_t>(got);
    }
    while (sink == nullptr) {
        ssize_t n = ::read(fd, run.data() + held, run.size() - held);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            read_fault = true;
            break;
        }
        if (n == 0) break;
        held += static_cast<std::size_t>(n);
        total += static_cast<std::size_t>(n);
        const std::size_t whole = held / size;
        for (std::size_t r = 0; r < whole; ++r) t.records.add(run.data() + r * size);
        std::memmove(run.data(), run.data() + whole * size, held - whole * size);
        held -= whole * size;
    }
    ::close(fd);
    if (read_fault) {
        t.records.clear();
        faults.push_back({t.source, 0, 0, 0, "", "the file is missing or unreadable"});
        return;
    }
    t.present = true;
    if (fi.keyed) {
        if (total % size != 0)
            faults.push_back({t.source, 0, 0, 0, "",
                              "its size of " + std::to_string(total) + " bytes is not a whole number of " +
                                  std::to_string(size) + "-byte records"});
        KeyedFile kf(fi.spec);
        kf.open_without_repair();  // a DATA read here is left exactly as it is
        if (!kf.open(dir)) {
            if (kf.error_code() == ferr::RebuildKeys)
                faults.push_back({t.source, 0, 0, 0, "", "its key files are missing, damaged or stale"});
            else if (total % size == 0)
                faults.push_back({t.source, 0, 0, 0, "", "cannot be opened: " + kf.error_text()});
        }
        kf.close();
    } else {
        if (total != size)
            faults.push_back({t.source, 0, 0, 0, "",
                              "it holds " + std::to_string(total) + " bytes; it must hold " + std::to_string(size)});
        // The first record is read, whatever follows it.
        if (t.records.size() > 1) {
            RecordStore first(size);
            first.add(t.records.at(0));
            t.records = std::move(first);
        }
    }
    if (sink == nullptr) field_faults(t, 0, t.size(), faults);
}

}  // namespace

void field_faults(Table& t, std::size_t from, std::size_t to, std::vector<Fault>& faults) {
    const FileInfo& fi = *t.file;
    for (std::size_t r = from; r < to; ++r) {
        const std::uint8_t* rec = t.record(r);
        for (std::size_t i = 0; i < fi.fields.size(); ++i) {
            std::string why = value_fault(fi, fi.fields[i], rec);
            if (!why.empty()) {
                faults.push_back({t.source, 0, 0, static_cast<int>(t.first_record + r) + 1, fi.fields[i].name, why});
                t.mark_bad(r, static_cast<int>(i));
            }
        }
    }
}

std::string format_fault(const Fault& f) {
    std::string s = f.file;
    if (f.record > 0) {
        s += ":record " + std::to_string(f.record);
    } else if (f.line > 0) {
        s += ":" + std::to_string(f.line);
        if (f.column > 0) s += ":" + std::to_string(f.column);
    }
    s += ": ";
    if (!f.field.empty()) s += f.field + ": ";
    if (f.warning) s += "warning: ";
    s += f.message;
    return s;
}

bool Table::bad(std::size_t row, int field) const {
    return !bad_.empty() && bad_.count(row * file->fields.size() + static_cast<std::size_t>(field)) != 0;
}

void Table::mark_bad(std::size_t row, int field) { bad_.insert(row * file->fields.size() + static_cast<std::size_t>(field)); }

void Table::set_cell_line(std::size_t row, int field, int line) {
    std::vector<int>& per_field = cell_lines_[row];
    per_field.resize(file->fields.size(), 0);
    per_field[static_cast<std::size_t>(field)] = line;
}

int Table::cell_line(std::size_t row, int field) const {
    if (!cell_lines_.empty() && field >= 0) {
        auto it = cell_lines_.find(row);
        if (it != cell_lines_.end() && it->second[static_cast<std::size_t>(field)] > 0)
            return it->second[static_cast<std::size_t>(field)];
    }
    return row < lines.size() ? lines[row] : 0;
}

Fault Table::fault_at(std::size_t row, int field, std::string message) const {
    Fault f;
    f.file = source;
    if (from_data) {
        f.record = static_cast<int>(first_record + row) + 1;
    } else {
        f.line = cell_line(row, field);
    }
    if (field >= 0) {
        const auto i = static_cast<std::size_t>(field);
        if (i < columns.size()) f.column = columns[i];
        f.field = file->fields[i].name;
    }
    f.message = std::move(message);
    return f;
}

Fault Table::fault_here(std::string message) const {
    Fault f;
    f.file = source;
    f.line = from_data ? 0 : header_line;
    f.message = std::move(message);
    return f;
}

std::string Table::where(std::size_t row) const {
    return from_data ? "record " + std::to_string(first_record + row + 1) : "line " + std::to_string(lines[row]);
}

Table& Catalogue::table(std::string_view name) { return tables.at(catalogue_index(name)); }
const Table& Catalogue::table(std::string_view name) const { return tables.at(catalogue_index(name)); }

Catalogue load_sources(const std::string& dir, std::vector<Fault>& faults, Progress* progress,
                       std::size_t parts_from) {
    Catalogue cat;
    if (progress != nullptr) {
        std::size_t total = 0;
        for (const FileInfo& fi : catalogue_files()) total += source_bytes(dir + "/" + fi.name + ".csv");
        progress->stage("reading", total);
    }
    std::size_t done = 0;
    cat.tables.reserve(catalogue_files().size());
    for (const FileInfo& fi : catalogue_files()) {
        Table& t = cat.tables.emplace_back();
        t.file = &fi;
        t.source = fi.name + ".csv";
        load_source_table(dir, t, faults, progress, done, parts_from);
    }
    return cat;
}

Catalogue load_data(const std::string& dir, std::vector<Fault>& faults) {
    return load_data_except(dir, faults, "", {});
}

Catalogue load_data_except(const std::string& dir, std::vector<Fault>& faults, std::string_view streamed,
                           const std::function<void(Catalogue&, std::vector<Fault>&, const DataFileReader&)>& stream) {
    Catalogue cat;
    cat.from_data = true;
    cat.tables.reserve(catalogue_files().size());
    std::vector<std::vector<Fault>> found(catalogue_files().size());
    std::size_t at = 0;
    for (const FileInfo& fi : catalogue_files()) {
        Table& t = cat.tables.emplace_back();
        t.file = &fi;
        t.source = fi.name + ".DAT";
        if (fi.name != streamed) load_data_table(dir, t, found[at]);
        ++at;
    }
    // The streamed file last, when every file its checks look into is held; its faults
    // are listed in its own place all the same.
    if (!streamed.empty())
        stream(cat, found[catalogue_index(streamed)],
               [&](Table& t, std::vector<Fault>& fs, const RecordSink& sink) { load_data_table(dir, t, fs, &sink); });
    for (std::vector<Fault>& f : found)
        faults.insert(faults.end(), std::make_move_iterator(f.begin()), std::make_move_iterator(f.end()));
    return cat;
}

}  // namespace rs::tools

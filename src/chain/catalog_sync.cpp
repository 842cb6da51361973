// `sync DATA CONNINFO`: one transaction that brings the database up to this counter.
// It takes an advisory lock first, so that two syncs (of one counter or of several)
// run one after the other; then makes the tables that are missing, replaces the
// catalogue tables when the database holds another build, and sends the customers and
// the selections it lacks. Whatever stops it before COMMIT (a kill, a server gone, a
// full disk) leaves the database as it was.
#include "chain/catalog_sync.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <unordered_map>

#include "data/history_record.h"
#include "data/manifest.h"
#include "storage/sha256.h"
#include "chain/catalog_counter.h"
#include "chain/catalog_sync_db.h"
#include "chain/catalog_sync_read.h"
#include "chain/catalog_sync_rows.h"
#include "catalog/progress.h"

namespace fs = std::filesystem;

namespace rs::tools {

namespace {

using namespace sync;

// Bytes handed to COPY at a time: small enough that the server never waits for the
// next run while this one is being made (a run of a MiB kept it idle a second in every
// five).
constexpr std::size_t kSendRun = std::size_t{64} << 10;
constexpr std::size_t kNamedAtMost = 5;                 // selections named in a refusal
// The advisory lock every sync takes: the letters "RSsy" and 1.
constexpr const char* kLockSql = "SELECT pg_advisory_xact_lock(1381200761, 1)";
// The counter's name for the COPY statements, which take no parameters.
constexpr const char* kCounterSetting = "current_setting('revscout.counter')";

struct Sent {
    int tables_created = 0;
    std::uint64_t selections = 0, new_customers = 0, changed_customers = 0, catalogue_rows = 0;
    bool catalogue = false;
    bool anything() const {
        return tables_created > 0 || selections > 0 || new_customers > 0 || changed_customers > 0 || catalogue;
    }
};

struct Run {
    Run(Db& d, std::ostream& e, Progress& p, std::string dir, std::string name)
        : db(d), err(e), progress(p), data(std::move(dir)), counter(std::move(name)) {}
    Db& db;
    std::ostream& err;
    Progress& progress;
    std::string data;
    std::string counter;
    std::string counter_cell;  // the name as a COPY cell
    std::size_t done = 0;      // bytes gone through, for the progress line
    Sent sent;
    std::string error;         // why the run stops
    bool damaged_catalogue = false;
};

std::string plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string path_in(const Run& run, const std::string& file) { return (fs::path(run.data) / file).string(); }

bool fail(Run& run, const std::string& what) {
    run.error = what + ": " + run.db.error();
    return false;
}

// ---- the tables

const std::vector<std::pair<std::string, std::string>>& catalogue_build_columns() {
    static const std::vector<std::pair<std::string, std::string>> cols = {
        {"digest", "text"}, {"counter", "text"}, {"synced_at", "timestamp with time zone"}};
    return cols;
}

bool check_columns(Run& run, const std::string& table, const std::vector<std::pair<std::string, std::string>>& want) {
    if (!run.db.exec("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                     "WHERE a.attrelid = to_regclass($1::text) AND a.attnum > 0 AND NOT a.attisdropped "
                     "ORDER BY a.attnum",
                     {quote_ident(table)}))
        return fail(run, "cannot read the columns of table " + table);
    const auto& rows = run.db.rows();
    for (std::size_t i = 0; i < std::max(rows.size(), want.size()); ++i) {
        const std::string found = i < rows.size() ? rows[i][0] + " " + rows[i][1] : "no more columns";
        const std::string wanted = i < want.size() ? want[i].first + " " + want[i].second : "no more columns";
        if (found != wanted) {
            run.error = "table " + table + " in the database is not laid out as revscout-catalog keeps it: column " +
                        std::to_string(i + 1) + " is " + found + ", not " + wanted +
                        " (rename or drop it, and sync again to make it anew)";
            return false;
        }
    }
    return true;
}

bool ensure_table(Run& run, const std::string& name, const std::string& create,
                  const std::vector<std::pair<std::string, std::string>>& want) {
    if (!run.db.exec("SELECT to_regclass($1::text) IS NOT NULL", {quote_ident(name)}))
        return fail(run, "cannot look for table " + name);
    if (run.db.value() == "t") return check_columns(run, name, want);
    if (!run.db.exec(create)) return fail(run, "cannot create table " + name);
    ++run.sent.tables_created;
    return true;
}

bool ensure_tables(Run& run) {
    std::vector<const TableDef*> tables = {&selections_table(), &customers_table()};
    for (const TableDef& t : catalogue_tables()) tables.push_back(&t);
    for (const TableDef* t : tables)
        if (!ensure_table(run, t->name, create_sql(*t), expected_columns(*t))) return false;
    return ensure_table(run, kCatalogueBuildTable,
                        std::string("CREATE TABLE IF NOT EXISTS ") + kCatalogueBuildTable +
                            " (digest text NOT NULL, counter text NOT NULL, synced_at timestamp with time zone "
                            "NOT NULL DEFAULT now())",
                        catalogue_build_columns());
}

// ---- sending with COPY

// Lines gathered and handed to a COPY a run at a time; the COPY starts with the first.
class CopySender {
public:
    CopySender(Run& run, std::string sql) : run_(run), sql_(std::move(sql)) {}
    std::string& line() { return buf_; }
    // After each line: hands a full run to the server.
    bool flush_if_full() { return buf_.size() < kSendRun || flush(); }
    // Ends the COPY (none was begun when no line was given). With `abort`, stops a COPY
    // under way instead, which fails it.
    bool finish(const char* abort = nullptr) {
        if (abort != nullptr) {
            if (started_) run_.db.copy_end(abort);
            started_ = false;
            return false;
        }
        if (!buf_.empty() && !flush()) return false;
        if (!started_) return true;
        started_ = false;
        return run_.db.copy_end() || fail(run_, "cannot send the rows");
    }

private:
    bool flush() {
        if (!started_) {
            if (!run_.db.copy_begin(sql_)) return fail(run_, "cannot start sending the rows");
            started_ = true;
        }
        if (!run_.db.copy_put(buf_)) return fail(run_, "cannot send the rows");
        buf_.clear();
        return true;
    }
    Run& run_;
    std::string sql_;
    std::string buf_;
    bool started_ = false;
};

std::string copy_in_sql(const TableDef& t, const std::string& into) {
    return "COPY " + quote_ident(into) + " (" + column_list(t) + ") FROM STDIN";
}

std::string compared_sql(const TableDef& t, const std::vector<Column>& cols) {
    std::string sql = "COPY (SELECT ";
    for (std::size_t i = 0; i < cols.size(); ++i) sql += (i ? ", " : "") + compare_expr(cols[i]);
    return sql + " FROM " + quote_ident(t.name) + " WHERE counter = " + kCounterSetting + ") TO STDOUT";
}

// ---- the catalogue

std::string manifest_digest(const Run& run) {
    std::ifstream in(path_in(run, MANIFEST_NAME), std::ios::binary);
    if (!in) return {};
    Sha256 h;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) h.add(buf, static_cast<std::size_t>(in.gcount()));
    return to_hex(h.finish());
}

// The catalogue to send, or empty when the database holds this build (or there is no
// manifest to say which build this is, or the files differ from it).
bool catalogue_to_send(Run& run, std::string& digest) {
    digest = manifest_digest(run);
    if (digest.empty()) {
        run.err << "revscout-catalog: " << run.data << " has no manifest (" << MANIFEST_NAME
                << "): the catalogue tables are not sent\n";
        return true;
    }
    if (!run.db.exec(std::string("SELECT digest FROM ") + kCatalogueBuildTable + " LIMIT 1"))
        return fail(run, "cannot read which catalogue the database holds");
    if (run.db.value() == digest) {
        digest.clear();
        return true;
    }
    run.progress.say("checking the catalogue in " + run.data);
    for (const ManifestFault& f : verify_manifest(run.data)) {
        if (f.file.size() > 3 && f.file.compare(f.file.size() - 3, 3, ".K1") != 0 &&
            f.file.compare(f.file.size() - 3, 3, ".K2") != 0) {
            run.progress.finish();
            run.err << "revscout-catalog: " << f.file << ": " << f.message
                    << "; the catalogue tables are left as they are (revscout-catalog check " << run.data << ")\n";
            run.damaged_catalogue = true;
            digest.clear();
            return true;
        }
    }
    return true;
}

bool send_catalogue(Run& run, const std::string& digest) {
    std::string names;
    for (const TableDef& t : catalogue_tables()) names += (names.empty() ? "" : ", ") + quote_ident(t.name);
    if (!run.db.exec("TRUNCATE " + names)) return fail(run, "cannot empty the catalogue tables");
    for (const TableDef& t : catalogue_tables()) {
        CopySender copy(run, copy_in_sql(t, t.name));
        std::uint64_t partial = 0;
        std::string why;
        const bool one_record = t.name == "config";  // CONFIG.DAT: only its first record counts
        bool sent_ok = true;
        const ReadState state = each_record_run(
            path_in(run, t.file), t.record_bytes,
            [&](const std::uint8_t* recs, std::size_t count) {
                for (std::size_t i = 0; i < count; ++i) {
                    append_cells(copy.line(), t.columns, recs + i * t.record_bytes, Form::Send);
                    copy.line() += '\n';
                    ++run.sent.catalogue_rows;
                    run.done += t.record_bytes;
                    if (!copy.flush_if_full()) return sent_ok = false;
                    if (one_record) return false;
                }
                run.progress.at(t.file, run.done);
                return true;
            },
            partial, why);
        if (!sent_ok) return false;
        if (state == ReadState::Failed) {
            run.error = why;
            return false;
        }
        if (!copy.finish()) return false;
    }
    if (!run.db.exec(std::string("DELETE FROM ") + kCatalogueBuildTable) ||
        !run.db.exec(std::string("INSERT INTO ") + kCatalogueBuildTable + " (digest, counter) VALUES ($1, $2)",
                     {digest, run.counter}))
        return fail(run, "cannot note which catalogue the database holds");
    run.sent.catalogue = true;
    return true;
}

// ---- the customers

std::string key_of(std::string_view line) { return std::string(line.substr(0, line.find('\t'))); }

bool send_customers(Run& run) {
    const TableDef& t = customers_table();
    std::vector<std::uint8_t> bytes;
    std::string why;
    const ReadState state = read_settled(path_in(run, t.file), t.record_bytes, bytes, why);
    if (state == ReadState::Failed) {
        run.error = why;
        return false;
    }
    run.done += bytes.size();
    if (bytes.empty()) return true;

    const std::vector<Column> compared = key_first(t, "mail_key");
    std::unordered_map<std::string, std::string> held;  // mail_key -> compared line
    if (!run.db.copy_out(compared_sql(t, compared),
                         [&](std::string_view line) { held.emplace(key_of(line), std::string(line)); }))
        return fail(run, "cannot read the customers the database holds");

    // The mailing list's key is unique; should a damaged file hold one twice, the later
    // record wins, as it would on the counter's screen.
    const std::size_t n = bytes.size() / t.record_bytes;
    std::unordered_map<std::string, std::size_t> last;  // mail_key -> record
    std::vector<std::string> order;
    for (std::size_t i = 0; i < n; ++i) {
        std::string line;
        append_cells(line, compared, bytes.data() + i * t.record_bytes, Form::Compare);
        auto [it, added] = last.insert_or_assign(key_of(line), i);
        if (added) order.push_back(it->first);
    }
    CopySender copy(run, copy_in_sql(t, "customers_in"));
    bool any = false;
    for (const std::string& key : order) {
        const std::uint8_t* rec = bytes.data() + last[key] * t.record_bytes;
        const auto it = held.find(key);
        if (it != held.end()) {
            std::string line;
            append_cells(line, compared, rec, Form::Compare);
            if (line == it->second) continue;
            ++run.sent.changed_customers;
        } else {
            ++run.sent.new_customers;
        }
        if (!any && !run.db.exec("CREATE TEMP TABLE customers_in (LIKE customers) ON COMMIT DROP"))
            return fail(run, "cannot make room for the customers");
        any = true;
        copy.line() += run.counter_cell + '\t';
        append_cells(copy.line(), t.columns, rec, Form::Send);
        copy.line() += '\n';
        if (!copy.flush_if_full()) return false;
    }
    if (!any) return true;
    if (!copy.finish()) return false;
    std::string update;
    for (const Column& c : t.columns)
        if (c.name != "mail_key") update += (update.empty() ? "" : ", ") + quote_ident(c.name) + " = EXCLUDED." + quote_ident(c.name);
    if (!run.db.exec("INSERT INTO customers (" + column_list(t) + ") SELECT " + column_list(t) +
                     " FROM customers_in ON CONFLICT (counter, mail_key) DO UPDATE SET " + update))
        return fail(run, "cannot add the customers");
    return true;
}

// ---- the selections

std::string refusal(const Run& run, const std::vector<std::int32_t>& numbers, std::uint64_t count, bool twice) {
    std::string list;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        list += (i == 0 ? "" : i + 1 == numbers.size() && count == numbers.size() ? " and " : ", ") +
                std::to_string(numbers[i]);
    if (count > numbers.size()) list += " and " + std::to_string(count - numbers.size()) + " more";
    if (twice)
        return "HISTORY.DAT of " + run.data + " holds selection" + (count == 1 ? " " : "s ") + list +
               " more than once, with other contents";
    return std::string("the database holds selection") + (count == 1 ? " " : "s ") + list + " of counter " +
           run.counter + " with other contents (two counters given one name, or a counter restored from an old "
                         "copy?); nothing is overwritten";
}

bool send_selections(Run& run) {
    const TableDef& t = selections_table();
    const FieldDesc& number = t.columns.front().field;  // RECORD_NO
    std::unordered_map<std::int32_t, std::size_t> held;  // record_no -> hash of the compared line
    run.progress.say("reading the selections the database holds");
    const std::hash<std::string_view> hash;
    if (!run.db.copy_out(compared_sql(t, t.columns), [&](std::string_view line) {
            std::int32_t no = 0;
            std::from_chars(line.data(), line.data() + line.size(), no);
            held.emplace(no, hash(line));
        }))
        return fail(run, "cannot read the selections the database holds");

    const std::string path = path_in(run, t.file);
    std::unordered_map<std::int32_t, std::size_t> seen;  // record_no -> hash of the record's bytes
    seen.reserve(static_cast<std::size_t>(file_size(path) / t.record_bytes));
    std::vector<std::int32_t> differ, twice;
    std::uint64_t differ_count = 0, twice_count = 0;
    CopySender copy(run, copy_in_sql(t, t.name));
    std::string compared;
    bool sent_ok = true;
    std::uint64_t partial = 0;
    std::string why;
    const ReadState state = each_record_run(
        path, t.record_bytes,
        [&](const std::uint8_t* recs, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t* rec = recs + i * t.record_bytes;
                const auto no = static_cast<std::int32_t>(field_int(number, rec));
                const std::size_t raw = hash(std::string_view(reinterpret_cast<const char*>(rec), t.record_bytes));
                const auto [at, first] = seen.try_emplace(no, raw);
                if (!first) {  // the same number again: sent once if the same, else refused
                    if (at->second != raw && twice_count++ < kNamedAtMost) twice.push_back(no);
                    continue;
                }
                if (const auto in_db = held.find(no); in_db != held.end()) {
                    compared.clear();
                    append_cells(compared, t.columns, rec, Form::Compare);
                    if (hash(compared) != in_db->second && differ_count++ < kNamedAtMost) differ.push_back(no);
                    continue;
                }
                if (differ_count > 0 || twice_count > 0) continue;  // refused: only look further
                copy.line() += run.counter_cell + '\t';
                append_cells(copy.line(), t.columns, rec, Form::Send);
                copy.line() += '\n';
                ++run.sent.selections;
                if (!copy.flush_if_full()) return sent_ok = false;
            }
            run.done += count * t.record_bytes;
            run.progress.at("HISTORY.DAT", run.done);
            return true;
        },
        partial, why);
    if (!sent_ok) return false;
    if (state == ReadState::Failed) {
        copy.finish("the history could not be read");
        run.error = why;
        return false;
    }
    if (partial > 0)
        run.err << "revscout-catalog: HISTORY.DAT ends in a partial record of " << partial
                << " bytes (a selection being saved, or a write cut short); it is not sent\n";
    if (twice_count > 0 || differ_count > 0) {
        copy.finish("refused");
        run.error = twice_count > 0 ? refusal(run, twice, twice_count, true) : refusal(run, differ, differ_count, false);
        return false;
    }
    return copy.finish();
}

std::string strip_slashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string what_was_sent(const Sent& s) {
    std::vector<std::string> parts;
    if (s.selections > 0) parts.push_back(plural(s.selections, "selection", "selections"));
    if (s.new_customers > 0) parts.push_back(plural(s.new_customers, "new customer", "new customers"));
    if (s.changed_customers > 0) parts.push_back(plural(s.changed_customers, "changed customer", "changed customers"));
    if (s.catalogue)
        parts.push_back("the catalogue (" + std::to_string(catalogue_tables().size()) + " tables, " +
                        plural(s.catalogue_rows, "row", "rows") + ")");
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

}  // namespace

int sync_command(const std::string& data_arg, const std::string& conninfo, std::ostream& out, std::ostream& err,
                 bool show_progress) {
    const std::string data = strip_slashes(data_arg);
    if (!fs::is_directory(data)) {
        err << "revscout-catalog: " << data << " is not a directory\n";
        return 2;
    }
    std::string counter, why;
    switch (read_counter_name(data, counter, why)) {
        case CounterName::Named:
            break;
        case CounterName::Unnamed:
            err << "revscout-catalog: " << data << " has no counter name; give it one first (revscout-catalog counter "
                << data << " NAME), the name the database keeps its selections under\n";
            return 1;
        case CounterName::Unreadable:
            err << "revscout-catalog: " << why << '\n';
            return 1;
    }
    const bool password = gives_password(conninfo, why);
    if (!why.empty()) {
        err << "revscout-catalog: the connection string cannot be read: " << why << '\n';
        return 2;
    }
    if (password) {
        err << "revscout-catalog: the connection string gives a password, which the command line shows to every "
               "user of this machine; put it in the password file (~/.pgpass or PGPASSFILE), a service file, or "
               "PGPASSWORD, and leave it out of the connection string\n";
        return 2;
    }

    Db db;
    if (!db.connect(conninfo)) {
        err << "revscout-catalog: cannot connect to the database: " << db.error() << '\n';
        return 1;
    }
    Progress progress(err, show_progress);
    Run run(db, err, progress, data, counter);
    append_escaped(run.counter_cell, counter);

    auto stop = [&]() {
        progress.finish();
        if (db.connected()) db.exec("ROLLBACK");
        err << "revscout-catalog: " << run.error << "; " << db.where() << " is left as it was\n";
        return 1;
    };
    if (!db.exec("SET client_min_messages = warning") || !db.exec("BEGIN") || !db.exec(kLockSql) ||
        !db.exec("SELECT set_config('revscout.counter', $1, true)", {counter})) {
        fail(run, "cannot start the transaction");
        return stop();
    }
    if (!ensure_tables(run)) return stop();
    std::string digest;
    if (!catalogue_to_send(run, digest)) return stop();

    std::size_t total = file_size(path_in(run, "HISTORY.DAT")) + file_size(path_in(run, "MAILLIST.DAT"));
    if (!digest.empty())
        for (const TableDef& t : catalogue_tables()) total += file_size(path_in(run, t.file));
    progress.stage("sending", total);
    if (!digest.empty() && !send_catalogue(run, digest)) return stop();
    if (!send_customers(run) || !send_selections(run)) return stop();
    progress.finish();

    if (!run.sent.anything()) {
        db.exec("ROLLBACK");
        out << "counter " << counter << ": nothing to send; " << db.where() << " holds it all\n";
        return run.damaged_catalogue ? 1 : 0;
    }
    if (!db.exec("COMMIT")) {
        err << "revscout-catalog: the commit did not come through: " << db.error() << "; " << db.where()
            << " holds this run whole or not at all, and the next sync completes it\n";
        return 1;
    }
    if (db.done() != "COMMIT") {  // a transaction that had failed is rolled back by its COMMIT
        err << "revscout-catalog: the server rolled the run back instead of committing it; " << db.where()
            << " is left as it was\n";
        return 1;
    }
    std::string sent = what_was_sent(run.sent);
    out << "counter " << counter << ": ";
    if (run.sent.tables_created > 0)
        out << "made " << plural(static_cast<std::uint64_t>(run.sent.tables_created), "table", "tables")
            << (sent.empty() ? " in " : " and ");
    if (!sent.empty()) out << "sent " << sent << " to ";
    out << db.where() << '\n';
    return run.damaged_catalogue ? 1 : 0;
}

}  // namespace rs::tools

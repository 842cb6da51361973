// The tables of the chain's database: made when missing, checked against the layout
// this tool writes, and brought forward from the layout of earlier versions (one
// catalogue at a time, no `build` column, no counters): the rows already there are
// given the build the database held then.
#include <algorithm>

#include "chain/catalog_sync_run.h"

namespace rs::tools::sync {

namespace {

using Columns = std::vector<std::pair<std::string, std::string>>;

// Names and types are spelt as format_type() reports them, since laid_out compares them as text.
// published_at stands last so that earlier_layout can recognise a table lacking only that column.
const Columns& catalogue_build_columns() {
    static const Columns cols = {{"digest", "text"},
                                 {"counter", "text"},
                                 {"synced_at", "timestamp with time zone"},
                                 {"published_at", "timestamp with time zone"}};
    return cols;
}

const Columns& catalogue_source_columns() {
    static const Columns cols = {{"build", "text"}, {"file", "text"}, {"content", "bytea"}};
    return cols;
}

// Keep this in step, column for column, with the CREATE TABLE for the counters in ensure_tables;
// if they differ, a table made by one run is refused by laid_out in the next.
const Columns& counters_columns() {
    static const Columns cols = {{"counter", "text"},
                                 {"identity", "text"},
                                 {"first_sync", "timestamp with time zone"},
                                 {"build", "text"},
                                 {"build_since", "timestamp with time zone"}};
    return cols;
}

// System columns (attnum below 1) and dropped ones are skipped, so a dropped column does not shift
// the comparison. A missing table gives a null to_regclass and so an empty list, not a failure;
// callers ask exists() first.
bool columns_of(Run& run, const std::string& table, Columns& found) {
    if (!run.db.exec("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                     "WHERE a.attrelid = to_regclass($1::text) AND a.attnum > 0 AND NOT a.attisdropped "
                     "ORDER BY a.attnum",
                     {quote_ident(table)}))
        return fail(run, "cannot read the columns of table " + table);
    found.clear();
    for (const auto& row : run.db.rows()) found.emplace_back(row[0], row[1]);
    return true;
}

// Runs to the end of the longer list, so missing and extra columns are both caught, and reports
// the first difference only. A counters table without build_since gives "column 5 is no more
// columns, not build_since timestamp with time zone". Keys, defaults and NOT NULL are not
// compared.
bool laid_out(Run& run, const std::string& table, const Columns& found, const Columns& want) {
    for (std::size_t i = 0; i < std::max(found.size(), want.size()); ++i) {
        const std::string f = i < found.size() ? found[i].first + " " + found[i].second : "no more columns";
        const std::string w = i < want.size() ? want[i].first + " " + want[i].second : "no more columns";
        if (f != w) {
            run.error = "table " + table + " in the database is not laid out as revscout-catalog keeps it: column " +
                        std::to_string(i + 1) + " is " + f + ", not " + w +
                        " (rename or drop it, and sync again to make it anew)";
            return false;
        }
    }
    return true;
}

// True when `found` is `want` without its last columns `added` (an earlier layout).
bool earlier_layout(const Columns& found, const Columns& want, std::size_t added) {
    // The size test must come first, because std::equal reads as many items of `want` as `found`
    // has. With 4 wanted columns and `added` 1, a table of 3 passes when those 3 match in order.
    // New columns must therefore go at the end of a layout, where ALTER TABLE also puts them.
    return found.size() + added == want.size() && std::equal(found.begin(), found.end(), want.begin());
}

// The return value tells whether the query ran, `there` whether the table exists.
bool exists(Run& run, const std::string& table, bool& there) {
    if (!run.db.exec("SELECT to_regclass($1::text) IS NOT NULL", {quote_ident(table)}))
        return fail(run, "cannot look for table " + table);
    there = run.db.value() == "t";
    return true;
}

bool make(Run& run, const std::string& table, const std::string& create) {
    if (!run.db.exec(create)) return fail(run, "cannot create table " + table);
    ++run.sent.tables_created;
    return true;
}

// A counter's or catalogue table: made, checked, or given its `build` column, filled
// with the build the catalogue tables held before builds were kept.
bool ensure_record_table(Run& run, const TableDef& t) {
    bool there = false;
    if (!exists(run, t.name, there)) return false;
    if (!there) {
        if (!make(run, t.name, create_sql(t))) return false;
        if (t.per_build && !t.per_counter &&
            !run.db.exec("CREATE INDEX IF NOT EXISTS " + quote_ident(t.name + "_build") + " ON " +
                         quote_ident(t.name) + " (build)"))
            return fail(run, "cannot index table " + t.name);
        return true;
    }
    Columns found;
    const Columns want = expected_columns(t);
    if (!columns_of(run, t.name, found)) return false;
    // Tested before laid_out, which would refuse a table that lacks only its last column.
    if (t.per_build && earlier_layout(found, want, 1)) {
        const std::string name = quote_ident(t.name);
        // The order matters: the column is added empty, filled with the digest synced last, and
        // only then made NOT NULL, which PostgreSQL refuses while a null remains. If the build
        // table has no row the subquery gives null; catalogue rows are then deleted, while a
        // per-counter table keeps its rows with a null build.
        if (!run.db.exec("ALTER TABLE " + name + " ADD COLUMN build text") ||
            !run.db.exec("UPDATE " + name + " SET build = (SELECT digest FROM " + kCatalogueBuildTable +
                         " ORDER BY synced_at DESC LIMIT 1)") ||
            (!t.per_counter && (!run.db.exec("DELETE FROM " + name + " WHERE build IS NULL") ||
                                !run.db.exec("ALTER TABLE " + name + " ALTER COLUMN build SET NOT NULL") ||
                                !run.db.exec("CREATE INDEX IF NOT EXISTS " + quote_ident(t.name + "_build") +
                                             " ON " + name + " (build)"))))
            return fail(run, "cannot give table " + t.name + " its build column");
        return true;
    }
    return laid_out(run, t.name, found, want);
}

bool ensure_catalogue_build(Run& run) {
    bool there = false;
    const std::string name = kCatalogueBuildTable;
    if (!exists(run, name, there)) return false;
    if (!there)
        return make(run, name,
                    "CREATE TABLE " + name +
                        " (digest text PRIMARY KEY, counter text, synced_at timestamp with time zone NOT NULL "
                        "DEFAULT now(), published_at timestamp with time zone)");
    Columns found;
    if (!columns_of(run, name, found)) return false;
    // A primary key on digest cannot be made while two rows share one, so duplicates go first. Of
    // equal digests the row with the highest ctid stays: rows at (0,1), (0,2) and (0,3) leave just
    // (0,3).
    if (earlier_layout(found, catalogue_build_columns(), 1)) {
        // One row, the catalogue the tables held; now one per build.
        if (!run.db.exec("ALTER TABLE " + name + " ADD COLUMN published_at timestamp with time zone") ||
            !run.db.exec("ALTER TABLE " + name + " ALTER COLUMN counter DROP NOT NULL") ||
            !run.db.exec("DELETE FROM " + name + " a USING " + name +
                         " b WHERE a.digest = b.digest AND a.ctid < b.ctid") ||
            !run.db.exec("ALTER TABLE " + name + " ADD PRIMARY KEY (digest)"))
            return fail(run, "cannot bring table " + name + " to one row per build");
        return true;
    }
    return laid_out(run, name, found, catalogue_build_columns());
}

// For tables with no earlier layout to bring forward: one that exists must match `want` exactly.
bool ensure_plain(Run& run, const std::string& name, const std::string& create, const Columns& want) {
    bool there = false;
    if (!exists(run, name, there)) return false;
    if (!there) return make(run, name, create);
    Columns found;
    return columns_of(run, name, found) && laid_out(run, name, found, want);
}

}  // namespace

// The build table comes first, since ensure_record_table takes the digest for old rows from it.
bool ensure_tables(Run& run) {
    if (!ensure_catalogue_build(run)) return false;
    std::vector<const TableDef*> tables = {&selections_table(), &customers_table()};
    for (const TableDef& t : catalogue_tables()) tables.push_back(&t);
    for (const TableDef* t : tables)
        if (!ensure_record_table(run, *t)) return false;
    return ensure_plain(run, kCatalogueSourceTable,
                        std::string("CREATE TABLE ") + kCatalogueSourceTable +
                            " (build text NOT NULL, file text NOT NULL, content bytea NOT NULL, "
                            "PRIMARY KEY (build, file))",
                        catalogue_source_columns()) &&
           ensure_plain(run, kCountersTable,
                        std::string("CREATE TABLE ") + kCountersTable +
                            " (counter text PRIMARY KEY, identity text NOT NULL, first_sync timestamp with time "
                            "zone NOT NULL DEFAULT now(), build text, build_since timestamp with time zone)",
                        counters_columns());
}

// Needs the counters table, so ensure_tables has to run first. A counter not yet known is
// registered, one with another identity is refused, and for the rest a change of build is noted.
bool check_counter(Run& run) {
    // Written in UTC with microseconds, so the text does not depend on the session's time zone.
    // The SELECT and the INSERT share this expression, so a counter gets the same token on its
    // first sync as on later ones.
    const std::string token = "to_char(first_sync AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.US')";
    if (!run.db.exec(std::string("SELECT identity, coalesce(build, ''), ") + token + " FROM " + kCountersTable +
                         " WHERE counter = $1",
                     {run.counter}))
        return fail(run, "cannot read the counters the database knows");
    // The build DATA holds, and since when (the build log's last line, when it names it).
    std::string since;
    // Stays empty when the log's last line names another build; the SQL below then turns '' into
    // null and falls back to now().
    if (!run.builds.empty() && run.builds.back().digest == run.digest) since = run.builds.back().since;
    if (run.db.rows().empty()) {
        if (!run.db.exec(std::string("INSERT INTO ") + kCountersTable +
                             " (counter, identity, build, build_since) VALUES ($1, $2, nullif($3, ''), "
                             "coalesce(nullif($4, '')::timestamptz, now())) RETURNING " + token,
                         {run.counter, run.identity, run.digest, since}))
            return fail(run, "cannot note the counter");
        run.token = run.db.value();
        run.sent.counter_row = true;
        return true;
    }
    const std::vector<std::string> row = run.db.rows().front();
    run.token = row[2];
    // Compared before any write, so a refused counter leaves the row as it was.
    if (row[0] != run.identity) {
        run.error = "the database knows counter " + run.counter + " by another identity (" + row[0] +
                    "; this DATA's COUNTER.ID is " + run.identity +
                    "): this DATA is another counter given the same name (name it anew: remove " + run.data +
                    "/COUNTER.NAM and run revscout-catalog counter " + run.data +
                    " NAME), or a counter set up again without its identity (docs/chain.md, \"When a counter's disk "
                    "is lost\"); nothing is sent";
        return false;
    }
    // A build noted stays noted with its first time (a counter set up again on the same
    // build keeps running it since then).
    if (row[1] == run.digest) return true;
    // The build and its time change together; first_sync is left alone, so the token read above
    // still holds.
    if (!run.db.exec(std::string("UPDATE ") + kCountersTable +
                         " SET build = nullif($2, ''), build_since = coalesce(nullif($3, '')::timestamptz, now()) "
                         "WHERE counter = $1",
                     {run.counter, run.digest, since}))
        return fail(run, "cannot note the counter's build");
    run.sent.counter_row = true;
    return true;
}

}  // namespace rs::tools::sync

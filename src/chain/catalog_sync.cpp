// `sync DATA CONNINFO`: one transaction that brings the database up to this counter.
// Everything it will send is read and compared with its check values first; then it
// takes an advisory lock, so that two syncs (of one counter or of several) run one
// after the other, makes the tables that are missing, checks the counter's identity,
// sends this DATA's build when the database lacks it (or any of its tables), and the
// customers and the selections it lacks. Whatever stops it before COMMIT (a kill, a
// server gone, a full disk) leaves the database as it was.
#include "chain/catalog_sync.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "data/build_log.h"
#include "chain/catalog_counter.h"
#include "chain/catalog_sync_builds.h"
#include "chain/catalog_sync_read.h"
#include "chain/catalog_sync_run.h"

namespace fs = std::filesystem;

namespace rs::tools {

namespace {

using namespace sync;

// The advisory lock every sync takes: the letters "RSsy" and 1.
constexpr const char* kLockSql = "SELECT pg_advisory_xact_lock(1381200761, 1)";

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
    else if (!s.refilled.empty()) {
        std::string names;
        for (std::size_t i = 0; i < s.refilled.size(); ++i) names += (i ? ", " : "") + s.refilled[i];
        parts.push_back("the catalogue's " + std::string(s.refilled.size() == 1 ? "table " : "tables ") + names +
                        " again (found missing or emptied, " + plural(s.catalogue_rows, "row", "rows") + ")");
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

// The build log, and one started for a DATA built before builds were logged: its
// selections from the next number on are made under the build it holds.
void read_builds(Run& run) {
    std::size_t damaged = 0;
    std::string why;
    if (!read_build_log(run.data, run.builds, damaged, why)) {
        run.err << "revscout-catalog: " << why << "; the selections are sent without their build\n";
        return;
    }
    if (damaged > 0)
        run.err << "revscout-catalog: " << run.data << "/" << BUILD_LOG_FILE << ": "
                << plural(damaged, "line is", "lines are")
                << " damaged and left out; the selections they covered are sent without their build\n";
    if (damaged > 0 || !run.builds.empty() || run.digest.empty() ||
        fs::exists(fs::path(run.data) / BUILD_LOG_FILE))
        return;
    // A DATA built before builds were logged: from the next selection number on, its
    // selections are made under the build it holds (a build swapped in meanwhile
    // writes a log of its own). The ones before stay without a known build.
    BuildLogEntry e;
    e.digest = run.digest;
    std::ifstream recnum(path_in(run, "RECNUM.DAT"), std::ios::binary);
    unsigned char b[4] = {0, 0, 0, 0};
    recnum.read(reinterpret_cast<char*>(b), 4);
    const std::int64_t last = static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
    e.first_no = std::max<std::int64_t>(1, last + 1);
    e.since = utc_now_text();
    if (start_build_log(run.data, e, why))
        read_build_log(run.data, run.builds, damaged, why);  // this one, or one written meanwhile
    else
        run.err << "revscout-catalog: " << why << "; the selections are sent without their build\n";
}

// The build change after the commit, and what it says.
int change_build(Run& run, const BuildChange& change, std::ostream& out, int status) {
    const std::string from = run.digest.empty() ? std::string("no build") : "build " + run.digest.substr(0, 12);
    const std::string to = "build " + change.digest.substr(0, 12);
    switch (install_build(run.data, change, run.err)) {
        case Installed::Held:
            out << "counter " << run.counter << ": RevScout is running on " << run.data << ", so it stays on " << from
                << " for now; the next sync brings it to " << to << "\n";
            return status;
        case Installed::Failed:
            run.err << "revscout-catalog: " << run.data << " stays on " << from << "\n";
            return 1;
        case Installed::Done:
            break;
    }
    out << "counter " << run.counter << ": now on " << to;
    if (!change.published.empty()) out << " (published " << change.published << ")";
    out << ", in place of " << from << '\n';
    // The counter's row names its new build; should this fail, the next sync notes it.
    std::vector<BuildLogEntry> log;
    std::size_t damaged = 0;
    std::string why, since;
    if (read_build_log(run.data, log, damaged, why) && !log.empty() && log.back().digest == change.digest)
        since = log.back().since;
    if (!run.db.exec(std::string("UPDATE ") + kCountersTable +
                         " SET build = $2, build_since = coalesce(nullif($3, '')::timestamptz, now()) WHERE counter = $1",
                     {run.counter, change.digest, since}))
        run.err << "revscout-catalog: the database could not note the counter's new build (" << run.db.error()
                << "); the next sync notes it\n";
    return status;
}

}  // namespace

int refuse_password(const std::string& conninfo, std::ostream& err) {
    std::string why;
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
    return 0;
}

int sync_command(const std::string& data_arg, const std::string& conninfo, std::ostream& out, std::ostream& err,
                 bool show_progress, const std::string& catalogue) {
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
    if (const int refused = refuse_password(conninfo, err); refused != 0) return refused;
    if (!catalogue.empty() && (catalogue.size() < 8 || catalogue.size() > 64 ||
                               catalogue.find_first_not_of("0123456789abcdef") != std::string::npos)) {
        err << "revscout-catalog: --catalogue takes a build's digest (8 to 64 of its lower-case hexadecimal "
               "digits), not \"" << catalogue << "\"\n";
        return 2;
    }
    std::string identity;
    if (!ensure_counter_identity(data, identity, why)) {
        err << "revscout-catalog: " << why << '\n';
        return 1;
    }

    Db db;
    Progress progress(err, show_progress);
    Run run(db, err, progress, data, counter);
    run.identity = identity;
    append_escaped(run.counter_cell, counter);
    run.digest = manifest_digest(data);
    read_builds(run);
    run.memory_state = read_memory(data, run.memory);

    if (!db.connect(conninfo)) {
        err << "revscout-catalog: cannot connect to the database: " << db.error() << '\n';
        return 1;
    }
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
    if (!ensure_tables(run) || !check_counter(run) || !check_memory(run)) return stop();
    // What may be sent, each record against its check value, before anything is.
    if (!load_customers(run) || !check_history(run)) return stop();

    std::size_t total = run.customers.size() + run.history_usable * selections_table().record_bytes;
    for (const TableDef& t : catalogue_tables()) total += file_size(path_in(run, t.file));
    progress.stage("sending", total);
    if (!sync_catalogue(run) || !send_customers(run) || !send_selections(run)) return stop();
    BuildChange change;
    if (!due_build(run, catalogue, change)) return stop();
    progress.finish();

    const int status = run.faulty ? 1 : 0;
    if (!run.sent.anything()) {
        db.exec("ROLLBACK");
        if (status == 0) remember(run);
        out << "counter " << counter << ": nothing to send; " << db.where() << " holds it all\n";
        return change.digest.empty() ? status : change_build(run, change, out, status);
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
    remember(run);
    const std::string sent = what_was_sent(run.sent);
    out << "counter " << counter << ": ";
    if (run.sent.tables_created > 0)
        out << "made " << plural(static_cast<std::uint64_t>(run.sent.tables_created), "table", "tables")
            << (sent.empty() ? " in " : " and ");
    if (!sent.empty()) out << "sent " << sent << " to ";
    if (sent.empty() && run.sent.tables_created == 0) out << "noted its build in ";
    out << db.where() << '\n';
    return change.digest.empty() ? status : change_build(run, change, out, status);
}

}  // namespace rs::tools

// The catalogue in the chain's database: every build kept, told apart by its digest.
// A build new to the database is sent whole, once; a build it holds has each of its
// tables compared by rows with DATA's files, so that a table dropped or emptied since
// is found and filled again.
#include "data/manifest.h"
#include "chain/catalog_sync_read.h"
#include "chain/catalog_sync_run.h"

namespace rs::tools::sync {

namespace {

std::uint64_t rows_in_data(const Run& run, const TableDef& t) {
    const std::uint64_t n = file_size(path_in(run, t.file)) / t.record_bytes;
    return t.name == "config" ? std::min<std::uint64_t>(n, 1) : n;  // CONFIG.DAT: its first record
}

// DATA's catalogue files against their manifest; false (with a message, the run going
// on without the catalogue) when one differs.
bool catalogue_whole(Run& run) {
    run.progress.say("checking the catalogue in " + run.data);
    for (const ManifestFault& f : verify_manifest(run.data)) {
        if (f.file.size() > 3 && f.file.compare(f.file.size() - 3, 3, ".K1") != 0 &&
            f.file.compare(f.file.size() - 3, 3, ".K2") != 0) {
            run.progress.finish();
            run.err << "revscout-catalog: " << f.file << ": " << f.message
                    << "; the catalogue tables are left as they are (revscout-catalog check " << run.data << ")\n";
            run.faulty = true;
            return false;
        }
    }
    return true;
}

bool send_table(Run& run, const TableDef& t) {
    CopySender copy(run, copy_in_sql(t, t.name));
    std::string digest_cell;
    append_escaped(digest_cell, run.digest);
    std::uint64_t partial = 0;
    std::string why;
    const bool one_record = t.name == "config";
    bool sent_ok = true;
    const ReadState state = each_record_run(
        path_in(run, t.file), t.record_bytes,
        [&](const std::uint8_t* recs, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                append_cells(copy.line(), t.columns, recs + i * t.record_bytes, Form::Send);
                copy.line() += '\t';
                copy.line() += digest_cell;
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
        copy.finish("the catalogue could not be read");
        run.error = why;
        return false;
    }
    return copy.finish();
}

}  // namespace

bool sync_catalogue(Run& run) {
    if (run.digest.empty()) {
        run.err << "revscout-catalog: " << run.data << " has no manifest (" << MANIFEST_NAME
                << "): the catalogue tables are not sent\n";
        return true;
    }
    if (!run.db.exec(std::string("SELECT 1 FROM ") + kCatalogueBuildTable + " WHERE digest = $1", {run.digest}))
        return fail(run, "cannot read which catalogues the database holds");
    const bool known = !run.db.rows().empty();

    // The tables that do not hold this build's rows, all of them for a build new here.
    std::vector<const TableDef*> to_fill;
    std::string counts;
    for (const TableDef& t : catalogue_tables())
        counts += (counts.empty() ? "SELECT " : ", ") + std::string("(SELECT count(*) FROM ") + quote_ident(t.name) +
                  " WHERE build = $1)";
    if (!run.db.exec(counts, {run.digest})) return fail(run, "cannot count the catalogue's rows");
    const std::vector<std::string> held = run.db.rows().front();
    for (std::size_t i = 0; i < catalogue_tables().size(); ++i) {
        const TableDef& t = catalogue_tables()[i];
        if (!known || held[i] != std::to_string(rows_in_data(run, t))) to_fill.push_back(&t);
    }
    if (to_fill.empty()) return true;
    if (!catalogue_whole(run)) return true;
    for (const TableDef* t : to_fill) {
        if (!run.db.exec("DELETE FROM " + quote_ident(t->name) + " WHERE build = $1", {run.digest}))
            return fail(run, "cannot empty table " + t->name + " of this build");
        if (!send_table(run, *t)) return false;
        if (known) run.sent.refilled.push_back(t->name);
    }
    if (!known) {
        if (!run.db.exec(std::string("INSERT INTO ") + kCatalogueBuildTable + " (digest, counter) VALUES ($1, nullif($2, ''))",
                         {run.digest, run.counter}))
            return fail(run, "cannot note the catalogue's build");
        run.sent.catalogue = true;
    }
    return true;
}

}  // namespace rs::tools::sync

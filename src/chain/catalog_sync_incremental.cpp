// A sync that costs what is new: the memory of the last one (COUNTER.ACK) checked
// against DATA and against the database at its edges (the first and the last record it
// remembers, and that the database holds nothing of this counter past them), then only
// what came after it read and sent. Anything that does not hold (another database, a
// counter restored from an old copy, a database restored from an older backup, a memory
// lost or cut) makes the run today's full comparison.
#include <cstdio>

#include "data/history_record.h"
#include "storage/record_checks.h"
#include "chain/catalog_sync_read.h"
#include "chain/catalog_sync_run.h"

namespace rs::tools::sync {

namespace {

// The compared lines the database holds for `where`, in order of `order`.
bool held_lines(Run& run, const TableDef& t, const std::vector<Column>& cols, const std::string& where,
                std::vector<std::string>& lines) {
    lines.clear();
    return run.db.copy_out(compared_sql(t, cols, where), [&](std::string_view l) { lines.emplace_back(l); }) ||
           fail(run, "cannot read the rows at the edges of the last sync");
}

std::string line_of(const std::vector<Column>& cols, const std::uint8_t* rec) {
    std::string line;
    append_cells(line, cols, rec, Form::Compare);
    return line;
}

// The history: the memory's last record is on file as remembered, and it is the
// database's last of this counter; the first remembered is the database's too.
bool history_holds(Run& run, bool& holds) {
    holds = false;
    const SyncMemory& m = run.memory;
    const TableDef& t = selections_table();
    const std::string path = path_in(run, t.file);
    if (!run.db.exec("SELECT coalesce(max(record_no)::text, '') FROM selections WHERE counter = $1", {run.counter}))
        return fail(run, "cannot read the selections the database holds");
    if (m.history_records == 0) {
        holds = run.db.value().empty();
        return true;
    }
    if (run.db.value() != std::to_string(m.last_no)) return true;
    std::vector<std::uint8_t> first(t.record_bytes), last(t.record_bytes);
    if (!read_record(path, t.record_bytes, 0, first.data()) ||
        !read_record(path, t.record_bytes, m.history_records - 1, last.data()))
        return true;
    const FieldDesc& number = t.columns.front().field;
    if (field_int(number, last.data()) != m.last_no ||
        RecordChecks::value_of(last.data(), t.record_bytes) != m.last_value)
        return true;
    std::vector<std::string> lines;
    const std::int64_t first_no = field_int(number, first.data());
    if (!held_lines(run, t, t.columns,
                    " AND record_no IN (" + std::to_string(first_no) + ", " + std::to_string(m.last_no) +
                        ") ORDER BY record_no",
                    lines))
        return false;
    std::vector<std::string> want = {line_of(t.columns, first.data())};
    if (m.history_records > 1) want.push_back(line_of(t.columns, last.data()));
    holds = lines == want;
    return true;
}

// The customers: the values of MAILLIST.CHK as they are now; the first and the last
// remembered record, when unchanged since, as the database holds them.
bool customers_hold(Run& run, bool& holds) {
    holds = false;
    const SyncMemory& m = run.memory;
    const TableDef& t = customers_table();
    std::vector<std::uint8_t> a;
    bool missing = false;
    std::string why;
    // MAILLIST.CHK alone (the .DAT is read only when a value changed).
    if (read_settled_file(path_in(run, "MAILLIST.CHK"), a, missing, why) != ReadState::Read) return true;
    run.customer_checks = std::move(a);
    CheckValues values;
    if (!values.take("MAILLIST.CHK", run.customer_checks, t.record_bytes, why) ||
        values.count() < m.customers.size())
        return true;
    if (m.customers.empty()) {
        if (!run.db.exec("SELECT count(*) FROM customers WHERE counter = $1", {run.counter}))
            return fail(run, "cannot read the customers the database holds");
        holds = run.db.value() == "0";
        return true;
    }
    const std::vector<Column> cols = key_first(t, "mail_key");
    for (const std::size_t i : {std::size_t{0}, m.customers.size() - 1}) {
        std::vector<std::uint64_t> now;
        if (!values.read(i, 1, now, why)) return true;
        if (now[0] != m.customers[i]) continue;  // changed since: sent again anyway
        std::vector<std::uint8_t> rec(t.record_bytes);
        if (!read_record(path_in(run, t.file), t.record_bytes, i, rec.data())) return true;
        const std::string line = line_of(cols, rec.data());
        const std::string key = line.substr(0, line.find('\t'));
        if (key.find('\\') != std::string::npos) return true;  // an escaped key: compared in full
        std::vector<std::string> lines;
        if (!run.db.exec("SELECT set_config('revscout.key', $1, true)", {key}))
            return fail(run, "cannot read the customers the database holds");
        if (!held_lines(run, t, cols, " AND mail_key = current_setting('revscout.key')", lines)) return false;
        if (lines.size() != 1 || lines.front() != line) return true;
    }
    holds = true;
    return true;
}

}  // namespace

bool check_memory(Run& run) {
    run.incremental_history = run.incremental_customers = false;
    if (run.memory_state == MemoryState::Missing) return true;
    const SyncMemory& m = run.memory;
    std::string why;
    if (run.memory_state == MemoryState::Damaged)
        why = "it is damaged";
    else if (m.identity != run.identity)
        why = "it is another counter's";
    else if (m.token != run.token)
        why = "it is of another database";
    bool history = false, customers = false;
    if (why.empty()) {
        if (!history_holds(run, history) || !customers_hold(run, customers)) return false;
        if (!history || !customers) why = "the database does not hold what it remembers";
    }
    if (!why.empty()) {
        run.err << "revscout-catalog: " << run.data << "/COUNTER.ACK, what the last sync left, does not hold (" << why
                << "): everything is compared with the database\n";
        return true;
    }
    run.incremental_history = run.incremental_customers = true;
    return true;
}

void remember(Run& run) {
    SyncMemory m;
    m.identity = run.identity;
    m.token = run.token;
    const TableDef& t = selections_table();
    std::string why;
    if (run.history_checks_missing || run.customer_checks_missing || run.faulty || run.token.empty()) {
        // Nothing to remember by: the next run compares everything.
        std::remove(path_in(run, "COUNTER.ACK").c_str());
        return;
    }
    m.history_records = run.history_usable;
    if (m.history_records > 0) {
        std::vector<std::uint8_t> last(t.record_bytes);
        if (!read_record(path_in(run, t.file), t.record_bytes, m.history_records - 1, last.data())) return;
        m.last_no = static_cast<std::int32_t>(field_int(t.columns.front().field, last.data()));
        m.last_value = RecordChecks::value_of(last.data(), t.record_bytes);
    }
    m.customers.assign(run.customer_values.begin(),
                       run.customer_values.begin() + static_cast<std::ptrdiff_t>(run.customers_usable));
    const SyncMemory& o = run.memory;
    if (run.memory_state == MemoryState::Read && m.identity == o.identity && m.token == o.token &&
        m.history_records == o.history_records && m.last_no == o.last_no && m.last_value == o.last_value &&
        m.customers == o.customers)
        return;  // nothing new to remember
    if (!write_memory(run.data, m, why))
        run.err << "revscout-catalog: " << why << " (what the database acknowledged is not remembered; the next sync "
                << "compares everything)\n";
}

}  // namespace rs::tools::sync

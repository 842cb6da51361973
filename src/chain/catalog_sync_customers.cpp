// The customers: MAILLIST.DAT read whole (it is rewritten in place, so read until it
// holds still), every record compared with its check value before anything is sent,
// then the entries new to the database or changed on the counter sent.
#include <cstring>
#include <unordered_map>

#include "storage/record_checks.h"
#include "chain/catalog_sync_read.h"
#include "chain/catalog_sync_run.h"

namespace rs::tools::sync {

namespace {

std::string key_of(std::string_view line) { return std::string(line.substr(0, line.find('\t'))); }

// The records that may be sent: all of them when each matches its value; false (the
// run stopped) for a list that fails its check.
bool checked_records(Run& run, const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& chk,
                     bool chk_missing, std::size_t& usable) {
    const TableDef& t = customers_table();
    const std::size_t n = bytes.size() / t.record_bytes;
    usable = n;
    const std::string file = "MAILLIST.DAT of " + run.data;
    const std::string what_to_do =
        "; nothing is sent. Restore MAILLIST.DAT and MAILLIST.CHK from a copy, or write them again from the "
        "chain's database (docs/chain.md, \"When a counter's disk is lost\")";
    if (chk_missing) {
        if (n > 0)
            run.err << "revscout-catalog: " << run.data << "/MAILLIST.CHK is missing: the customers are sent "
                    << "unchecked (RevScout makes it at its next start)\n";
        return true;
    }
    CheckValues values;
    std::string why;
    if (!values.take("MAILLIST.CHK", chk, t.record_bytes, why)) {
        run.error = run.data + "/" + why + what_to_do;
        return false;
    }
    if (values.count() + 1 == n) {
        usable = n - 1;  // a name being added: its value comes next, the next run sends it
    } else if (values.count() != n) {
        run.error = file + " holds " + std::to_string(n) + " records and MAILLIST.CHK " +
                    std::to_string(values.count()) + " check values: " +
                    (n < values.count() ? "records have been lost from its end" : "records were added without them") +
                    what_to_do;
        return false;
    }
    std::vector<std::uint64_t>& v = run.customer_values;
    if (!values.read(0, usable, v, why)) {
        run.error = why;
        return false;
    }
    // Every record, or (incremental) those to be sent.
    std::vector<std::size_t> differ;
    auto compare = [&](std::size_t i) {
        if (RecordChecks::value_of(bytes.data() + i * t.record_bytes, t.record_bytes) != v[i]) differ.push_back(i + 1);
    };
    if (run.incremental_customers) {
        run.customers_to_send.clear();
        for (std::size_t i = 0; i < usable; ++i)
            if (i >= run.memory.customers.size() || run.memory.customers[i] != v[i]) {
                run.customers_to_send.push_back(i);
                compare(i);
            }
    } else {
        for (std::size_t i = 0; i < usable; ++i) compare(i);
    }
    if (differ.empty()) return true;
    std::string list;
    for (std::size_t i = 0; i < differ.size() && i < 5; ++i) list += (i ? ", " : "") + std::to_string(differ[i]);
    if (differ.size() > 5) list += " and " + std::to_string(differ.size() - 5) + " more";
    run.error = file + ": record" + (differ.size() == 1 ? " " : "s ") + list +
                (differ.size() == 1 ? " differs" : " differ") +
                (differ.size() == 1 ? " from the one written" : " from the ones written") + " (its check value in MAILLIST.CHK): the file is damaged" + what_to_do;
    return false;
}

}  // namespace

bool load_customers(Run& run) {
    const TableDef& t = customers_table();
    if (run.incremental_customers) {
        // Nothing changed since the last sync: the values as they were, and the file
        // as long as they say. Then MAILLIST.DAT need not be read at all.
        const std::size_t held = run.memory.customers.size();
        const std::size_t records = static_cast<std::size_t>(file_size(path_in(run, t.file)) / t.record_bytes);
        const std::vector<std::uint8_t>& chk = run.customer_checks;  // read by check_memory, header checked
        if (chk.size() >= 16 && (chk.size() - 16) / 8 == held && (records == held || records == held + 1) &&
            (held == 0 || std::memcmp(chk.data() + 16, run.memory.customers.data(), held * 8) == 0)) {
            run.customer_values = run.memory.customers;
            run.customers_usable = held;
            run.customers_to_send.clear();
            return true;
        }
    }
    std::string why;
    const ReadState state = read_settled_pair(path_in(run, t.file), path_in(run, "MAILLIST.CHK"), t.record_bytes,
                                              run.customers, run.customer_checks, run.customer_checks_missing, why);
    if (state == ReadState::Failed) {
        run.error = why;
        return false;
    }
    if (run.customer_checks_missing) run.incremental_customers = false;
    return checked_records(run, run.customers, run.customer_checks, run.customer_checks_missing, run.customers_usable);
}

namespace {

// Incremental: the records whose values changed since the last sync (rewritten: a
// changed customer) or that came after it (a new one), sent over what the database
// holds. A key found twice in the list makes it a full comparison, which names them.
bool send_changed_customers(Run& run, bool& done) {
    const TableDef& t = customers_table();
    done = false;
    if (run.customers_to_send.empty()) {
        done = true;
        return true;
    }
    std::unordered_map<std::string, std::size_t> keys;
    const FieldDesc* key_field = nullptr;
    for (const Column& c : t.columns)
        if (c.name == "mail_key") key_field = &c.field;
    for (std::size_t i = 0; i < run.customers_usable; ++i) {
        const std::uint8_t* rec = run.customers.data() + i * t.record_bytes + key_field->offset;
        if (!keys.emplace(std::string(reinterpret_cast<const char*>(rec), key_field->width), i).second) return true;
    }
    if (!run.db.exec("CREATE TEMP TABLE customers_in (LIKE customers) ON COMMIT DROP"))
        return fail(run, "cannot make room for the customers");
    CopySender copy(run, copy_in_sql(t, "customers_in"));
    for (const std::size_t i : run.customers_to_send) {
        copy.line() += run.counter_cell + '\t';
        append_cells(copy.line(), t.columns, run.customers.data() + i * t.record_bytes, Form::Send);
        copy.line() += '\n';
        if (!copy.flush_if_full()) return false;
        if (i < run.memory.customers.size())
            ++run.sent.changed_customers;
        else
            ++run.sent.new_customers;
    }
    if (!copy.finish()) return false;
    done = true;
    return true;
}

}  // namespace

bool upsert_customers(Run& run);

bool send_customers(Run& run) {
    const TableDef& t = customers_table();
    const std::vector<std::uint8_t>& bytes = run.customers;
    run.done += bytes.size();
    const std::size_t n = run.customers_usable;
    if (n == 0) return true;
    if (run.incremental_customers) {
        bool done = false;
        if (!send_changed_customers(run, done)) return false;
        if (done) return run.customers_to_send.empty() || upsert_customers(run);
        run.incremental_customers = false;  // a key twice: the full comparison names it
        std::size_t usable = 0;
        if (!checked_records(run, run.customers, run.customer_checks, false, usable)) return false;
    }

    const std::vector<Column> compared = key_first(t, "mail_key");
    std::unordered_map<std::string, std::string> held;  // mail_key -> compared line
    if (!run.db.copy_out(compared_sql(t, compared),
                         [&](std::string_view line) { held.emplace(key_of(line), std::string(line)); }))
        return fail(run, "cannot read the customers the database holds");

    // The mailing list's key is unique; a damaged list may hold one twice: the later
    // record is sent, and both are named.
    std::unordered_map<std::string, std::size_t> last;  // mail_key -> record
    std::vector<std::string> order;
    for (std::size_t i = 0; i < n; ++i) {
        std::string line;
        append_cells(line, compared, bytes.data() + i * t.record_bytes, Form::Compare);
        const std::string key = key_of(line);
        const auto at = last.find(key);
        if (at != last.end()) {
            run.err << "revscout-catalog: MAILLIST.DAT of " << run.data << " holds records " << at->second + 1
                    << " and " << i + 1 << " under one key (\"" << key << "\"); record " << i + 1
                    << " is sent and record " << at->second + 1
                    << " is not (the list is damaged: revscout-catalog check " << run.data << ")\n";
            run.faulty = true;
            at->second = i;
            continue;
        }
        last.emplace(key, i);
        order.push_back(key);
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
    return upsert_customers(run);
}

bool upsert_customers(Run& run) {
    const TableDef& t = customers_table();
    std::string update;
    for (const Column& c : t.columns)
        if (c.name != "mail_key") update += (update.empty() ? "" : ", ") + quote_ident(c.name) + " = EXCLUDED." + quote_ident(c.name);
    if (!run.db.exec("INSERT INTO customers (" + column_list(t) + ") SELECT " + column_list(t) +
                     " FROM customers_in ON CONFLICT (counter, mail_key) DO UPDATE SET " + update))
        return fail(run, "cannot add the customers");
    return true;
}

}  // namespace rs::tools::sync

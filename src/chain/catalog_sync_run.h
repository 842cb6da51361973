// One run of `sync`: what it works on, what it has sent, and the pieces each of its
// steps shares (the COPY sender, the messages). The steps live in catalog_sync_*.cpp.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "data/build_log.h"
#include "chain/catalog_sync_db.h"
#include "chain/catalog_sync_memory.h"
#include "chain/catalog_sync_rows.h"
#include "catalog/progress.h"

namespace rs::tools::sync {

struct Sent {
    int tables_created = 0;
    std::uint64_t selections = 0, new_customers = 0, changed_customers = 0, catalogue_rows = 0;
    bool catalogue = false;                 // this DATA's build, new to the database
    std::vector<std::string> refilled;      // catalogue tables found missing or emptied, filled again
    bool counter_row = false;               // the counter's row made or changed
    bool anything() const {
        return tables_created > 0 || selections > 0 || new_customers > 0 || changed_customers > 0 || catalogue ||
               !refilled.empty() || counter_row;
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
    std::string identity;      // COUNTER.ID
    std::string counter_cell;  // the name as a COPY cell
    std::string digest;        // the build DATA holds (SHA-256 of REVSCOUT.SUM), empty without one
    std::vector<BuildLogEntry> builds;  // REVSCOUT.BLD
    std::size_t done = 0;      // bytes gone through, for the progress line
    std::vector<std::uint8_t> customers;  // MAILLIST.DAT as read, checked
    std::size_t customers_usable = 0;     // its records that may be sent
    std::vector<std::uint64_t> customer_values;  // their check values (none: MAILLIST.CHK missing)
    std::vector<std::uint8_t> customer_checks;   // MAILLIST.CHK as read
    bool customer_checks_missing = false;
    std::uint64_t history_usable = 0;     // HISTORY.DAT's records that may be sent
    bool history_checks_missing = false;

    // The last sync's acknowledgement (COUNTER.ACK), and what it spares this run.
    SyncMemory memory;
    MemoryState memory_state = MemoryState::Missing;
    std::string token;                    // the database's for this counter (memory.token)
    bool incremental_history = false;     // send HISTORY.DAT's records from memory.history_records on, unread
    bool incremental_customers = false;   // send only the customer records whose values changed
    std::vector<std::size_t> customers_to_send;  // incremental: those records
    Sent sent;
    std::string error;         // why the run stops
    bool faulty = false;       // something was left unsent with a message: exit status 1
};

inline std::string plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string path_in(const Run& run, const std::string& file);
// Notes why the run stops, with the database's message; false.
bool fail(Run& run, const std::string& what);

// Lines gathered and handed to a COPY a run at a time; the COPY starts with the first.
class CopySender {
public:
    CopySender(Run& run, std::string sql) : run_(run), sql_(std::move(sql)) {}
    std::string& line() { return buf_; }
    // After each line: hands a full run to the server.
    bool flush_if_full();
    // Ends the COPY (none was begun when no line was given). With `abort`, stops a COPY
    // under way instead, which fails it.
    bool finish(const char* abort = nullptr);

private:
    bool flush();
    Run& run_;
    std::string sql_;
    std::string buf_;
    bool started_ = false;
};

std::string copy_in_sql(const TableDef& t, const std::string& into);
// COPY of the compared form of `cols` of this counter's rows of `t` (WHERE `where` too).
std::string compared_sql(const TableDef& t, const std::vector<Column>& cols, const std::string& where = {});

// The steps, in the order a run takes them; each false with run.error.
bool ensure_tables(Run& run);
bool check_counter(Run& run);       // the name's identity; the counter's row
bool sync_catalogue(Run& run);      // this DATA's build, and its tables whole
bool send_customers(Run& run);
bool send_selections(Run& run);
// Whether the memory holds for the files and the database (the records at its edges
// compared with the database's); sets the incremental_* flags.
bool check_memory(Run& run);
// After the commit: the memory of what the database now holds.
void remember(Run& run);
// Before anything is sent: each record that may be sent against its check value.
bool load_customers(Run& run);   // MAILLIST.DAT, read whole into run.customers
bool check_history(Run& run);    // HISTORY.DAT, how many records may be sent

}  // namespace rs::tools::sync

// The pieces the steps of a sync share: COPY in runs, its statements, the messages.
#include <filesystem>

#include "chain/catalog_sync_run.h"

namespace rs::tools::sync {

namespace {

// Bytes handed to COPY at a time: small enough that the server never waits for the
// next run while this one is being made (a run of a MiB kept it idle a second in every
// five).
constexpr std::size_t kSendRun = std::size_t{64} << 10;
// The counter's name for the COPY statements, which take no parameters.
constexpr const char* kCounterSetting = "current_setting('revscout.counter')";

}  // namespace

std::string path_in(const Run& run, const std::string& file) {
    return (std::filesystem::path(run.data) / file).string();
}

bool fail(Run& run, const std::string& what) {
    run.error = what + ": " + run.db.error();
    return false;
}

bool CopySender::flush_if_full() { return buf_.size() < kSendRun || flush(); }

bool CopySender::finish(const char* abort) {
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

bool CopySender::flush() {
    if (!started_) {
        if (!run_.db.copy_begin(sql_)) return fail(run_, "cannot start sending the rows");
        started_ = true;
    }
    if (!run_.db.copy_put(buf_)) return fail(run_, "cannot send the rows");
    buf_.clear();
    return true;
}

std::string copy_in_sql(const TableDef& t, const std::string& into) {
    return "COPY " + quote_ident(into) + " (" + column_list(t) + ") FROM STDIN";
}

std::string compared_sql(const TableDef& t, const std::vector<Column>& cols, const std::string& where) {
    std::string sql = "COPY (SELECT ";
    for (std::size_t i = 0; i < cols.size(); ++i) sql += (i ? ", " : "") + compare_expr(cols[i]);
    return sql + " FROM " + quote_ident(t.name) + " WHERE counter = " + kCounterSetting + where + ") TO STDOUT";
}

}  // namespace rs::tools::sync

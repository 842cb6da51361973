/*
 * Keeps the selection history as fixed-size records in HISTORY.DAT, with a check value for each in
 * HISTORY.CHK, and the two files are meant to hold equal counts. Saving appends the record first
 * and its value second. The start-up pass cuts a partial tail, supplies one value a kill left out,
 * then compares the counts and the last record. The number lookup reads just the last whole record
 * and reports separately whether it passes.
 */
#include "data/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "data/history_record.h"
#include "data/record_io.h"
#include "storage/keyed_io.h"
#include "storage/file_modes.h"
#include "storage/plain_file.h"
#include "storage/record_checks.h"

namespace rs {

namespace {

constexpr auto REC = static_cast<std::uint32_t>(HISTORY_RECORD_SIZE);

std::string history_path(const std::string& dir) { return dir + "/HISTORY.DAT"; }

// Whole records of an open history.
std::uint64_t whole_records(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    // The division drops a partial tail: two and a half records count as 2.
    return static_cast<std::uint64_t>(st.st_size) / REC;
}

// i counts from 0. Callers rule out an empty history first, since records - 1 would wrap round in
// unsigned arithmetic.
bool read_record(int fd, std::uint64_t i, std::vector<std::uint8_t>& rec) {
    rec.resize(REC);
    return fileio::pread_full(fd, rec.data(), REC, i * REC);
}

}  // namespace

std::string open_history(const std::string& data_dir) {
    const std::string path = history_path(data_dir);
    {
        PlainFile file(path, REC);
        if (!file.open()) return "";  // missing: made by the first save; unreadable: HIST_SAV says so
        file.cut_partial_tail();
    }
    // O_NONBLOCK keeps the open from waiting if a pipe stands at this path; whole_records then
    // counts it as 0.
    fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return "";
    const std::uint64_t records = whole_records(fd.get());
    const std::string chk = RecordChecks::path_for(path);
    RecordChecks checks;
    // Only a missing check file is made anew. Replacing a damaged one would accept the present
    // records unchecked.
    if (!checks.open(chk, REC)) {
        if (!checks.missing()) return "HISTORY.DAT CANNOT BE CHECKED: HISTORY.CHK IS DAMAGED";
        // A history kept before its records had check values: they are taken from it now.
        if (!checks.create_from(chk, REC, fd.get(), records)) return "HISTORY.DAT CANNOT BE CHECKED: HISTORY.CHK CANNOT BE WRITTEN";
        return "";
    }
    std::vector<std::uint8_t> last;
    std::uint64_t values = checks.count();
    // With 12 records and 11 values, the value for index 11 is added and both counts are 12. If
    // that fails, the count test below reports 1 record.
    if (records == values + 1 && read_record(fd.get(), records - 1, last)) {
        // Appended whole and flushed, then the kill came before its value was written.
        if (checks.put(values, RecordChecks::value_of(last.data(), REC))) values = records;
    }
    if (records < values)
        return "HISTORY.DAT FAILS ITS CHECK: " + std::to_string(values - records) + " RECORDS LOST FROM ITS END";
    if (records > values)
        return "HISTORY.DAT FAILS ITS CHECK: " + std::to_string(records - values) + " RECORDS WITHOUT CHECK VALUES";
    // Equal counts here, so the last record has a value. Earlier records are not compared.
    if (records > 0 && (!read_record(fd.get(), records - 1, last) || !checks.matches(records - 1, last.data())))
        return "HISTORY.DAT FAILS ITS CHECK: RECORD " + std::to_string(records) + " HAS CHANGED";
    return "";
}

// On false, neither output is set.
bool last_history_number(const std::string& data_dir, std::int32_t* number, bool* passes) {
    const std::string path = history_path(data_dir);
    fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return false;
    const std::uint64_t records = whole_records(fd.get());
    std::vector<std::uint8_t> rec;
    if (records == 0 || !read_record(fd.get(), records - 1, rec)) return false;
    *number = get_long(rec.data());
    RecordChecks checks;
    // A record without a value (none kept yet, or the value not written yet) has nothing
    // to fail; one with a value must match it.
    *passes = !checks.open(RecordChecks::path_for(path), REC, false) || records > checks.count() ||
              checks.matches(records - 1, rec.data());
    return true;
}

// The result speaks for the record alone: true with a text in why means it was saved but its check
// value was not.
bool append_history(const std::string& data_dir, const std::uint8_t* record, std::string* why) {
    const std::string path = history_path(data_dir);
    PlainFile file(path, REC);
    bool open = file.open();
    // The history names customers' mailing keys: made private.
    if (!open && file.error_code() == ferr::NoFile) open = file.create(personal_modes().file);
    if (!open) {
        *why = file.error_text();
        return false;
    }
    // Also the new record's index, counted from 0.
    const std::uint64_t before = file.records();
    const std::string chk = RecordChecks::path_for(path);
    RecordChecks checks;
    bool in_step = checks.open(chk, REC) && checks.count() == before;
    if (!in_step && checks.missing()) {
        fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        in_step = fd.valid() && checks.create_from(chk, REC, fd.get(), before);
    }
    std::copy(record, record + REC, file.buffer());
    if (!file.append()) {
        *why = file.error_text();
        return false;
    }
    why->clear();
    if (in_step && !checks.put(before, RecordChecks::value_of(record, REC))) *why = checks.error_text();
    return true;
}

}  // namespace rs

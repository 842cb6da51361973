/*
 * Compares each customer data file with the check values kept beside it and appends what it finds
 * to the caller's list. check_customer_files gives check_one a file name and the length of one
 * record. check_one first compares the number of whole records with the number of values, then
 * reads the records in pieces and has RecordChecks match each one by its index. A data file that
 * is absent adds nothing, and a check file that won't open ends the work on that file after one
 * fault.
 */
#include "readers/check_customer_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "data/file_catalogue.h"
#include "data/history_record.h"
#include "storage/keyed_io.h"
#include "storage/record_checks.h"

namespace rs::tools {

namespace {

// `record` is the full distance in bytes from one record to the next. It must not be 0, as sizes
// are divided by it.
void check_one(const std::string& data, const std::string& name, std::uint32_t record, std::vector<Fault>& faults) {
    const std::string file = name + ".DAT", chk = name + ".CHK";
    auto fault = [&](const std::string& f, const std::string& message, bool warning = false) {
        Fault x;
        x.file = f;
        x.message = message;
        x.warning = warning;
        faults.push_back(x);
    };
    const std::string path = data + "/" + file;
    // O_NONBLOCK keeps the open from waiting if the path is a named pipe; the S_ISREG test below
    // then turns it away.
    fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;  // none kept yet
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t records = size / record;
    // The history's partial tail is check_history's to report (a warning: the program
    // cuts it at its next start).
    if (size % record != 0 && name != "HISTORY")
        fault(file, "ends in a partial record of " + std::to_string(size % record) + " bytes (a write cut short)");
    RecordChecks checks;
    if (!checks.open(RecordChecks::path_for(path), record, false)) {
        if (checks.missing())
            fault(chk, "is missing: the records of " + file + " are not checked yet (the program makes it at its next start)",
                  true);
        else
            fault(chk, checks.error_text().substr(chk.size() + 1));
        return;
    }
    const std::uint64_t values = checks.count();
    // A difference in the counts does not end the check: the records that have a value are still
    // compared below.
    if (values != records)
        fault(file, "holds " + std::to_string(records) + " records and " + chk + " " + std::to_string(values) +
                        " check values: " +
                        (records < values       ? "records have been lost from its end"
                         : checks.ends_in_part() ? chk + " has been cut short"
                                                 : chk + " has been cut short, or records were added without their values"));
    // Every record in pieces of about 1 MiB.
    const std::uint64_t per = std::max<std::uint64_t>(1, (std::uint64_t{1} << 20) / record);
    // The buffer is no larger than the file needs: with 100-byte records a piece may hold 10485 of
    // them, but a file of 3 takes 300 bytes. The inner max keeps it from being empty when there
    // are no records.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(per, std::max<std::uint64_t>(records, 1)) * record));
    const std::uint64_t both = std::min(records, values);
    std::uint64_t differ = 0;
    for (std::uint64_t first = 0; first < both;) {
        const std::uint64_t n = std::min(per, both - first);
        if (!fileio::pread_full(fd.get(), chunk.data(), n * record, first * record)) {
            fault(file, "cannot be read: " + fileio::errno_text(errno));
            return;
        }
        // `differ` goes up only when a record fails to match, and goes on counting past ten: 12
        // differing records give ten named faults and "2 more".
        for (std::uint64_t i = 0; i < n; ++i)
            if (!checks.matches(first + i, chunk.data() + i * record) && ++differ <= 10)
                fault(file, "record " + std::to_string(first + i + 1) + " differs from the one written (" + chk + ")");
        first += n;
    }
    if (differ > 10) fault(file, std::to_string(differ - 10) + " more records differ from the ones written");
}

}  // namespace

void check_customer_files(const std::string& data, std::vector<Fault>& faults) {
    const FileLayout* mail = find_layout("MAILLIST");
    // A mailing list record is followed by its memo, so the two lengths together make one step
    // through the file.
    check_one(data, "MAILLIST", mail->record_size + mail->memo_size, faults);
    check_one(data, "HISTORY", static_cast<std::uint32_t>(HISTORY_RECORD_SIZE), faults);
}

}  // namespace rs::tools

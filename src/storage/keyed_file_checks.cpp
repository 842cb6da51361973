// KeyedFile: the check values of a file that keeps them (NAME.CHK, record_checks.h):
// records compared with their values as they are read, and the check file opened (and
// put right after an interrupted write) when the data file is.
#include <cerrno>
#include <vector>

#include "storage/keyed_impl.h"

namespace rs {

bool KeyedFile::Impl::records_pass(std::uint32_t first, std::size_t n, const std::uint8_t* rec) {
    if (!checks.is_open()) return true;
    // Many records: their values read in one go (a value that cannot be read is found
    // again below, one at a time, and named).
    std::vector<std::uint64_t> held(n > 1 ? n : 0);
    if (n > 1 && checks.values(first, n, held.data())) {
        std::size_t i = 0;
        while (i < n && held[i] == RecordChecks::value_of(rec + i * rec_len, rec_len)) ++i;
        if (i == n) return true;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!checks.matches(first + i, rec + i * rec_len)) {
            std::uint64_t v = 0;
            return checks_fail(checks.value(first + i, &v)
                                   ? spec.name + ".DAT record " + std::to_string(first + i + 1) +
                                         " differs from the one written (its check value in " + spec.name + ".CHK)"
                                   : spec.name + ".DAT cannot be checked: " + checks.error_text());
        }
    return true;
}

bool KeyedFile::Impl::open_checks(bool dirty) {
    const std::string file = spec.name + ".DAT";
    if (!checks.open(checks_path(), static_cast<std::uint32_t>(rec_len))) {
        if (!checks.missing()) return checks_fail(file + " cannot be checked: " + checks.error_text());
        // A reader that writes nothing checks nothing it cannot find.
        if (!repair_at_open) return true;
        // A file kept before its records had check values: they are taken from it now.
        // Where they cannot be written (a read-only DATA) the file goes on unchecked.
        if (!checks.create_from(checks_path(), static_cast<std::uint32_t>(rec_len), data.get(), records))
            checks.close();
        return true;
    }
    std::uint64_t values = checks.count();
    // An interrupted add wrote its record (whole: a partial one is cut off) before its
    // value; an interrupted change was written again whole. Both get their values now.
    std::vector<std::uint8_t> rec(rec_len);
    auto put_value = [&](std::uint32_t p) {
        if (!fileio::pread_full(data.get(), rec.data(), rec_len, std::uint64_t{p - 1} * rec_len))
            return fail(ferr::Damaged, "cannot read record " + std::to_string(p) + ": " + fileio::errno_text(errno));
        if (!checks.put(p - 1, RecordChecks::value_of(rec.data(), rec_len)))
            return fail(ferr::WriteFailed, checks.error_text());
        return true;
    };
    if (dirty && repair_at_open) {
        if (records == values + 1) {
            if (!put_value(records)) return false;
            values = records;
        }
        if (redone != 0 && redone <= values && !put_value(redone)) return false;
    }
    // A reader that repairs nothing may meet a write in progress: its record written,
    // its value not yet.
    const bool in_progress = !repair_at_open && records == values + 1 && fileio::file_exists(dirty_path());
    // Fewer values than records: the check file lost its end (certainly so when it ends
    // in part of a value), unless something else added records without them. Made again
    // from the records as they stand, it would trust them unchecked: the owner's choice.
    const std::string chk = spec.name + ".CHK";
    const std::string remake = " (remove " + chk + " to have it made again from the records as they stand)";
    if (values != records && !in_progress)
        return checks_fail(file + " holds " + std::to_string(records) + " records and " + chk + " " +
                           std::to_string(values) + " check values: " +
                           (records < values       ? "records have been lost from its end"
                            : checks.ends_in_part() ? chk + " has been cut short" + remake
                                                    : chk + " has been cut short, or records were added without their "
                                                            "values" + remake));
    return true;
}

}  // namespace rs

// DATA/HISTORY.DAT and the check values kept beside it, DATA/HISTORY.CHK (one per
// record, see storage/record_checks.h): appended together, a record then its value,
// each flushed, so that a kill at any moment leaves the old history or the new one.
// Nothing here reads more of the history than its last record, whatever its length.
#pragma once

#include <cstdint>
#include <string>

namespace rs {

// At start-up. Cuts off a partial record at the end (an append cut short); gives a
// history that has no check values yet (one written before they were kept) its
// HISTORY.CHK; writes the value of a last record appended whole whose own value the
// kill did not let through. Then compares the number of records with the number of
// values and the last record with its value: "" when they agree (or there is no
// history), else what fails, in capitals, short enough for the notice screen's bottom
// line ("HISTORY.DAT FAILS ITS CHECK: 3 RECORDS LOST FROM ITS END").
std::string open_history(const std::string& data_dir);

// The RECORD_NO of the last whole record; false when the history is missing or empty.
// *passes is false when that record does not match its check value (the number is then
// not to be trusted).
bool last_history_number(const std::string& data_dir, std::int32_t* number, bool* passes);

// Appends one record (HISTORY_RECORD_SIZE bytes), creating the files when missing: the
// record, flushed, then its check value, flushed, as long as the values are in step with
// the records (a history that failed its check keeps failing until it is dealt with; the
// record is appended all the same). False with *why when the record cannot be written;
// true with *why set when only its check value could not be.
bool append_history(const std::string& data_dir, const std::uint8_t* record, std::string* why);

}  // namespace rs

// The check values kept beside a data file the program writes itself (MAILLIST.DAT,
// HISTORY.DAT), in NAME.CHK: a 16-byte header, then one value per record of the data
// file, in record order, the FNV-1a-64 of the record's bytes. With them a file cut
// short at a record boundary (fewer records than values) and a changed byte in a record
// (a value that no longer matches) are found, and each record can be checked on its
// own when it is read, so that nothing has to read the whole file to trust one record.
// Byte format: docs/keyed-files.md. Failures return false with error_text() set.
#pragma once

#include <cstdint>
#include <string>

#include "storage/keyed_io.h"

namespace rs {

class RecordChecks {
public:
    static constexpr std::size_t HEADER = 16;
    static constexpr std::size_t VALUE = 8;

    // The check value of one record.
    static std::uint64_t value_of(const std::uint8_t* record, std::size_t n);
    // PATH of the data file's checks: DIR/NAME.DAT gives DIR/NAME.CHK.
    static std::string path_for(const std::string& data_path);

    // Opens an existing check file for records of `record_len` bytes (read-only when it
    // cannot be written). False when it is missing (missing() is then true), not a
    // regular file, or its header is not that of such a file.
    bool open(const std::string& path, std::uint32_t record_len, bool writable = true);
    // Writes the check file anew for the first `records` records of data_fd (to
    // PATH.TMP, flushed, renamed, the directory flushed) and opens it.
    bool create_from(const std::string& path, std::uint32_t record_len, int data_fd, std::uint64_t records);
    void close() { fd_.reset(); }
    bool is_open() const { return fd_.valid(); }
    bool missing() const { return missing_; }

    // Whole values held (a value cut short at the end is not counted).
    std::uint64_t count() const;
    // Does the file end in part of a value (a write or a copy cut short)?
    bool ends_in_part() const;
    // Value i (from 0).
    bool value(std::uint64_t i, std::uint64_t* v);
    // Values first .. first + n - 1 into out, read in one go.
    bool values(std::uint64_t first, std::size_t n, std::uint64_t* out);
    // Does record i (from 0) hold the bytes its value was taken from? False also when
    // the value cannot be read (error_text() says which).
    bool matches(std::uint64_t i, const std::uint8_t* record);
    // Writes value i: over the one held, or as the next one when i == count() (values
    // after it, and a part of one, are cut off); flushed before it returns.
    bool put(std::uint64_t i, std::uint64_t v);
    // Keeps the first n values, cutting the rest off; flushed.
    bool cut(std::uint64_t n);

    const std::string& error_text() const { return text_; }

private:
    bool fail(const std::string& why);

    std::string path_;
    std::string name_;  // "HISTORY.CHK", for the messages
    std::uint32_t record_len_ = 0;
    fileio::Fd fd_;
    bool missing_ = false;
    std::string text_;
};

}  // namespace rs

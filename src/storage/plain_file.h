// A plain file of fixed-length records with no keys (CONFIG.DAT, RECNUM.DAT,
// HISTORY.DAT): opened and closed by the procedure that uses it, read from the first
// record on, the record last read rewritten in place, records appended. Failures return
// false and set error_code() / error_text() with the codes and texts of rs::ferr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/keyed_file.h"
#include "storage/keyed_io.h"

namespace rs {

class PlainFile {
public:
    PlainFile(std::string path, std::size_t record_size);

    // Opens an existing file (NoFile when it is missing); never creates one.
    bool open();
    // Creates the file empty (replacing any) and opens it; a file made new gets `mode`
    // as the umask allows (storage/file_modes.h).
    bool create(unsigned mode = 0644);
    void close();
    bool is_open() const { return fd_.valid(); }

    // Positions at the first record; the next next() reads it.
    bool first();
    // Reads the next record into buffer(); NotAvailable at the end (a partial record at
    // the end of the file, left by an interrupted append, counts as the end).
    bool next();
    // Writes buffer() over the record last read, then flushes. NotFound when none was read.
    bool rewrite();
    // Writes buffer() after the last whole record, then flushes; it becomes the record
    // last read. A partial record left at the end by an interrupted append is replaced.
    // An append that fails (a full disk) leaves the file as it was before it.
    bool append();
    // Cuts off a partial record at the end (an append cut short, never reported done),
    // then flushes; true when the file ends on a whole record.
    bool cut_partial_tail();

    std::uint8_t* buffer() { return buf_.data(); }
    const std::uint8_t* buffer() const { return buf_.data(); }
    std::size_t record_size() const { return buf_.size(); }
    // Whole records in the file.
    std::uint64_t records() const;

    int error_code() const { return err_; }
    const std::string& error_text() const { return text_; }

private:
    bool fail(int code, const std::string& detail = "");
    bool succeed();

    std::string path_;
    std::vector<std::uint8_t> buf_;
    fileio::Fd fd_;
    std::uint64_t next_ = 0;  // 0-based record next() reads
    std::uint64_t last_ = 0;  // 1-based record last read or appended; 0 none
    int err_ = ferr::None;
    std::string text_;
};

}  // namespace rs

// Reading the counter's files while the program may be at work on them: only whole
// records, as far as the file reached when it was opened (an append under way is left
// for the next run), and a file rewritten in place read until two reads agree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rs::tools::sync {

enum class ReadState { Read, Missing, Failed };

// Hands the whole records of `path` to `each`, many at a time (`count` records end to
// end); `each` returns false to stop. `partial` gets the bytes of a piece of a record
// after the last whole one. Missing when there is no such file; Failed (with `why`)
// when it is not a regular file or cannot be read.
// Starts at record `first` (from 0).
ReadState each_record_run(const std::string& path, std::uint32_t record_bytes,
                          const std::function<bool(const std::uint8_t* recs, std::size_t count)>& each,
                          std::uint64_t& partial, std::string& why, std::uint64_t first = 0);
// Reads record `index` (from 0) of `path` into `rec` (record_bytes long); false when
// there is no such whole record.
bool read_record(const std::string& path, std::uint32_t record_bytes, std::uint64_t index, std::uint8_t* rec);

// The whole records of a small file that is rewritten in place (MAILLIST.DAT): read
// again until two reads in a row are the same, so that a record is never taken while
// it is half rewritten. Failed when it does not settle after a few reads.
ReadState read_settled(const std::string& path, std::uint32_t record_bytes, std::vector<std::uint8_t>& bytes,
                       std::string& why);

// The same for a data file and its check values read together (MAILLIST.DAT and
// MAILLIST.CHK): both read again until two reads in a row of both are the same. A
// missing check file gives `checks` empty and `checks_missing`.
ReadState read_settled_pair(const std::string& path, const std::string& check_path, std::uint32_t record_bytes,
                            std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& checks,
                            bool& checks_missing, std::string& why);

// A small file read whole, again until two reads in a row are the same; `missing`
// when there is none.
ReadState read_settled_file(const std::string& path, std::vector<std::uint8_t>& bytes, bool& missing,
                            std::string& why);

// The check values of NAME.CHK (docs/keyed-files.md): a 16-byte header (RSRECCHK,
// version 1, the record length), then one FNV-1a-64 value per record.
class CheckValues {
public:
    // Opens PATH for records of `record_bytes`; Missing, Read, or Failed (with `why`:
    // not a regular file, a header not that of such a file).
    ReadState open(const std::string& path, std::uint32_t record_bytes, std::string& why);
    // Takes the values from bytes read whole (read_settled_pair); false with `why`.
    bool take(const std::string& name, std::vector<std::uint8_t> bytes, std::uint32_t record_bytes, std::string& why);
    ~CheckValues();
    std::uint64_t count() const { return count_; }
    // Values first .. first + n - 1 into `out`; false with `why`.
    bool read(std::uint64_t first, std::size_t n, std::vector<std::uint64_t>& out, std::string& why) const;

private:
    int fd_ = -1;
    std::string path_;
    std::vector<std::uint8_t> bytes_;  // when taken whole
    std::uint64_t count_ = 0;
};

// The size of a regular file, 0 when there is none.
std::uint64_t file_size(const std::string& path);

}  // namespace rs::tools::sync

// The build log of a DATA directory, DATA/REVSCOUT.BLD: which catalogue build each
// selection was made under. `revscout-catalog build` appends one line per build it
// swaps in; a selection numbered N was made under the build of the last line whose
// first number is N or less. Byte format: docs/file-formats.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

struct BuildLogEntry {
    std::string digest;         // the SHA-256 of the build's REVSCOUT.SUM, 64 hex digits
    std::int64_t first_no = 1;  // the first selection number made under it
    std::string since;          // when it was swapped in, UTC, "2027-01-03T05:40:12Z"
};

// "DIGEST FIRST_NO SINCE\n"
std::string build_log_line(const BuildLogEntry& e);

// The lines of DIR/REVSCOUT.BLD in file order (none when there is no log). A line that
// is not as build_log_line() writes it is left out and counted in `damaged`; false
// with `why` when the file is there but cannot be read.
bool read_build_log(const std::string& dir, std::vector<BuildLogEntry>& entries, std::size_t& damaged,
                    std::string& why);

// Starts DIR/REVSCOUT.BLD with `first` when there is none (written beside it and linked
// in, so that one written meanwhile stays); false with `why`.
bool start_build_log(const std::string& dir, const BuildLogEntry& first, std::string& why);

// The build a selection was made under: the digest of the last entry whose first number
// is `no` or less; empty when none is.
std::string build_of(const std::vector<BuildLogEntry>& log, std::int64_t no);

// The SHA-256 of DIR/REVSCOUT.SUM, in hex: the build's digest. Empty when there is none.
std::string manifest_digest(const std::string& dir);

// Now, as BuildLogEntry::since writes it.
std::string utc_now_text();

}  // namespace rs

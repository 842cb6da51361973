// `revscout-catalog check DIR`.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace rs::tools {

// check: a source directory (it holds .csv files) or a DATA directory; faults on `out`.
// Exit status 0 clean (warnings alone too), 1 faults found, 2 not a catalogue directory.
// It ends with one line on `err` saying what it checked and found (check_summary).
int check_catalogue_dir(const std::string& dir, std::ostream& out, std::ostream& err);

struct Catalogue;
// "DATA: 15 files, 2,034 records, no faults" (or "..., 3 faults, 1 warning"): the files
// of the catalogue found in dir, their records, and the faults and warnings listed.
std::string check_summary(const std::string& dir, const Catalogue& cat, std::size_t faults, std::size_t warnings);

}  // namespace rs::tools

// `check DATA`, the key files entry by entry: what the program's open checks of a key
// file too large to read whole at every start (its shape only) leave to the reads.
#pragma once

#include <string>
#include <vector>

#include "catalog/catalog.h"

namespace rs::tools {

// For every keyed file of DATA that opens (one that does not is reported where it is
// loaded), each key file: its entries in ascending order, each naming a record of the
// data file that holds the entry's key, and every record it counts named once. Adds a
// fault for each entry that is not (the first few of each key file, then how many more).
void check_key_files(const std::string& data, std::vector<Fault>& faults);

}  // namespace rs::tools

// `check DATA`, the files the program writes for its customers: MAILLIST.DAT and
// HISTORY.DAT against their check values (MAILLIST.CHK, HISTORY.CHK), every record.
#pragma once

#include <string>
#include <vector>

#include "catalog/catalog.h"

namespace rs::tools {

// Adds a fault for a file cut short or added to (its records against its values), each
// record that differs from its value (the first ten of them, then how many more), a
// partial record at the end and a check file that is damaged; a warning for a check
// file not made yet (the program makes it at its next start).
void check_customer_files(const std::string& data, std::vector<Fault>& faults);

}  // namespace rs::tools

// The history check of `revscout-catalog check DATA`: every text of HISTORY.DAT (the
// vehicle typed at the counter, the codes copied into it) holds only characters a
// keyboard types, the rule the mailing list's texts are judged by too; a partial
// record at the end (a write cut short) is a warning.
#pragma once

#include <string>
#include <vector>

#include "catalog/catalog.h"

namespace rs::tools {

// Checks DIR/HISTORY.DAT when there is one (none: no selection saved yet).
void check_history(const std::string& dir, std::vector<Fault>& faults);

}  // namespace rs::tools

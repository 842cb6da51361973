// The help check of `revscout-catalog check`: every topic a screen names (the table in
// runtime/help_topics.h) must be in the help file VANTO.HLP, and hold some text.
#pragma once

#include <string>
#include <vector>

#include "catalog/catalog.h"

namespace rs::tools {

// Checks the help file that goes with the directory `dir` checked: in it (a source
// directory) or beside it (a DATA directory, which the program finds in its working
// directory next to DATA). No help file there: nothing to check.
void check_help_topics(const std::string& dir, std::vector<Fault>& faults);

}  // namespace rs::tools

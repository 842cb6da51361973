// `revscout-catalog check DIR`.
#pragma once

#include <ostream>
#include <string>

namespace rs::tools {

// check: a source directory (it holds .csv files) or a DATA directory; faults on `out`.
// Exit status 0 clean (warnings alone too), 1 faults found, 2 not a catalogue directory.
int check_catalogue_dir(const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace rs::tools

// The first start of an installed RevScout: a DATA that is not there yet is built from
// the installed catalogue by the installed catalogue tool, and the program says so. A
// DATA that is there (whatever it holds) is left exactly as it is.
#pragma once

#include <ostream>
#include <string>

#include "shell/data_place.h"

namespace rs {

// Builds `data` when nothing is at that path and the installed files allow it; says
// what it does on `say`, where the tool's own lines go too. Returns false, with the
// reason said, when the build was tried and failed; true otherwise (a DATA still
// missing is then reported by the opening of the files).
bool build_missing_data(const std::string& data, const InstalledFiles& installed, std::ostream& say);

}  // namespace rs

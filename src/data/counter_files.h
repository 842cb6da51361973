// The files of DATA that belong to the counter rather than to the catalogue: a build
// keeps them, and the chain's sync reads them.
#pragma once

namespace rs {

// DATA/COUNTER.NAM: which counter of a chain a DATA directory is (one line of UTF-8
// text ended by a line feed).
constexpr const char* COUNTER_NAME_FILE = "COUNTER.NAM";

}  // namespace rs

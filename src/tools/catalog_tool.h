// The catalogue maker's tool: `build SRC DATA`, `dump DATA OUT`, `check SRC|DATA` and
// `help`. The command line is handled here; the work is in catalog_build.cpp,
// catalog_dump.cpp and catalog_check.cpp.
#pragma once

#include <ostream>

namespace rs::tools {

// Runs one command. Returns the exit status: 0 done and clean, 1 faults found (listed
// on `err`, one a line) or the command failed, 2 unusable arguments. With `progress`
// (standard error is a terminal), a build of large sources shows how far it has come.
int catalog_main(int argc, char** argv, std::ostream& out, std::ostream& err, bool progress = false);

}  // namespace rs::tools

// `publish SRC CONNINFO`: a catalogue build made the chain's current one (docs/chain.md).
#pragma once

#include <ostream>
#include <string>

namespace rs::tools {

// Checks and builds SRC as `build` does (refusing sources with faults, with the
// checker's messages), stores that build (its tables, once, and its sources) in the
// database and marks it current. Exit status 0 published, 1 refused or failed (the
// database as it was), 2 bad arguments.
int publish_command(const std::string& src, const std::string& conninfo, std::ostream& out, std::ostream& err,
                    bool progress = false);

}  // namespace rs::tools

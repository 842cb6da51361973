// The counter's name, DATA/COUNTER.NAM: which counter of a chain a DATA directory is.
// A selection is known in the chain by the counter's name and its selection number.
// The file is one line of UTF-8 text ended by a line feed; `revscout-catalog build`
// keeps it with the counter's other files.
#pragma once

#include <ostream>
#include <string>

#include "data/counter_files.h"

namespace rs::tools {

constexpr std::size_t kCounterNameMax = 40;  // characters

// Why `name` cannot name a counter ("it is empty", "it holds a control character"),
// empty when it can: 1 to 40 characters of UTF-8, no control characters, no blank at
// either end.
std::string counter_name_fault(const std::string& name);

enum class CounterName { Named, Unnamed, Unreadable };
// Reads DATA's name into `name`; Unreadable (with `why`) when the file is there but is
// not a name (not a regular file, damaged, a name that fails counter_name_fault).
CounterName read_counter_name(const std::string& data, std::string& name, std::string& why);

// `counter DATA` shows the name; `counter DATA NAME` sets it. A name once set stays:
// another name is refused (the database knows the counter's selections by it). Setting
// it takes the DATA lock, so that neither a running program nor a build is at work on
// DATA meanwhile. Exit status 0 shown or set, 1 refused or failed, 2 bad arguments.
int counter_command(const std::string& data, const std::string* name, std::ostream& out, std::ostream& err);

}  // namespace rs::tools

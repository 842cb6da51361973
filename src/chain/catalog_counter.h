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

// Why `id` cannot be a counter's identity (32 lower-case hexadecimal digits); empty
// when it can.
std::string counter_identity_fault(const std::string& id);

// Reads DATA/COUNTER.ID into `id`: Named when it holds one, Unnamed when there is none,
// Unreadable (with `why`) otherwise.
CounterName read_counter_identity(const std::string& data, std::string& id, std::string& why);

// DATA's identity, made (random) when it has none yet (a counter named before
// identities were kept). Never replaces one that is there. False with `why`.
bool ensure_counter_identity(const std::string& data, std::string& id, std::string& why);

// `counter DATA` shows the name; `counter DATA NAME` sets it, with a new random
// identity (or `identity`, the one a counter set up again had in the chain's database). A name once set stays:
// another name is refused (the database knows the counter's selections by it). Setting
// it takes the DATA lock, so that neither a running program nor a build is at work on
// DATA meanwhile. Exit status 0 shown or set, 1 refused or failed, 2 bad arguments.
int counter_command(const std::string& data, const std::string* name, std::ostream& out, std::ostream& err,
                    const std::string* identity = nullptr);

}  // namespace rs::tools

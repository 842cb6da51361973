// Opening the data files at start-up, behind the title and notice screen.
#pragma once

namespace rs {

struct Context;

// Opens the fifteen keyed files in their order, reporting each on row 25; rebuilds
// the keys of a file whose key files are missing or stale; creates an empty TECHNOTE
// when it is missing. Any other failure is the stop "Cannot Open NAME - Error: TEXT".
void G_OPENFILES(Context& ctx);

}  // namespace rs

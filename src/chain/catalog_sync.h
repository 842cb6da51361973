// `sync DATA CONNINFO`: the counter's selection history and mailing list, and the
// catalogue they refer to, into the chain's PostgreSQL database (docs/chain.md).
#pragma once

#include <ostream>
#include <string>

namespace rs::tools {

// Sends what the database lacks, in one transaction: the selections it does not hold,
// the customers that are new or changed, and the catalogue when the database holds
// another build. A selection the database holds with other contents refuses the whole
// run. Reads DATA without its lock, only whole records. With `progress` (standard error
// a terminal) a large run shows how far it has come. Exit status 0 sent (or nothing
// to send), 1 refused or failed (the database as it was), 2 bad arguments.
// Then, when the chain's current catalogue (revscout-catalog publish) came after this
// DATA's build, or `catalogue` names a build (a digest or its first digits), brings DATA
// to it as `build` would, while no RevScout holds its lock (held: said, status 0).
int sync_command(const std::string& data, const std::string& conninfo, std::ostream& out, std::ostream& err,
                 bool progress = false, const std::string& catalogue = {});

// 2 with a message when the connection string cannot be read or gives a password, else 0.
int refuse_password(const std::string& conninfo, std::ostream& err);

}  // namespace rs::tools

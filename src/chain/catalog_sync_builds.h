// The chain's current catalogue: `publish` stores a build's sources in the database and
// marks it current; each sync then brings its counter up to it, built into DATA from
// those sources exactly as `build` does (the counter's own files kept), checked against
// the build's digest and manifest before it is swapped in, and only while no RevScout
// holds the DATA lock.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "chain/catalog_sync_run.h"

namespace rs::tools::sync {

// A build to install: its digest and its source files (name, bytes).
struct BuildChange {
    std::string digest;
    std::string published;  // when it was published, as the database writes it
    std::vector<std::pair<std::string, std::string>> sources;
};

// In the sync's transaction: the build this counter should change to, if any. The
// chain's current build when it came after the counter's own (never back to an older
// one), or `wanted` (sync --catalogue DIGEST) whatever its age. False with run.error.
bool due_build(Run& run, const std::string& wanted, BuildChange& change);

enum class Installed { Done, Held, Failed };
// After the commit: the build into DATA (DATA.tmp, checked, swapped in). Held when
// another process holds the DATA lock (nothing changed); Failed with a message on err.
Installed install_build(const std::string& data, const BuildChange& change, std::ostream& err);

// The source files of a build as `publish` stores them: each catalogue file's CSV but
// the counter's own (MAILLIST.csv, RECNUM.csv), and the help file when there is one.
std::vector<std::string> published_source_names();

// Stores the sources of `digest` (once) and marks it the chain's current catalogue.
bool store_published(Run& run, const std::string& src_dir);

}  // namespace rs::tools::sync

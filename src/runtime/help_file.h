// The help file: topics of plain text, each starting with its name in brackets on a
// line of its own ("[MENU]"); the lines up to the next topic are its text (UTF-8 in
// the file, code page 437 in memory; trailing blank lines dropped).
#pragma once

#include <map>
#include <string>

namespace rs {

// The topics of the help file at `path` by name; none when it cannot be read.
std::map<std::string, std::string> read_help_file(const std::string& path);

}  // namespace rs

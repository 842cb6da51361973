// Cutting a message into the lines of a box on the screen.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rs {

// A message cut into lines of at most `width` characters at blanks (a word longer than
// a line is cut where the line ends), at most `max_lines` of them.
std::vector<std::string> wrap_lines(const std::string& message, std::size_t width,
                                    std::size_t max_lines);

}  // namespace rs

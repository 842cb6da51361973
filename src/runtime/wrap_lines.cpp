/*
 * Fills each line in turn with as many words as fit; text left after `max_lines` is dropped.
 */
#include "runtime/wrap_lines.h"

#include <algorithm>

namespace rs {

std::vector<std::string> wrap_lines(const std::string& message, std::size_t width,
                                    std::size_t max_lines) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < message.size() && lines.size() < max_lines) {
        std::size_t len = std::min(width, message.size() - at);
        if (at + len < message.size()) {
            // Looks one past the line too: at width 3, "abc def" finds the blank at 3 and keeps
            // "abc" whole.
            const std::size_t blank = message.rfind(' ', at + len);
            if (blank != std::string::npos && blank > at) len = blank - at;
        }
        lines.push_back(message.substr(at, len));
        // Blanks at the cut are dropped, so no later line starts with one.
        at += len;
        while (at < message.size() && message[at] == ' ') ++at;
    }
    return lines;
}

}  // namespace rs

/*
 * Gathers lines under the latest bracketed name and stores them when the next name or the end
 * comes.
 */
#include "runtime/help_file.h"

#include <fstream>

#include "runtime/cp437.h"

namespace rs {

std::map<std::string, std::string> read_help_file(const std::string& path) {
    std::map<std::string, std::string> topics;
    std::ifstream in(path);
    if (!in) return topics;
    std::string line, topic, text;
    auto flush = [&] {
        // Text before the first name is dropped; a repeated name replaces the earlier text.
        if (!topic.empty()) {
            while (!text.empty() && text.back() == '\n') text.pop_back();
            topics[topic] = text;
        }
        text.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            flush();
            topic = line.substr(1, line.size() - 2);
            continue;
        }
        auto bytes = cp437::from_utf8(line);
        // A line that does not convert keeps its bytes as read.
        text += (bytes ? *bytes : line) + "\n";
    }
    // No name follows the last topic to store it.
    flush();
    return topics;
}

}  // namespace rs

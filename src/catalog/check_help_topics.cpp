/*
 * Looks for the help file in the checked directory, then in its parent, reads its topics into a
 * map, and adds a fault for each name in help::kNamedTopics that is absent or holds only blanks
 * and line feeds.
 */
#include "catalog/check_help_topics.h"

#include <filesystem>
#include <map>

#include "runtime/help_file.h"
#include "runtime/help_topics.h"

namespace rs::tools {

namespace fs = std::filesystem;

void check_help_topics(const std::string& dir, std::vector<Fault>& faults) {
    fs::path here = fs::path(dir).lexically_normal();
    if (!here.has_filename()) here = here.parent_path();  // "DATA/"
    fs::path file = here / "VANTO.HLP";
    // For "DATA" the parent path is empty, so this second try is plain VANTO.HLP in the working
    // directory.
    if (!fs::is_regular_file(file)) file = here.parent_path() / "VANTO.HLP";
    if (!fs::is_regular_file(file)) return;
    const std::map<std::string, std::string> topics = read_help_file(file.string());
    for (std::string_view name : help::kNamedTopics) {
        const auto it = topics.find(std::string(name));
        if (it == topics.end())
            faults.push_back({"VANTO.HLP", 0, 0, 0, "", "help topic [" + std::string(name) + "] is missing; a screen shows it on F1"});
        else if (it->second.find_first_not_of(" \n") == std::string::npos)
            faults.push_back({"VANTO.HLP", 0, 0, 0, "", "help topic [" + std::string(name) + "] has no text"});
    }
}

}  // namespace rs::tools

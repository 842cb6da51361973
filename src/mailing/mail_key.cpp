// The mailing list's key, built from the name, and the numbered keys of a second
// customer whose name gives the same.
#include <string>

#include "mailing/mailing.h"

namespace rs {

Str<7> mail_key(const MaiRecord& name) {
    std::string key = name.LAST_NAME.str().substr(0, 5) + name.FIRST_NAME.str().substr(0, 1) + name.INITIAL.str();
    const std::size_t first = key.find_first_not_of(' ');
    return Str<7>(first == std::string::npos ? std::string() : key.substr(first));
}

Str<7> numbered_key(const Str<7>& key, int n) {
    std::string text = key.str();
    const std::string digits = std::to_string(n);
    text.replace(text.size() - digits.size(), digits.size(), digits);
    return Str<7>(text);
}

}  // namespace rs

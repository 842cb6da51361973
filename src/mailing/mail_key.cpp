// The mailing list's key, built from the name.
#include <string>

#include "mailing/mailing.h"

namespace rs {

Str<7> mail_key(const MaiRecord& name) {
    std::string key = name.LAST_NAME.str().substr(0, 5) + name.FIRST_NAME.str().substr(0, 1) + name.INITIAL.str();
    const std::size_t first = key.find_first_not_of(' ');
    return Str<7>(first == std::string::npos ? std::string() : key.substr(first));
}

}  // namespace rs

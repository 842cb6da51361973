// Customers' data is private unless the environment shares it with the owner's group.
#include "storage/file_modes.h"

#include <cstdlib>
#include <string_view>

namespace rs {

FileModes personal_modes() {
    const char* share = std::getenv("REVSCOUT_SHARE_GROUP");
    if (share != nullptr && std::string_view(share) == "1") return {0640, 0750};
    return {0600, 0700};
}

}  // namespace rs

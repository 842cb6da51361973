// A listing of customers' data written into a file of its own instead of standard
// output (`history DATA -o FILE`, `mailing DATA -o FILE`): made private, with the modes
// of the customers' files themselves (storage/file_modes.h: 0600, or 0640 with
// REVSCOUT_SHARE_GROUP=1), and whole or not at all. The listing goes into a hidden file
// beside FILE (.FILE.PID.N.tmp), which is flushed to disk and renamed over FILE only
// when the listing is complete; a listing that fails, or a disk that fills, leaves FILE
// as it was (or absent) and no hidden file behind. A FILE that was there is replaced
// by the new private one, whatever its mode was.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace rs::tools {

// Runs `listing` into FILE as above. Its status is the listing's (0 written); 1 when
// FILE cannot be written (said on `err`, naming FILE and the reason); 2 when FILE
// names a directory or something other than a regular file.
int write_private_listing(const std::string& file, std::ostream& err,
                          const std::function<int(std::ostream&)>& listing);

}  // namespace rs::tools

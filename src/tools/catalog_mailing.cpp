// `mailing DATA`: the mailing list as CSV, in the order the entries were added.
#include <string>

#include "data/record_io.h"
#include "tools/catalog_readers.h"
#include "tools/catalog_records_csv.h"

namespace rs::tools {

namespace {

// A ZIP of 0 is none given: an empty cell.
bool zip(const FieldDesc& f, const std::uint8_t* rec, std::string& cell) {
    if (f.name != "ZIP" || field_int(f, rec) != 0) return false;
    cell.clear();
    return true;
}

}  // namespace

int mailing_csv(const std::string& data, std::ostream& out, std::ostream& err) {
    return records_csv(data, "MAILLIST.DAT", RecordTraits<MaiRecord>::record_size, RecordTraits<MaiRecord>::descs,
                       zip, "no MAILLIST.DAT in " + data, out, err);
}

}  // namespace rs::tools

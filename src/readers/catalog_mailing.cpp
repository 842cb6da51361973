// `mailing DATA`: the mailing list as CSV, in the order the entries were added.
#include <string>

#include "data/record_io.h"
#include "readers/catalog_readers.h"
#include "readers/catalog_records_csv.h"

namespace rs::tools {

namespace {

// A ZIP as five digits, leading zeros kept (02134); 0 is none given: an empty cell.
bool zip(const FieldDesc& f, const std::uint8_t* rec, std::string& cell) {
    if (f.name != "ZIP") return false;
    const std::int64_t value = field_int(f, rec);
    cell.clear();
    if (value == 0) return true;
    cell = std::to_string(value);
    if (value > 0 && cell.size() < 5) cell.insert(0, 5 - cell.size(), '0');
    return true;
}

}  // namespace

int mailing_csv(const std::string& data, std::ostream& out, std::ostream& err, TextCells text) {
    return records_csv(data, "MAILLIST.DAT", RecordTraits<MaiRecord>::record_size, RecordTraits<MaiRecord>::descs,
                       zip, "no MAILLIST.DAT in " + data, out, err, text);
}

}  // namespace rs::tools

/*
 * Reads the history file record by record and judges its text fields with text_fault, adding a
 * fault for each field that gives a reason. The field layout comes from RecordTraits, so the loop
 * names no field itself. An absent file, or a path that is not a regular file, adds nothing.
 */
#include "readers/check_history.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "data/history_record.h"
#include "catalog/cell_values.h"

namespace fs = std::filesystem;

namespace rs::tools {

void check_history(const std::string& dir, std::vector<Fault>& faults) {
    const std::string name = "HISTORY.DAT";
    const std::string path = (fs::path(dir) / name).string();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    auto fault = [&](int record, std::string_view field, std::string message, bool warning = false) {
        Fault f;
        f.file = name;
        f.record = record;
        f.field = std::string(field);
        f.message = std::move(message);
        f.warning = warning;
        faults.push_back(std::move(f));
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fault(0, "", std::string("cannot be read: ") + std::strerror(errno));
        return;
    }
    constexpr std::uint32_t size = RecordTraits<HisRecord>::record_size;
    std::vector<std::uint8_t> rec(size);
    // Records are numbered from 1 in the faults; 0 is used above for a fault of the file as a
    // whole.
    for (int n = 1;; ++n) {
        in.read(reinterpret_cast<char*>(rec.data()), static_cast<std::streamsize>(size));
        const auto got = static_cast<std::size_t>(in.gcount());
        // A short read ends the loop in three ways: a read error, a partial record, or no bytes at
        // all, which is the normal end and adds nothing. The partial record's fields are not
        // judged, since the buffer would still hold bytes of the record before it.
        if (got < size) {
            if (in.bad()) fault(n, "", "cannot be read");
            else if (got > 0)
                fault(n, "",
                      "a partial record of " + std::to_string(got) + " of " + std::to_string(size) +
                          " bytes at the end (a write cut short); the history readers leave it out",
                      true);
            return;
        }
        for (const FieldDesc& f : RecordTraits<HisRecord>::descs) {
            if (f.type != FieldType::String) continue;
            const std::string why = text_fault(field_text(f, rec.data()));
            if (!why.empty()) fault(n, f.name, why);
        }
    }
}

}  // namespace rs::tools

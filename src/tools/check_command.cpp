// `revscout-catalog check DIR`: a source directory is checked as a build would check it;
// a DATA directory as the program would find it, its customer files and its manifest too.
#include "tools/check_command.h"

#include <filesystem>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/check_help_topics.h"
#include "data/manifest.h"
#include "readers/check_customer_files.h"
#include "readers/check_history.h"
#include "readers/check_key_files.h"

namespace fs = std::filesystem;

namespace rs::tools {

namespace {

// A source directory holds at least one of the .csv files; a DATA directory one of the
// .DAT files.
bool holds_any(const std::string& dir, const char* extension) {
    for (const FileInfo& fi : catalogue_files())
        if (fs::exists(fs::path(dir) / (fi.name + extension))) return true;
    return false;
}

}  // namespace

int check_catalogue_dir(const std::string& dir, std::ostream& out, std::ostream& err) {
    if (!fs::is_directory(dir)) {
        err << "revscout-catalog: " << dir << " is not a directory\n";
        return 2;
    }
    std::vector<Fault> faults;
    Catalogue cat;
    if (holds_any(dir, ".csv")) {
        cat = load_sources(dir, faults);
    } else if (holds_any(dir, ".DAT")) {
        // The files compared with the manifest meanwhile, on threads of their own.
        std::future<std::vector<ManifestFault>> manifest = std::async(std::launch::async, verify_manifest, dir);
        // Read a window at a time: memory stays bounded however many cams DATA holds.
        cat = load_data_streamed(dir, faults);
        check_history(dir, faults);
        for (ManifestFault& f : manifest.get()) {
            faults.emplace_back();
            faults.back().file = f.file;
            faults.back().message = f.message;
        }
        check_customer_files(dir, faults);
        check_key_files(dir, faults);
    } else {
        err << "revscout-catalog: " << dir << " holds neither catalogue sources nor data files\n";
        return 2;
    }
    check_catalogue(cat, faults);
    check_help_topics(dir, faults);
    std::size_t warnings = 0;
    for (const Fault& f : faults) {
        out << format_fault(f) << '\n';
        warnings += f.warning ? 1 : 0;
    }
    // Warnings alone leave the status 0: a build of these sources goes on.
    const std::size_t n = faults.size() - warnings;
    err << check_summary(dir, cat, n, warnings) << '\n';
    return n > 0 ? 1 : 0;
}

std::string check_summary(const std::string& dir, const Catalogue& cat, std::size_t faults, std::size_t warnings) {
    std::size_t files = 0, records = 0;
    for (const Table& t : cat.tables) {
        if (!t.present) continue;
        ++files;
        records += t.size() + t.streamed;
    }
    auto counted = [](std::size_t n, const char* one, const char* many) {
        std::string digits = std::to_string(n);
        for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
        return digits + " " + (n == 1 ? one : many);
    };
    std::string found = faults == 0 ? "no faults" : counted(faults, "fault", "faults");
    if (warnings > 0) found += ", " + counted(warnings, "warning", "warnings");
    return dir + ": " + counted(files, "file", "files") + ", " + counted(records, "record", "records") + ", " + found;
}

}  // namespace rs::tools

// `dump DATA OUT`: the data files written back as CSV sources, so that a build of the
// dump gives the same bytes.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "storage/file_modes.h"
#include "catalog/catalog.h"
#include "catalog/cell_values.h"
#include "catalog/csv.h"

namespace fs = std::filesystem;

namespace rs::tools {

namespace {

std::string cell_text(const FileInfo& fi, const FieldInfo& f, const std::uint8_t* rec) {
    switch (f.kind) {
        case FieldKind::Whole:
            return std::to_string(get_whole(fi, f, rec));
        case FieldKind::Real:
            return format_real(get_real(fi, f, rec));
        case FieldKind::Decimal: {
            std::int64_t scaled = 0;
            get_decimal(fi, f, rec, scaled);
            return format_decimal(scaled, f.places);
        }
        case FieldKind::Text:
            return format_text(get_text(fi, f, rec));
        case FieldKind::Memo:
            return format_memo(get_memo(fi, f, rec));
    }
    return {};
}

// Is there anything to write for this file? The mailing list and the counter have no
// source unless they hold something.
bool worth_writing(const Table& t) {
    if (!t.present) return false;
    if (t.file->name == "MAILLIST") return t.size() > 0;
    if (t.file->name == "RECNUM") {
        const FileInfo& fi = *t.file;
        return t.size() > 0 && get_whole(fi, fi.fields.front(), t.record(0)) != 0;
    }
    return true;
}

}  // namespace

bool write_sources(const Catalogue& cat, const std::string& dir, std::string& error) {
    for (const Table& t : cat.tables) {
        if (!worth_writing(t)) continue;
        const FileInfo& fi = *t.file;
        std::vector<std::string> header;
        std::vector<bool> quoted;
        for (const FieldInfo& f : fi.fields) {
            header.push_back(f.name);
            quoted.push_back(f.kind == FieldKind::Memo);
        }
        const std::string path = dir + "/" + fi.name + ".csv";
        if (fi.spec.personal) {
            // The mailing list's names: a file made new is private, as MAILLIST.DAT is.
            const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, static_cast<mode_t>(personal_modes().file));
            if (made >= 0) ::close(made);
        }
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << csv_line(header);
        std::vector<std::string> cells(fi.fields.size());
        for (std::size_t r = 0; r < t.size() && file; ++r) {
            for (std::size_t i = 0; i < fi.fields.size(); ++i) cells[i] = cell_text(fi, fi.fields[i], t.record(r));
            file << csv_line(cells, quoted);
        }
        file.close();
        if (!file) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

int dump_catalogue(const std::string& data, const std::string& out_dir, std::ostream& out, std::ostream& err) {
    if (!fs::is_directory(data)) {
        err << "revscout-catalog: " << data << " is not a directory\n";
        return 2;
    }
    std::error_code ec;
    fs::create_directories(out_dir, ec);
    if (!fs::is_directory(out_dir)) {
        err << "revscout-catalog: cannot create " << out_dir << "\n";
        return 2;
    }
    std::vector<Fault> faults;
    Catalogue cat = load_data(data, faults);
    std::string error;
    bool written = write_sources(cat, out_dir, error);
    for (const Fault& f : faults) err << format_fault(f) << '\n';
    if (!written) {
        err << "revscout-catalog: " << error << '\n';
        return 1;
    }
    std::size_t files = 0;
    for (const Table& t : cat.tables) files += worth_writing(t) ? 1 : 0;
    out << "dumped " << data << " into " << out_dir << ": " << files << " files\n";
    return faults.empty() ? 0 : 1;
}

}  // namespace rs::tools

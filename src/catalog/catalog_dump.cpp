// `dump DATA OUT`: the data files written back as CSV sources, so that a build of the
// dump gives the same bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <ostream>

#include "storage/file_modes.h"
#include "storage/keyed_io.h"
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

// A file written beside its place (PATH.tmp), flushed and renamed over PATH only when
// whole: a dump cut short (a full disk) leaves PATH as it was, never a file cut at some
// line that a build or a check would take for the whole catalogue.
class FileBeside {
public:
    // Made with `mode` (as the umask allows); where PATH is there, with PATH's mode.
    FileBeside(std::string path, unsigned mode) : path_(std::move(path)), tmp_(path_ + ".tmp") {
        struct stat st {};
        if (::stat(path_.c_str(), &st) == 0) mode = st.st_mode & 07777;
        fd_.reset(::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode)));
        if (!fd_.valid()) why_ = fileio::errno_text(errno);
        else if (::fchmod(fd_.get(), static_cast<mode_t>(mode)) != 0 && errno != EPERM) why_ = fileio::errno_text(errno);
    }
    ~FileBeside() {
        if (!done_) ::unlink(tmp_.c_str());
    }
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    bool ok() const { return why_.empty(); }
    void write(const std::string& text) {
        held_ += text;
        if (held_.size() >= (std::size_t{1} << 20)) put_out();
    }
    // The file flushed and renamed over PATH, the directory flushed; false with why().
    bool finish(const std::string& dir) {
        put_out();
        if (ok() && ::fsync(fd_.get()) != 0) why_ = fileio::errno_text(errno);
        fd_.reset();
        if (ok() && ::rename(tmp_.c_str(), path_.c_str()) != 0) why_ = fileio::errno_text(errno);
        if (!ok()) return false;
        done_ = true;
        if (!fileio::fsync_dir(dir)) why_ = fileio::errno_text(errno);
        return ok();
    }
    const std::string& why() const { return why_; }

private:
    void put_out() {
        if (ok() && !held_.empty() &&
            !fileio::pwrite_full(fd_.get(), held_.data(), held_.size(), written_))
            why_ = fileio::errno_text(errno);
        written_ += held_.size();
        held_.clear();
    }

    std::string path_, tmp_;
    fileio::Fd fd_;
    std::string held_;
    std::uint64_t written_ = 0;
    std::string why_;
    bool done_ = false;
};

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
        // The mailing list's names: a file made new is private, as MAILLIST.DAT is.
        FileBeside file(path, fi.spec.personal ? personal_modes().file : 0644);
        file.write(csv_line(header));
        std::vector<std::string> cells(fi.fields.size());
        for (std::size_t r = 0; r < t.size() && file.ok(); ++r) {
            for (std::size_t i = 0; i < fi.fields.size(); ++i) cells[i] = cell_text(fi, fi.fields[i], t.record(r));
            file.write(csv_line(cells, quoted));
        }
        if (!file.finish(dir)) {
            error = "cannot write " + path + ": " + file.why() + "; it is left as it was";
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

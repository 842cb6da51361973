// `build SRC DATA`: the data files from the sources, built beside DATA and swapped in,
// so that an interrupted build leaves either the old catalogue or the new one.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <thread>

#include "data/build_log.h"
#include "data/counter_files.h"
#include "data/file_catalogue.h"
#include "data/history_record.h"
#include "data/record_io.h"
#include "data/manifest.h"
#include "storage/dir_lock.h"
#include "storage/file_modes.h"
#include "storage/keyed_io.h"
#include "storage/record_checks.h"
#include "catalog/catalog.h"
#include "catalog/progress.h"

namespace fs = std::filesystem;

namespace rs::tools {

namespace {

bool write_all(int fd, const std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the records of a store (or the bytes given) to path, made with `mode`; the
// open file, or -1.
int write_unflushed(const std::string& path, const RecordStore* records, const std::vector<std::uint8_t>& bytes,
                    std::string& error, unsigned mode = PUBLIC_FILE_MODE) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return -1;
    }
    const bool written = records != nullptr
                             ? records->each_run([&](const std::uint8_t* p, std::size_t n) { return write_all(fd, p, n); })
                             : write_all(fd, bytes.data(), bytes.size());
    if (!written) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Flushes a file written to disk and closes it.
bool flush_and_close(int fd, const std::string& path, std::string& error) {
    bool ok = ::fsync(fd) == 0;
    if (!ok) error = path + ": " + std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        error = path + ": " + std::strerror(errno);
        ok = false;
    }
    return ok;
}

bool write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
                 unsigned mode = PUBLIC_FILE_MODE) {
    const int fd = write_unflushed(path, nullptr, bytes, error, mode);
    return fd >= 0 && flush_and_close(fd, path, error);
}

bool sync_dir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int why = errno;  // the flush's, for the message
    ::close(fd);
    errno = why;
    return ok;
}

// Copies a file and flushes the copy.
bool copy_file(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = from.string() + ": " + ec.message();
        return false;
    }
    int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        error = to.string() + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

// Puts `fresh` in the place of `target` (which may be missing); the old contents end up
// under `fresh`'s name, or are gone when target was missing.
bool swap_in(const std::string& fresh, const std::string& target, std::string& error) {
    if (!fs::exists(target)) {
        if (::rename(fresh.c_str(), target.c_str()) != 0) {
            error = "cannot rename " + fresh + " to " + target + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        error = "cannot swap " + fresh + " and " + target + ": " + std::strerror(errno);
        return false;
    }
#endif
    // No atomic exchange here: move the old one aside first; a build that stops between
    // the two renames finds DATA.old and takes the counter's files from it.
    const std::string old = target + ".old";
    std::error_code ec;
    fs::remove_all(old, ec);
    if (::rename(target.c_str(), old.c_str()) != 0 || ::rename(fresh.c_str(), target.c_str()) != 0) {
        error = "cannot swap " + fresh + " and " + target + ": " + std::strerror(errno);
        return false;
    }
    fs::rename(old, fresh, ec);
    return true;
}

// The name of a file a DATA directory holds: a data, key, temporary or marker file of
// one of the catalogue's files, the history, the counter's name, the program's lock,
// make-data's stamp.
bool data_file_name(const std::string& n) {
    if (n.rfind(".catalog-stamp", 0) == 0) return true;
    std::size_t dot = n.find('.');
    if (dot == std::string::npos) return false;
    const std::string base = n.substr(0, dot);
    std::string ext = n.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == "CSV") return false;
    if (base == "HISTORY" || base == "REVSCOUT" || base == "COUNTER") return true;
    for (const FileInfo& fi : catalogue_files())
        if (fi.name == base) return true;
    return false;
}

// Why an existing directory must not be replaced by a built catalogue; empty if it may.
std::string not_a_data_dir(const std::string& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string n = e.path().filename().string();
        if (e.is_directory() || !data_file_name(n)) return n;
    }
    return ec ? ec.message() : std::string();
}

// The highest selection number (the LONG at the start of each whole 155-byte record) of
// a history file; 0 when it holds none or cannot be read.
// NAME.CHK for the NAME.DAT just written in dir: the check values of its records.
bool write_record_checks(const std::string& dir, const std::string& name, std::string& error) {
    const std::string dat = dir + "/" + name + ".DAT";
    fileio::Fd fd(::open(dat.c_str(), O_RDONLY | O_CLOEXEC));
    const FileLayout* layout = find_layout(name);
    const auto size = static_cast<std::uint32_t>(layout ? layout->record_size + layout->memo_size
                                                        : HISTORY_RECORD_SIZE);
    std::error_code ec;
    const std::uintmax_t bytes = fs::file_size(dat, ec);
    RecordChecks checks;
    if (!fd.valid() || ec || !checks.create_from(RecordChecks::path_for(dat), size, fd.get(), bytes / size)) {
        error = "cannot write " + name + ".CHK: " + (checks.error_text().empty() ? std::strerror(errno) : checks.error_text());
        return false;
    }
    return true;
}

std::int32_t highest_in_history(const fs::path& history) {
    constexpr std::size_t kRecord = 155;
    std::int32_t high = 0;
    std::ifstream in(history, std::ios::binary);
    std::array<char, kRecord> rec{};
    while (in.read(rec.data(), rec.size())) {
        high = std::max(high, get_long(reinterpret_cast<const std::uint8_t*>(rec.data())));
    }
    return high;
}

std::string strip_slashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// DATA.tmp/REVSCOUT.BLD: the log of the DATA replaced, and a line for this build from
// the next selection number on (none when the DATA held this build already).
bool write_build_log(const std::string& keep_from, const std::string& tmp, const std::string& digest,
                     std::string& error) {
    std::vector<BuildLogEntry> log;
    std::size_t damaged = 0;
    std::string text;
    if (!keep_from.empty()) {
        if (!read_build_log(keep_from, log, damaged, error)) return false;
        for (const BuildLogEntry& e : log) text += build_log_line(e);
    }
    if (log.empty() || log.back().digest != digest) {
        std::int32_t last = 0;
        std::ifstream recnum(tmp + "/RECNUM.DAT", std::ios::binary);
        std::array<char, 4> b{};
        if (recnum.read(b.data(), b.size())) last = get_long(reinterpret_cast<const std::uint8_t*>(b.data()));
        BuildLogEntry e;
        e.digest = digest;
        e.first_no = std::max<std::int64_t>(1, std::int64_t{last} + 1);
        e.since = utc_now_text();
        text += build_log_line(e);
    }
    return write_bytes(tmp + "/" + BUILD_LOG_FILE, std::vector<std::uint8_t>(text.begin(), text.end()), error);
}

}  // namespace

bool write_file(Catalogue& cat, std::string_view name, const std::string& dir, std::string& error, bool release) {
    Table& t = cat.table(name);
    const FileInfo& fi = *t.file;
    const std::string path = dir + "/" + fi.name + ".DAT";
    if (!fi.keyed) {
        // CONFIG and RECNUM: one record; none given is the blank record.
        std::vector<std::uint8_t> bytes = blank_record(fi);
        if (!t.records.empty()) bytes.assign(t.record(0), t.record(0) + fi.bytes());
        if (!write_bytes(path, bytes, error)) return false;
        if (release) t.records.clear();
        return true;
    }
    // The mailing list's files are made private (its key files by the engine).
    const int fd =
        write_unflushed(path, &t.records, {}, error, fi.spec.personal ? personal_modes().file : PUBLIC_FILE_MODE);
    if (fd < 0) return false;
    // The key files are made from the data file just written (the records held in
    // memory are not needed for them), while the data file goes to disk.
    if (release) t.records.clear();
    std::string flush_error;
    bool flushed = false;
    std::thread flush([&] { flushed = flush_and_close(fd, path, flush_error); });
    KeyedFile kf(fi.spec);
    bool keyed = true;
    if (!kf.open(dir) && kf.error_code() != ferr::RebuildKeys) {
        error = fi.name + ": " + kf.error_text();
        keyed = false;
    } else if (!kf.rebuild_keys()) {
        error = fi.name + ": cannot build the key files: " + kf.error_text();
        keyed = false;
    }
    kf.close();
    flush.join();
    if (keyed && !flushed) error = flush_error;
    return keyed && flushed;
}

bool write_data(Catalogue& cat, const std::string& dir, std::string& error) {
    for (const FileInfo& fi : catalogue_files())
        if (!write_file(cat, fi.name, dir, error)) return false;
    if (sync_dir(dir)) return true;
    error = dir + ": cannot flush the directory";
    return false;
}

int build_catalogue(const std::string& src_arg, const std::string& data_arg, std::ostream& out, std::ostream& err,
                    bool show_progress) {
    return build_catalogue(src_arg, data_arg, out, err, show_progress, BuildOptions{});
}

int build_catalogue(const std::string& src_arg, const std::string& data_arg, std::ostream& out, std::ostream& err,
                    bool show_progress, const BuildOptions& options) {
    const std::string src = strip_slashes(src_arg);
    const std::string data = strip_slashes(data_arg);
    if (!fs::is_directory(src)) {
        err << "revscout-catalog: " << src << " is not a directory\n";
        return 2;
    }
    // A missing parent directory is made (once the sources pass), as dump makes its own.
    const fs::path parent = fs::absolute(data).parent_path();
    if (fs::exists(parent) && !fs::is_directory(parent)) {
        err << "revscout-catalog: " << parent.string() << " is not a directory\n";
        return 2;
    }
    if (fs::exists(data) && !fs::is_directory(data)) {
        err << "revscout-catalog: " << data << " is not a directory\n";
        return 2;
    }
    // The build replaces DATA as a whole: never a directory that holds anything else.
    if (fs::is_directory(data)) {
        const std::string stranger = not_a_data_dir(data);
        if (!stranger.empty()) {
            err << "revscout-catalog: " << data << " holds " << stranger
                << ", which is not a data file; not replacing it\n";
            return 2;
        }
    }

    Progress progress(err, show_progress);
    std::vector<Fault> faults;
    Catalogue cat = load_sources(src, faults, &progress);
    progress.say("checking " + src);
    check_catalogue(cat, faults);
    progress.finish();
    // Warnings are shown and the build goes on; a fault stops it.
    std::size_t warnings = 0;
    for (const Fault& f : faults) {
        err << format_fault(f) << '\n';
        warnings += f.warning ? 1 : 0;
    }
    if (faults.size() > warnings) {
        const std::size_t n = faults.size() - warnings;
        err << "revscout-catalog: " << n << (n == 1 ? " fault" : " faults");
        if (warnings > 0) err << ", " << warnings << (warnings == 1 ? " warning" : " warnings");
        err << "; " << data << " left as it was\n";
        return 1;
    }

    // The counter's files come from the catalogue in place, or from the one a stopped
    // build moved aside.
    const std::string tmp = data + ".tmp";
    std::string keep_from;
    if (fs::is_directory(data))
        keep_from = data;
    else if (fs::is_directory(data + ".old"))
        keep_from = data + ".old";

    // A program running on DATA holds its lock; swapping DATA under it would lose what
    // it writes. The lock is held until the new catalogue is in place.
    DirLock lock;
    if (!keep_from.empty() && !lock.lock(keep_from)) {
        if (options.lock_held != nullptr && lock.held()) {
            *options.lock_held = true;
            return 1;
        }
        err << "revscout-catalog: " << lock.message() << "; " << data << " left as it was\n";
        return 1;
    }

    std::error_code ec;
    if (!fs::is_directory(parent) && !fs::create_directories(parent, ec) && !fs::is_directory(parent)) {
        err << "revscout-catalog: cannot create " << parent.string() << ": " << ec.message() << '\n';
        return 1;
    }
    fs::remove_all(tmp, ec);
    if (!fs::create_directory(tmp, ec)) {
        err << "revscout-catalog: cannot create " << tmp << ": " << ec.message() << '\n';
        return 1;
    }
    std::string error;
    auto fail = [&]() {
        err << "revscout-catalog: " << error << "; " << data << " left as it was\n";
        fs::remove_all(tmp, ec);
        return 1;
    };
    // A history kept without its counter: the counter written new continues after the
    // highest number saved, or a number would be handed out a second time.
    const fs::path history = fs::path(keep_from) / "HISTORY.DAT";
    if (!keep_from.empty() && fs::exists(history) && !fs::exists(fs::path(keep_from) / "RECNUM.DAT")) {
        Table& recnum = cat.table("RECNUM");
        const FileInfo& fi = *recnum.file;
        if (recnum.records.empty()) recnum.records.add(blank_record(fi).data());
        std::uint8_t* bytes = recnum.record(0);
        const std::int32_t high = highest_in_history(history);
        if (get_whole(fi, fi.fields.front(), bytes) < high) set_whole(fi, fi.fields.front(), bytes, high);
    }
    std::size_t records = 0, bytes_out = 0;
    for (const Table& t : cat.tables) {
        if (t.file->keyed) records += t.size();
        bytes_out += t.size() * t.file->bytes();
    }
    progress.stage("writing", bytes_out);
    std::size_t written = 0;
    std::vector<std::string> kept;
    for (const FileInfo& fi : catalogue_files()) {
        const bool counter = fi.name == "MAILLIST" || fi.name == "RECNUM";
        if (counter && !keep_from.empty() && fs::exists(keep_from + "/" + fi.name + ".DAT")) {
            // The data file with its key files, whatever they are named.
            for (const auto& entry : fs::directory_iterator(keep_from)) {
                std::string n = entry.path().filename().string();
                if (n.rfind(fi.name + ".", 0) == 0 && entry.is_regular_file() &&
                    !copy_file(entry.path(), fs::path(tmp) / n, error))
                    return fail();
            }
            kept.push_back(fi.name + ".DAT");
            continue;
        }
        const Table& t = cat.table(fi.name);
        progress.at(fi.name + (fi.keyed ? ".DAT and its keys" : ".DAT"), written);
        written += t.size() * fi.bytes();
        if (!write_file(cat, fi.name, tmp, error, true)) return fail();
    }
    progress.finish();
    if (!keep_from.empty() && fs::exists(history)) {
        if (!copy_file(history, fs::path(tmp) / "HISTORY.DAT", error)) return fail();
        // Its check values with it; without them the program takes them from it.
        const fs::path checks = fs::path(keep_from) / "HISTORY.CHK";
        if (fs::exists(checks) && !copy_file(checks, fs::path(tmp) / "HISTORY.CHK", error)) return fail();
        kept.push_back("HISTORY.DAT");
    } else if (!write_bytes(tmp + "/HISTORY.DAT", {}, error, personal_modes().file) ||
               !write_record_checks(tmp, "HISTORY", error)) {
        return fail();
    }
    if (std::find(kept.begin(), kept.end(), "MAILLIST.DAT") == kept.end() &&
        !write_record_checks(tmp, "MAILLIST", error))
        return fail();
    // The counter's name and identity, and what the chain's database last acknowledged.
    for (const char* own : {COUNTER_NAME_FILE, COUNTER_ID_FILE, SYNC_MEMORY_FILE}) {
        const fs::path kept_file = fs::path(keep_from) / own;
        if (keep_from.empty() || !fs::is_regular_file(kept_file)) continue;
        if (!copy_file(kept_file, fs::path(tmp) / own, error)) return fail();
        if (own != std::string_view(SYNC_MEMORY_FILE)) kept.push_back(own);
    }
    if (!write_manifest(tmp, &error)) return fail();
    const std::string digest = manifest_digest(tmp);
    if (!options.expect_digest.empty()) {
        const std::vector<ManifestFault> faults_found = verify_manifest(tmp);
        if (digest != options.expect_digest || !faults_found.empty()) {
            error = "the catalogue built from the sources is not build " + options.expect_digest.substr(0, 12) +
                    " (its manifest " + (faults_found.empty() ? "is build " + digest.substr(0, 12)
                                                             : "fails: " + faults_found.front().file + ": " +
                                                                   faults_found.front().message) +
                    "); it is not swapped in";
            return fail();
        }
    }
    if (!write_build_log(keep_from, tmp, digest, error)) return fail();
    if (!sync_dir(tmp)) {
        error = "cannot flush " + tmp;
        return fail();
    }

    if (!swap_in(tmp, data, error)) return fail();
    // The old catalogue (with the history and the mailing list the program wrote) goes
    // only once the swap is on disk: a power cut before the directory is flushed may
    // bring the old names back, and then the old files must still be under them.
    const std::string old_at = keep_from == data ? tmp : keep_from;
    if (!sync_dir(parent.string())) {
        err << "revscout-catalog: cannot flush " << parent.string() << ": " << std::strerror(errno)
            << "; the new catalogue is in " << data << " but may not last a power cut";
        if (!old_at.empty()) err << "; the old one is kept in " << old_at;
        err << '\n';
        return 1;
    }
    if (!old_at.empty()) fs::remove_all(old_at, ec);

    out << "built " << data << ": " << records << " records";
    if (!kept.empty()) {
        out << "; kept";
        for (const std::string& k : kept) out << ' ' << k;
    }
    out << '\n';
    return 0;
}

}  // namespace rs::tools

/*
 * Works out the paths a start of the program needs, from the command line, the environment and the
 * program's own location. The choice of DATA comes first, because the help file and the print
 * directory are derived from it. Nothing is created here; the disk is only queried.
 */
#include "shell/data_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace rs {

namespace {

// Follows symbolic links, so a link to a directory counts. A failed stat, whatever its cause,
// reads as "not there".
bool is_dir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& dir, const std::string& name) {
    return dir.empty() ? name : (fs::path(dir) / name).string();
}

}  // namespace

// The option counts by being present, even if empty, while an empty environment value counts as
// not set.
DataChoice choose_data_dir(const PlaceInputs& in) {
    if (in.data_option) return {*in.data_option, false};
    if (!in.data_env.empty()) return {in.data_env, false};
    // A DATA in the working directory is the one a counter set up by hand runs on.
    if (in.data_here) return {"DATA", false};
    const std::string home = in.home_env.empty() ? join(in.user_home, ".revscout") : in.home_env;
    return {join(home, "DATA"), true};
}

// "/srv/DATA/" gives "/srv". The has_relative_path test ends the loop at "/", which is its own
// parent.
std::string beside_data(const std::string& data) {
    fs::path p(data);
    while (p.has_relative_path() && p.filename().empty()) p = p.parent_path();  // "DATA/" is "DATA"
    return p.parent_path().string();
}

std::string spool_dir_for(const std::string& data) { return join(beside_data(data), "PRINT"); }

std::string help_file_for(const std::string& data, const std::string& share_dir) {
    const std::string in_data = join(data, "VANTO.HLP");
    const std::string beside = join(beside_data(data), "VANTO.HLP");
    if (is_file(in_data)) return in_data;
    // Without the share_dir test, join would give a bare VANTO.HLP, looked for in the working
    // directory.
    if (is_file(beside) || share_dir.empty()) return beside;
    const std::string installed = join(share_dir, "VANTO.HLP");
    return is_file(installed) ? installed : beside;
}

InstalledFiles installed_files(const std::string& program_path) {
    InstalledFiles found;
    std::error_code ec;
    const fs::path bin = fs::path(program_path).parent_path();
    // weakly_canonical accepts a path whose end does not exist, so is_dir must decide whether the
    // program is installed.
    const fs::path share = fs::weakly_canonical(bin / ".." / "share" / "revscout", ec);
    if (ec || !is_dir(share.string())) return found;
    found.share_dir = share.string();
    const std::string catalogue = (share / "catalog").string();
    // ENGMAKE.csv alone stands for the whole set of sources.
    if (is_file(join(catalogue, "ENGMAKE.csv"))) found.catalogue = catalogue;
    const std::string tool = (bin / "revscout-catalog").string();
    if (::access(tool.c_str(), X_OK) == 0) found.tool = tool;
    return found;
}

std::string running_program(const char* argv0) {
    std::error_code ec;
    // The error_code form does not throw where /proc is unavailable, so argv0 can take over.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.string();
    return argv0 ? argv0 : "";
}

}  // namespace rs

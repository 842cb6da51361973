// Where a start of RevScout finds its DATA, its help file and its PRINT directory, and
// where the installed program keeps what it was shipped with.
//
// DATA is, in this order: the directory named with --data, the one in REVSCOUT_DATA,
// DATA in the working directory when there is one, else DATA in the program's home
// (REVSCOUT_HOME, else .revscout in the user's home directory). The help file is the
// one in DATA, else the one beside DATA, else the installed one. Reports print by
// default into PRINT beside DATA.
#pragma once

#include <optional>
#include <string>

namespace rs {

// What the choice reads from the command line and the environment (empty: not set).
struct PlaceInputs {
    std::optional<std::string> data_option;  // --data DIR
    bool data_here = false;                  // the working directory holds a DATA directory
    std::string data_env;                    // REVSCOUT_DATA
    std::string home_env;                    // REVSCOUT_HOME
    std::string user_home;                   // HOME (or the password file's entry)
};

struct DataChoice {
    std::string data;        // the DATA directory to run on
    bool home = false;       // the home's, which a first start may build; a DATA named
                             // (--data, REVSCOUT_DATA) is used as it is or reported missing
};

DataChoice choose_data_dir(const PlaceInputs& in);

// The directory beside DATA (the one that holds it): "" for a bare "DATA".
std::string beside_data(const std::string& data);

// PRINT beside DATA ("PRINT" for a DATA in the working directory).
std::string spool_dir_for(const std::string& data);

// The help file: VANTO.HLP in DATA, else beside DATA, else in `share_dir` (the installed
// one, when `share_dir` is not empty). When none is there, the one beside DATA, which
// then shows "No help is available".
std::string help_file_for(const std::string& data, const std::string& share_dir);

// What an installed program was shipped with, found relative to the program itself:
// <bin>/../share/revscout (the help file, the catalogue's sources in catalog/) and the
// catalogue tool beside the program. Empty fields when the program is not installed
// (a program in a build tree).
struct InstalledFiles {
    std::string share_dir;  // holds VANTO.HLP and catalog/
    std::string catalogue;  // share_dir/catalog, when it holds the sources
    std::string tool;       // revscout-catalog beside the program
};

InstalledFiles installed_files(const std::string& program_path);

// The path of the running program (/proc/self/exe), else `argv0`.
std::string running_program(const char* argv0);

}  // namespace rs

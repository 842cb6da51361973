// The command line of revscout-catalog: the usage text, and which command runs.
// This is the one file that knows every command; each command's work lives in the room
// of its trade (src/catalog, src/readers, src/chain).
#include "tools/catalog_tool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "chain/catalog_counter.h"
#include "chain/catalog_publish.h"
#include "chain/catalog_sync.h"
#include "readers/catalog_readers.h"
#include "readers/private_listing.h"
#include "tools/check_command.h"

namespace rs::tools {

namespace {

// Takes the command line from raw arguments to an exit status. catalog_main collects the
// arguments, has path_arguments pick out those that name files or directories, and returns 2 when
// path_usable refuses one. run_command then checks the argument count and hands over to the
// command's own function. The arguments of history and mailing go through listing_args twice, once
// for the path check and once to run, and a problem with them is reported the second time.
// Standard exceptions from a command become a message and status 1.
const char* const kUsage =
    "usage: revscout-catalog COMMAND ARGS\n"
    "\n"
    "  build SRC DATA   compile the CSV sources in SRC into the data files in DATA\n"
    "                   (key files included). The sources are checked first; on any\n"
    "                   fault nothing is written. DATA is built as DATA.tmp and then\n"
    "                   swapped in; an existing DATA keeps its MAILLIST (with its keys),\n"
    "                   RECNUM.DAT, HISTORY.DAT, COUNTER.NAM, COUNTER.ID, COUNTER.ACK\n"
    "                   and its build log REVSCOUT.BLD (a line added for the build:\n"
    "                   the selection number from which it holds). Built new, MAILLIST\n"
    "                   is empty (or from MAILLIST.csv) and RECNUM.DAT holds 0 (or\n"
    "                   RECNUM.csv),\n"
    "                   or the highest number of a HISTORY.DAT kept without it.\n"
    "                   A missing parent directory of DATA is made.\n"
    "                   Warnings are shown and do not stop the build. On a terminal\n"
    "                   a build of large sources shows its progress.\n"
    "  dump DATA OUT    write the data files in DATA back as CSV sources into OUT;\n"
    "                   each is written beside its place and takes it when whole.\n"
    "  check DIR        check a source directory (it holds .csv files) or a DATA\n"
    "                   directory without writing anything. Each fault is one line:\n"
    "                   FILE:LINE:COLUMN: FIELD: what is wrong (FILE:record N for\n"
    "                   data files); a warning says \"warning:\" after FIELD and\n"
    "                   alone leaves the status 0. A DATA directory's mailing list\n"
    "                   and history are checked too: their texts hold only what a\n"
    "                   keyboard types.\n"
    "  history [--as-typed] [-o FILE] DATA\n"
    "                   write DATA/HISTORY.DAT, the selection history, as CSV on\n"
    "                   standard output: a header row, one row per selection, dates\n"
    "                   YYYY-MM-DD, times HH:MM, codes as numbers. A partial record\n"
    "                   at the end is reported on standard error, not listed; a\n"
    "                   record that fails its check value is listed as it stands,\n"
    "                   reported, and the status is 1. A text beginning with = + -\n"
    "                   @, a tab or a carriage return gets a leading ' so that a\n"
    "                   spreadsheet does not run it as a formula; --as-typed\n"
    "                   writes every text as it stands (for a database).\n"
    "                   --output FILE (-o FILE) writes FILE instead, readable by its\n"
    "                   owner only (as the mailing list is), whole or not at all: a\n"
    "                   listing that fails leaves FILE as it was. The options may\n"
    "                   stand anywhere among the arguments.\n"
    "  mailing [--as-typed] [-o FILE] DATA\n"
    "                   write DATA/MAILLIST.DAT, the mailing list, the same way\n"
    "                   (a ZIP as five digits, 02134).\n"
    "  counter DATA [NAME [--identity ID]]\n"
    "                   show the counter's name, or give DATA (a directory a\n"
    "                   catalogue was built into) its name (once; kept by build):\n"
    "                   a selection is known in a chain by the counter's name and\n"
    "                   its number. Naming gives DATA a new random identity\n"
    "                   (COUNTER.ID), or ID, the one the chain's database holds for a\n"
    "                   counter set up again.\n"
    "  publish SRC CONNINFO\n"
    "                   check and build the sources in SRC as build does, and store\n"
    "                   that build in the chain's PostgreSQL database as its current\n"
    "                   catalogue: each counter takes it at its next sync.\n"
    "  sync [--catalogue DIGEST] DATA CONNINFO\n"
    "                   send the counter's history and mailing list, and the\n"
    "                   catalogue, to the chain's PostgreSQL database (CONNINFO as\n"
    "                   libpq takes it: \"host=... dbname=...\" or a postgresql://\n"
    "                   URI; the password from ~/.pgpass, a service file or\n"
    "                   PGPASSWORD, never in CONNINFO). Sends only what the database\n"
    "                   lacks, in one transaction; then brings DATA up to the\n"
    "                   chain's current catalogue when it is newer (never back to an\n"
    "                   older one unless --catalogue names it), while RevScout is not\n"
    "                   running there; see docs/chain.md.\n"
    "  help             show this text.\n"
    "\n"
    "Sources: one UTF-8 CSV file per keyed file (ENGMAKE.csv ... TOPIC.csv), plus\n"
    "CONFIG.csv (one row) and the optional MAILLIST.csv and RECNUM.csv (header\n"
    "LAST_NO). The header row names the fields without prefix (PARM_CODE_1 ...), in\n"
    "any order; a memo is one quoted cell whose lines are separated by line breaks;\n"
    "an empty cell is 0 or blanks; numbers are plain decimals.\n"
    "\n"
    "Exit status: 0 clean, 1 faults found or the command failed, 2 unusable arguments.\n";

// The arguments of `history` and `mailing`: --as-typed and --output FILE (-o FILE,
// --output=FILE) anywhere among them, one DATA; after "--" every argument is a name.
struct ListingArgs {
    // Stays false on every early return of listing_args; until it is true, only problem is worth
    // reading.
    bool usable = false;
    bool as_typed = false;
    std::string output;   // empty: standard output
    std::string data;
    std::string problem;  // said before the usage line
};

// Reads the arguments in one pass from left to right. The first bad option ends it with problem
// set; a wrong number of names leaves problem empty, so the caller shows just the usage line. For
// `mailing -o list.csv DATA`, output becomes list.csv, names holds DATA alone, and the result is
// usable.
ListingArgs listing_args(const std::vector<std::string>& args) {
    ListingArgs a;
    std::vector<std::string> names;
    // options turns false at the first "--", after which an argument such as -data is taken as a
    // name.
    bool options = true, output_given = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--as-typed") {
            a.as_typed = true;
        } else if (options && (arg == "--output" || arg == "-o" || arg.rfind("--output=", 0) == 0)) {
            if (output_given) {
                a.problem = "--output given twice";
                return a;
            }
            output_given = true;
            if (arg.rfind("--output=", 0) == 0) {
                a.output = arg.substr(9);
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, and the loop then passes over
                // it: `-o --as-typed` names a file called --as-typed.
                a.output = args[++i];
            }
            // Catches `--output=` with nothing after it, -o as the last argument, and an empty
            // argument after -o.
            if (a.output.empty()) {
                a.problem = arg + " needs a FILE";
                return a;
            }
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short to get here and counts as a name.
            a.problem = "unknown option " + arg;
            return a;
        } else {
            names.push_back(arg);
        }
    }
    if (names.size() != 1) return a;
    a.data = names[0];
    a.usable = true;
    return a;
}

// Whether FILE would lie directly in the directory DIR (when both are there to compare).
bool in_directory(const std::string& file, const std::string& dir) {
    namespace fs = std::filesystem;
    // With ec given, equivalent returns false on a failure instead of throwing, so directories
    // that cannot be compared count as different.
    std::error_code ec;
    const fs::path p(file);
    // A bare name such as list.csv has no parent path, and equivalent needs a directory to
    // compare, so the current one is used.
    const fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
    // Compares the directories themselves, not their spelling: DATA, ./DATA and a symbolic link to
    // it all match. A file in a subdirectory of DATA does not.
    return fs::equivalent(parent, dir, ec);
}


// The paths a command names: SRC, DATA, OUT and a listing's FILE as the command gives
// them.
std::vector<std::string> path_arguments(const std::vector<std::string>& args) {
    const std::string& cmd = args[0];
    const std::size_t n = args.size();
    // A build or dump with the wrong number of arguments yields no paths, so run_command answers
    // with the usage line rather than a complaint about a path.
    if ((cmd == "build" || cmd == "dump") && n == 3) return {args[1], args[2]};
    if ((cmd == "check" && n == 2) || (cmd == "counter" && n >= 2) || (cmd == "publish" && n == 3)) return {args[1]};
    // DATA is second from the end in both forms: args[1] of three, args[3] of five.
    if (cmd == "sync" && n >= 3) return {args[n - 2]};  // sync [--catalogue DIGEST] DATA CONNINFO
    if (cmd == "history" || cmd == "mailing") {
        const ListingArgs a = listing_args(args);
        if (!a.usable) return {};
        if (a.output.empty()) return {a.data};
        return {a.data, a.output};
    }
    return {};
}

// A path that cannot even be looked at (a name over 255 bytes, a loop of links, a
// directory on the way that may not be searched), or a directory that may not be read:
// said with its reason before a command meets it. One that does not exist is each
// command's to report (or to make).
bool path_usable(const std::string& path, std::ostream& err) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR means a file stands where the path needs a directory; like a missing path, it is
        // passed on for the command to deal with.
        if (errno == ENOENT || errno == ENOTDIR) return true;
    } else if (!S_ISDIR(st.st_mode) || ::access(path.c_str(), R_OK | X_OK) == 0) {
        return true;
    }
    // errno comes from whichever call failed: stat, or access for a directory without read or
    // search permission.
    err << "revscout-catalog: " << path << ": " << std::strerror(errno) << "\n";
    return false;
}

// Each branch checks its argument count before it reads args by index. The status of the command's
// function is passed on, apart from LISTED_WITH_FAULTS, and exceptions are left for catalog_main.
int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    const std::string& cmd = args[0];
    if (cmd == "help" || cmd == "--help" || cmd == "-h") {
        out << kUsage;
        return 0;
    }
    auto wrong = [&](const char* form) {
        err << "usage: revscout-catalog " << form << "\n(revscout-catalog help for more)\n";
        return 2;
    };
    if (cmd == "build") {
        if (args.size() != 3) return wrong("build SRC DATA");
        return build_catalogue(args[1], args[2], out, err, progress);
    }
    if (cmd == "dump") {
        if (args.size() != 3) return wrong("dump DATA OUT");
        return dump_catalogue(args[1], args[2], out, err);
    }
    if (cmd == "check") {
        if (args.size() != 2) return wrong("check DIR");
        return check_catalogue_dir(args[1], out, err);
    }
    if (cmd == "history" || cmd == "mailing") {
        const bool history = cmd == "history";
        const ListingArgs a = listing_args(args);
        if (!a.usable) {
            if (!a.problem.empty()) err << "revscout-catalog: " << a.problem << '\n';
            return wrong(history ? "history [--as-typed] [-o FILE] DATA" : "mailing [--as-typed] [-o FILE] DATA");
        }
        const TextCells text = a.as_typed ? TextCells::AsTyped : TextCells::Spreadsheet;
        // A callable, so that the same listing can go to standard output or to a stream that
        // write_private_listing hands it. It captures locals by reference and must not be kept
        // beyond this branch.
        auto listing = [&](std::ostream& to) { return (history ? history_csv : mailing_csv)(a.data, to, err, text); };
        if (a.output.empty()) {
            const int status = listing(out);
            // LISTED_WITH_FAULTS is not an exit status of the tool, so it becomes 1 here. With a
            // FILE, the callable returns it unchanged to write_private_listing.
            return status == LISTED_WITH_FAULTS ? 1 : status;
        }
        // Checked before anything is written, so that `-o DATA/MAILLIST.DAT` does not replace the
        // very file being listed.
        if (in_directory(a.output, a.data)) {
            err << "revscout-catalog: " << a.output << " is in " << a.data
                << ", beside the files it lists; write the listing elsewhere\n";
            return 2;
        }
        return write_private_listing(a.output, err, listing);
    }
    if (cmd == "counter") {
        // --identity counts only right after NAME and with an ID behind it: `counter DATA NAME
        // --identity` makes four arguments and gets the usage line.
        const bool with_id = args.size() == 5 && args[3] == "--identity";
        if (args.size() != 2 && args.size() != 3 && !with_id) return wrong("counter DATA [NAME [--identity ID]]");
        // A null pointer stands for an argument that was not given. The others point into args,
        // which outlives the call.
        return counter_command(args[1], args.size() >= 3 ? &args[2] : nullptr, out, err, with_id ? &args[4] : nullptr);
    }
    if (cmd == "sync") {
        const bool chosen = args.size() == 5 && args[1] == "--catalogue";
        if (args.size() != 3 && !chosen) return wrong("sync [--catalogue DIGEST] DATA CONNINFO");
        // Counting from the end finds DATA and CONNINFO with or without the option; an empty
        // string says that no catalogue was named.
        return sync_command(args[args.size() - 2], args.back(), out, err, progress, chosen ? args[2] : std::string());
    }
    if (cmd == "publish") {
        if (args.size() != 3) return wrong("publish SRC CONNINFO");
        return publish_command(args[1], args[2], out, err, progress);
    }
    err << "revscout-catalog: unknown command " << cmd << '\n' << kUsage;
    return 2;
}

}  // namespace

// argc must be at least 1, as args starts after the program name. The paths are checked before any
// command runs, and the first unusable one ends the run.
int catalog_main(int argc, char** argv, std::ostream& out, std::ostream& err, bool progress) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // path_arguments reads args[0], so an empty list goes straight to run_command, which prints
    // the usage text.
    if (!args.empty())
        for (const std::string& path : path_arguments(args))
            if (!path_usable(path, err)) return 2;
    // Every command reports its own failures; what one still meets unawares (a file
    // system error on a path made from the ones given) is a message too, never an abort.
    try {
        const int status = run_command(args, out, err, progress);
        // The flush comes while the status can still change: a command that ended with 0 but whose
        // output did not fit on a full disk returns 1.
        if (!out.flush()) {
            err << "revscout-catalog: cannot write the standard output\n";
            return 1;
        }
        return status;
    } catch (const std::filesystem::filesystem_error& e) {
        // This handler must stand before the one for std::exception, its base class, which would
        // otherwise take the error. An empty path1 is left out of the message.
        err << "revscout-catalog: " << (e.path1().empty() ? std::string() : e.path1().string() + ": ")
            << e.code().message() << "\n";
    } catch (const std::exception& e) {
        err << "revscout-catalog: " << e.what() << "\n";
    }
    return 1;
}

}  // namespace rs::tools

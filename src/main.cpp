// revscout: the program. Wires a keyboard and a display (the terminal, or the key-script
// driver with --keys) to the shell, and turns the ways the program can end into exit
// statuses: 0 ended by itself, 1 stopped (message on standard error), 2 bad option or
// script, 3 the key script ran out of keys, 130 ended at Ctrl+C, 128 + the signal for
// SIGINT, SIGTERM and SIGHUP.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "data/context.h"
#include "storage/dir_lock.h"
#include "runtime/key_script.h"
#include "runtime/terminal/ncurses_terminal.h"
#include "shell/data_place.h"
#include "shell/first_start.h"
#include "shell/shell.h"

namespace {

constexpr const char* kUsage =
    "Usage: revscout [--data DIR] [--keys FILE] [--now \"YYYY-MM-DD HH:MM\"] [--printer SINK]\n"
    "Runs the RevScout catalogue on a DATA directory: the one named with --data, else\n"
    "REVSCOUT_DATA, else DATA in the working directory, else DATA in REVSCOUT_HOME\n"
    "(~/.revscout when not set), which an installed RevScout builds from its sample\n"
    "catalogue the first time. A DATA that is there is never rebuilt.\n"
    "  --data DIR    run on the DATA directory DIR\n"
    "  --keys FILE   run without a terminal, reading the keys from FILE (- for standard\n"
    "                input); Snap and SnapAttr in the script write the screen to\n"
    "                standard output\n"
    "  --now TIME    take TIME as today's date and the time of day\n"
    "  --printer SINK  where reports print: dir:PATH (one file per report, default\n"
    "                  dir:PRINT beside DATA), lp or lp:QUEUE (CUPS), pdf:PATH (one\n"
    "                  PDF per report, with the cam card), lp-pdf or lp-pdf:QUEUE (that\n"
    "                  PDF through CUPS); REVSCOUT_PRINTER when not given. A report\n"
    "                  the printer does not take is saved in PRINT\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "Keys: F1 help, Esc back or leave, Ctrl+Enter (or Ctrl+J) accept the screen,\n"
    "Ctrl+R reject (leave the screen at once), Ctrl+C end RevScout (it asks first\n"
    "where answers would be lost).\n";

struct Options {
    std::optional<std::string> data;
    std::optional<std::string> keys;
    std::optional<std::string> now;
    std::optional<std::string> printer;
};

int usage_error(const std::string& why) {
    std::cerr << "revscout: " << why << "\n" << kUsage;
    return 2;
}

std::string env_text(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The user's home directory: HOME, else the password file's entry.
std::string user_home() {
    std::string home = env_text("HOME");
    if (!home.empty()) return home;
    const struct passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

bool is_dir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The whole of a key script: from the file, or standard input for "-". False with *why
// (the system's reason) when it cannot be read: a directory, a file it may not read.
bool read_script(const std::string& name, std::string* text, std::string* why) {
    const int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) *why = std::strerror(errno);
            if (fd != STDIN_FILENO) ::close(fd);
            return n == 0;
        }
        text->append(block, static_cast<std::size_t>(n));
    }
}

// Runs the program; a stop's message goes into `stopped`.
int run(rs::Keyboard& keyboard, rs::Display& display, const rs::Clock& clock, const rs::Printer& printer,
        const std::string& data, const std::string& help, rs::KeyScript* script, bool terminal,
        std::string& stopped) {
    rs::Runtime rt(keyboard, display, clock);
    rt.set_wait_on_stop(terminal);
    if (script) script->attach(rt.screen, std::cout);
    rs::Context ctx(rt, data);
    ctx.help_file = help;
    ctx.printing.printer = printer;
    try {
        rs::VANTO2(ctx);
        return 0;
    } catch (const rs::StopProgram& stop) {
        stopped = stop.what();
        return 1;
    } catch (const rs::KeysExhausted&) {
        return 3;  // the script wrote its last Snap when it ran out
    } catch (const rs::EndRequested& end) {
        return end.status;  // Ctrl+C answered with yes, or SIGINT, SIGTERM, SIGHUP
    }
}

int run_main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--version") {
            std::cout << "revscout " << REVSCOUT_VERSION << "\n";
            return 0;
        }
        const bool valued = a == "--data" || a == "--keys" || a == "--now" || a == "--printer";
        if (valued && i + 1 < argc) {
            (a == "--data" ? opt.data : a == "--keys" ? opt.keys : a == "--now" ? opt.now : opt.printer) = argv[++i];
            if (a == "--data" && opt.data->empty()) return usage_error("--data needs a directory");
            continue;
        }
        if (valued) return usage_error(a + " needs a value");
        return usage_error("unknown option '" + a + "'");
    }

    rs::SystemClock system_clock;
    std::optional<rs::FixedClock> fixed;
    if (opt.now) {
        fixed = rs::parse_now(*opt.now);
        if (!fixed) return usage_error("--now wants \"YYYY-MM-DD HH:MM\", not '" + *opt.now + "'");
    }
    const rs::Clock& clock = fixed ? static_cast<const rs::Clock&>(*fixed) : system_clock;

    // DATA: the option, the environment, the working directory's, the home's.
    rs::PlaceInputs where;
    where.data_option = opt.data;
    where.data_here = is_dir("DATA");
    where.data_env = env_text("REVSCOUT_DATA");
    where.home_env = env_text("REVSCOUT_HOME");
    where.user_home = user_home();
    const rs::DataChoice choice = rs::choose_data_dir(where);
    const std::string& data = choice.data;
    const std::string spool = rs::spool_dir_for(data);

    // The printer: the option, else REVSCOUT_PRINTER, else the PRINT directory. A job
    // the printer does not take is saved in PRINT beside DATA.
    rs::PrinterSink sink{rs::PrinterSink::Kind::Dir, spool};
    const char* env_printer = std::getenv("REVSCOUT_PRINTER");
    if (opt.printer || (env_printer && *env_printer)) {
        const std::string text = opt.printer ? *opt.printer : env_printer;
        std::string why;
        auto parsed = rs::PrinterSink::parse(text, &why);
        if (!parsed) return usage_error((opt.printer ? "--printer: " : "REVSCOUT_PRINTER: ") + why);
        sink = *parsed;
    }
    const rs::Printer printer(sink, spool);

    std::optional<rs::KeyScript> script;
    if (opt.keys) {
        std::string text, why;
        if (!read_script(*opt.keys, &text, &why))
            return usage_error("cannot read the key script '" + *opt.keys + "': " + why);
        rs::ScriptError err;
        script = rs::KeyScript::parse(text, &err);
        if (!script) {
            std::cerr << "revscout: key script " << *opt.keys << ", " << err.message << "\n";
            return 2;
        }
    }

    // An installed RevScout builds the home's DATA from its own catalogue when it is not
    // there yet. A DATA named on the command line or in the environment is never made:
    // a mistyped path or a disk not mounted is reported rather than run on afresh.
    const rs::InstalledFiles installed = rs::installed_files(rs::running_program(argv[0]));
    if (choice.home && !rs::build_missing_data(data, installed, std::cerr)) return 1;
    const std::string help = rs::help_file_for(data, installed.share_dir);

    // One RevScout per DATA directory: a second one would corrupt the counter and the
    // mailing list. A missing DATA is reported by the opening of the files.
    rs::DirLock lock;
    if (is_dir(data) && !lock.lock(data)) {
        std::cerr << "revscout: " << lock.message() << "\n";
        return 1;
    }

    int status;
    std::string stopped;
    if (script) {
        rs::NullDisplay display;
        status = run(*script, display, clock, printer, data, help, &*script, false, stopped);
    } else {
        try {
            rs::NcursesTerminal terminal;  // the terminal is restored before the message below
            status = run(terminal, terminal, clock, printer, data, help, nullptr, true, stopped);
        } catch (const rs::TerminalError& e) {
            std::cerr << "revscout: " << e.what() << "\n";
            return 1;
        }
    }
    if (!stopped.empty()) std::cerr << "revscout: " << stopped << "\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Every failure the program foresees has its message and status; anything else that
    // reaches here (a file system error on the way) is a message too, never an abort.
    try {
        const int status = run_main(argc, argv);
        // What went to standard output (the screens a key script snaps) must have got there.
        if (!std::cout.flush()) {
            std::cerr << "revscout: cannot write the standard output\n";
            return 1;
        }
        return status;
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "revscout: " << (e.path1().empty() ? std::string() : e.path1().string() + ": ")
                  << e.code().message() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "revscout: " << e.what() << "\n";
    }
    return 1;
}

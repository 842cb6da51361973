// Test support: a fresh program over a temporary DATA directory and a scripted
// keyboard, printing into a spool directory of its own. The fifteen keyed files are created empty and open; a test adds the few
// records it needs through the context's tables (ctx.MAK = {...}; ctx.ENGMAKE.add()).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/context.h"
#include "runtime/keyboard.h"
#include "support/scripted_keyboard.h"

namespace rs::testing {

// A directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "revscout-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A whole program context for one test: keys, display, a clock fixed at Tuesday
// 22 December 2026, 10:30 AM, and the DATA directory.
// A test whose scripted keys or probes are not all used by its end fails: a probe that
// never ran asserted nothing. A test that means to leave keys over says so with
// `p.keys_may_remain = true`.
class TestProgram {
public:
    explicit TestProgram(bool create_files = true) : ctx(rt, dir.path() + "/DATA") {
        std::filesystem::create_directories(ctx.data_dir);
        // Reports print into PRINT beside the test's DATA, never anywhere else.
        ctx.printing.printer = Printer({PrinterSink::Kind::Dir, spool_dir()}, spool_dir());
        if (!create_files) return;
        for (TableBase* t : ctx.tables()) {
            if (!t->create(ctx.data_dir)) ADD_FAILURE() << "cannot create " << t->name() << ": " << t->error_text();
        }
    }

    ~TestProgram() { keys.may_remain = keys.may_remain || keys_may_remain; }
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;

    bool keys_may_remain = false;

    // The directory the test's reports print into.
    std::string spool_dir() const { return dir.path() + "/PRINT"; }

    TempDir dir;
    ScriptedKeyboard keys;
    NullDisplay display;
    FixedClock clock{day_number({2026, 12, 22}), (10 * 3600 + 30 * 60) * 100};
    Runtime rt{keys, display, clock};
    Context ctx;
};

}  // namespace rs::testing

// Helpers for the catalogue tool's tests: a scratch directory with a copy of the fixture
// catalogue, edits planted into its files, and the tool run as from the command line.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/catalog_tool.h"

namespace rs::tools::testing {

namespace fs = std::filesystem;

inline fs::path fixture_dir() { return fs::path(REVSCOUT_SOURCE_DIR) / "tests/catalog/fixtures/catalog"; }

inline std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_text(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A fresh directory under the system's temporary directory, removed at the end.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (fs::temp_directory_path() / "revscout-catalog-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// Copies the fixture catalogue into dir/name and returns that path.
inline fs::path copy_fixture(const ScratchDir& dir, const std::string& name = "src") {
    fs::path to = dir / name;
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(fixture_dir())) fs::copy_file(e.path(), to / e.path().filename());
    return to;
}

// Replaces the only occurrence of `from` in a file; fails the test when there is not
// exactly one.
inline void plant(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = read_text(file);
    std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << " has no " << from;
    ASSERT_EQ(text.find(from, at + 1), std::string::npos) << file << " has " << from << " twice";
    text.replace(at, from.size(), to);
    write_text(file, text);
}

struct ToolRun {
    int status = -1;
    std::string out, err;
    std::vector<std::string> out_lines() const {
        std::vector<std::string> lines;
        std::istringstream s(out);
        for (std::string l; std::getline(s, l);) lines.push_back(l);
        return lines;
    }
};

// Runs revscout-catalog with these arguments (without the program name).
inline ToolRun run_tool(std::vector<std::string> args) {
    args.insert(args.begin(), "revscout-catalog");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    ToolRun r;
    r.status = catalog_main(static_cast<int>(args.size()), argv.data(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace rs::tools::testing

// Where a start finds DATA, its help file and PRINT; what an installed program finds
// beside itself; and the first start's build of a DATA that is not there yet.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/data_place.h"
#include "shell/first_start.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace rs {
namespace {

// One row of the table: the five inputs of choose_data_dir that decide the place, apart from the
// user's home, which is the same for all rows, and the result wanted.
struct ChoiceCase {
    const char* what;
    std::optional<std::string> option;
    bool here;
    const char* data_env;
    const char* home_env;
    const char* want;
    bool home;  // the home's DATA, which a first start may build
};

TEST(DataPlace, TheOptionTheEnvironmentTheWorkingDirectoryThenTheHome) {
    // The rows go down the order of precedence, and later rows take away the source that won
    // before. The first has all sources set and the option wins; the third drops the option, so
    // REVSCOUT_DATA beats a DATA that is also here; the fourth drops that too.
    const ChoiceCase cases[] = {
        {"option first", "/srv/north/DATA", true, "/env/DATA", "/h", "/srv/north/DATA", false},
        {"a relative option as given", "counter2/DATA", true, "", "", "counter2/DATA", false},
        {"REVSCOUT_DATA before the working directory", std::nullopt, true, "/env/DATA", "/h", "/env/DATA", false},
        {"DATA in the working directory", std::nullopt, true, "", "/h", "DATA", false},
        {"REVSCOUT_HOME", std::nullopt, false, "", "/shop/rs", "/shop/rs/DATA", true},
        {"the user's home", std::nullopt, false, "", "", "/home/clerk/.revscout/DATA", true},
    };
    for (const ChoiceCase& c : cases) {
        PlaceInputs in;
        in.data_option = c.option;
        in.data_here = c.here;
        in.data_env = c.data_env;
        in.home_env = c.home_env;
        // Set for every row, so it is also there in the rows where it has to lose; only the last
        // row gets down to it, and there .revscout/DATA is added to it.
        in.user_home = "/home/clerk";
        const DataChoice got = choose_data_dir(in);
        EXPECT_EQ(got.data, c.want) << c.what;
        // True only for the last two rows. A place named by the option or REVSCOUT_DATA, or found
        // in the working directory, is not one a first start may build.
        EXPECT_EQ(got.home, c.home) << c.what;
    }
}

TEST(DataPlace, PrintIsBesideData) {
    EXPECT_EQ(spool_dir_for("DATA"), "PRINT");  // the messages keep saying PRINT/...
    // The slash must be dropped before the parent is taken: the parent path of "DATA/" is "DATA"
    // itself, which would put PRINT inside DATA.
    EXPECT_EQ(spool_dir_for("DATA/"), "PRINT");
    EXPECT_EQ(spool_dir_for("/home/clerk/.revscout/DATA"), "/home/clerk/.revscout/PRINT");
    EXPECT_EQ(spool_dir_for("north/DATA"), "north/PRINT");
    EXPECT_EQ(spool_dir_for("/srv/DATA/"), "/srv/PRINT");
}

// Creates the directories above the file first, since ofstream does not. The stream is a
// temporary, closed at the end of its statement, so the text is on disk when the caller goes on.
void write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// The files are added from the last choice to the first and none is removed, so each new one must
// win over those already there.
TEST(DataPlace, HelpInDataThenBesideItThenTheInstalledOne) {
    testing::TempDir dir;
    const std::string data = dir.file("counter/DATA");
    const std::string share = dir.file("share");
    fs::create_directories(data);
    // None anywhere: the one beside DATA, which shows that no help is available.
    EXPECT_EQ(help_file_for(data, share), dir.file("counter/VANTO.HLP"));
    write(share + "/VANTO.HLP", "[MENU]\ninstalled\n");
    EXPECT_EQ(help_file_for(data, share), share + "/VANTO.HLP");
    EXPECT_EQ(help_file_for(data, ""), dir.file("counter/VANTO.HLP")) << "a program not installed";
    write(dir.file("counter/VANTO.HLP"), "[MENU]\nbeside\n");
    EXPECT_EQ(help_file_for(data, share), dir.file("counter/VANTO.HLP"));
    write(data + "/VANTO.HLP", "[MENU]\nin DATA\n");
    EXPECT_EQ(help_file_for(data, share), data + "/VANTO.HLP");
    // A DATA in the working directory finds the help file there, as it always did.
    EXPECT_EQ(help_file_for("DATA", ""), "VANTO.HLP");
}

// An installed tree: bin/revscout and bin/revscout-catalog, share/revscout with the
// help file and the catalogue's sources.
struct InstalledTree {
    // Must stay the first member: bin and share are initialised from it, in order of declaration.
    testing::TempDir dir;
    std::string bin = dir.file("usr/bin");
    std::string share = dir.file("usr/share/revscout");

    explicit InstalledTree(bool with_tool = true) {
        fs::create_directories(bin);
        // An empty file is enough: the program is never run here, only its path is given to
        // installed_files.
        write(bin + "/revscout", "");
        write(share + "/VANTO.HLP", "[MENU]\nhelp\n");
        // Takes the real catalogue sources, so the build in the first start tests works on the
        // same CSV files as an installation.
        for (const auto& e : fs::directory_iterator(fs::path(REVSCOUT_SOURCE_DIR) / "catalog"))
            if (e.path().extension() == ".csv") {
                fs::create_directories(share + "/catalog");
                fs::copy_file(e.path(), share + "/catalog/" + e.path().filename().string());
            }
        // The tool is a link to the built one. Its path must still be reported inside this tree,
        // so installed_files may not resolve the link.
        if (with_tool)
            fs::create_symlink(fs::path(REVSCOUT_BINARY_DIR) / "bin" / "revscout-catalog", bin + "/revscout-catalog");
    }
};

TEST(DataPlace, AnInstalledProgramFindsItsShareDirectoryAndTool) {
    InstalledTree tree;
    const InstalledFiles found = installed_files(tree.bin + "/revscout");
    EXPECT_EQ(found.share_dir, tree.share);
    EXPECT_EQ(found.catalogue, tree.share + "/catalog");
    EXPECT_EQ(found.tool, tree.bin + "/revscout-catalog");

    // A program in a build tree has nothing installed beside it.
    const InstalledFiles none = installed_files(std::string(REVSCOUT_BINARY_DIR) + "/bin/revscout");
    // Only these two are checked, not the tool: the build tree's own bin directory holds a
    // revscout-catalog as well.
    EXPECT_EQ(none.share_dir, "");
    EXPECT_EQ(none.catalogue, "");
}

// One relative path per line, in whatever order the directory gives them, so it suits a comparison
// with an empty listing. A missing directory throws, so an empty result also shows that the
// directory is still there.
std::string listing(const std::string& dir) {
    std::ostringstream out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) out << fs::relative(e.path(), dir).string() << "\n";
    return out.str();
}

TEST(FirstStart, AMissingDataIsBuiltFromTheInstalledCatalogueSayingSo) {
    InstalledTree tree;
    const InstalledFiles found = installed_files(tree.bin + "/revscout");
    const std::string data = tree.dir.file("home/clerk/.revscout/DATA");  // nothing of it there yet
    std::ostringstream said;
    EXPECT_TRUE(build_missing_data(data, found, said));
    EXPECT_NE(said.str().find("no DATA yet: building " + data + " from the catalogue in " + found.catalogue),
              std::string::npos)
        << said.str();
    // Two files of the result stand for the whole build.
    EXPECT_TRUE(fs::is_regular_file(data + "/ENGMAKE.DAT"));
    EXPECT_TRUE(fs::is_regular_file(data + "/REVSCOUT.SUM"));
}

TEST(FirstStart, WhateverIsThereIsLeftAsItIs) {
    InstalledTree tree;
    const InstalledFiles found = installed_files(tree.bin + "/revscout");
    const std::string empty = tree.dir.file("empty/DATA");
    fs::create_directories(empty);
    const std::string file = tree.dir.file("file/DATA");
    write(file, "not a directory");
    const std::string dangling = tree.dir.file("link/DATA");
    fs::create_directories(fs::path(dangling).parent_path());
    // fs::exists follows links and says false for this one, so a check by that alone would take
    // DATA as missing and build through the link, creating "nowhere".
    fs::create_symlink(tree.dir.file("nowhere"), dangling);
    for (const std::string& data : {empty, file, dangling}) {
        std::ostringstream said;
        // True covers both "built" and "nothing to do"; the empty output is what tells that no
        // build was started.
        EXPECT_TRUE(build_missing_data(data, found, said)) << data;
        EXPECT_EQ(said.str(), "") << data;
    }
    EXPECT_EQ(listing(empty), "");
    EXPECT_FALSE(fs::exists(tree.dir.file("nowhere")));
}

TEST(FirstStart, WithoutAnInstalledCatalogueNothingIsBuilt) {
    testing::TempDir dir;
    std::ostringstream said;
    // No catalogue to build from is not a failure either: the result is true and the directory
    // stays missing.
    EXPECT_TRUE(build_missing_data(dir.file("DATA"), InstalledFiles{}, said));
    EXPECT_EQ(said.str(), "");
    EXPECT_FALSE(fs::exists(dir.file("DATA")));
}

TEST(FirstStart, ABuildThatFailsSaysSoAndLeavesNoData) {
    InstalledTree tree;
    InstalledFiles found = installed_files(tree.bin + "/revscout");
    const std::string data = tree.dir.file("home/DATA");
    // A tool that reports a fault (its message goes out before this one), and one that
    // cannot be run at all.
    const std::pair<std::string, std::string> tools[] = {
        {"/bin/false", "building " + data + " failed (the catalogue tool's message is above)"},
        {tree.bin + "/no-such-tool", "building " + data + " failed: " + tree.bin + "/no-such-tool: No such file"},
    };
    for (const auto& [tool, message] : tools) {
        // Only the tool is changed; the catalogue found stays valid, so the failure can come from
        // nothing else.
        found.tool = tool;
        std::ostringstream said;
        EXPECT_FALSE(build_missing_data(data, found, said)) << tool;
        EXPECT_NE(said.str().find(message), std::string::npos) << said.str();
        // A half-built DATA left behind would count as present at the next start and never be
        // built. The second pass of this loop relies on it too, as it uses the same path.
        EXPECT_FALSE(fs::exists(data)) << tool;
    }
}

}  // namespace
}  // namespace rs

// The build log, REVSCOUT.BLD: each selection's build by its number, lines not of the
// log's form left out and counted, a log started only where there is none.
#include "data/build_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/counter_files.h"
#include "support/temp_data.h"

namespace rs {
namespace {

const std::string kA(64, 'a'), kB(64, 'b'), kC(64, 'c');

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BuildLog, EachSelectionHasTheBuildOfTheLastLineFromItsNumberOn) {
    testing::TempDir dir;
    std::vector<BuildLogEntry> log;
    std::size_t damaged = 9;
    std::string why;
    ASSERT_TRUE(read_build_log(dir.path(), log, damaged, why));  // none yet
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(damaged, 0u);

    write(dir.path() + "/" + BUILD_LOG_FILE, kA + " 1 2027-01-02T10:00:00Z\n" + kB + " 41 2027-01-09T18:30:05Z\n");
    ASSERT_TRUE(read_build_log(dir.path(), log, damaged, why));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].first_no, 41);
    EXPECT_EQ(log[1].since, "2027-01-09T18:30:05Z");
    EXPECT_EQ(build_log_line(log[1]), kB + " 41 2027-01-09T18:30:05Z\n");
    const std::pair<std::int64_t, std::string> cases[] = {{0, ""}, {1, kA}, {40, kA}, {41, kB}, {1000000, kB}};
    for (const auto& [no, build] : cases) EXPECT_EQ(build_of(log, no), build) << no;
}

TEST(BuildLog, LinesNotOfItsFormAreLeftOutAndCounted) {
    testing::TempDir dir;
    const std::string bad[] = {
        kA.substr(1) + " 1 2027-01-02T10:00:00Z",             // 63 digits
        std::string(64, 'A') + " 1 2027-01-02T10:00:00Z",     // capitals
        kA + " 0 2027-01-02T10:00:00Z",                       // no selection 0
        kA + " 01 2027-01-02T10:00:00Z",                      // not as written
        kA + " 1x 2027-01-02T10:00:00Z",
        kA + " 1 2027-01-02 10:00:00",
        kA + "  1 2027-01-02T10:00:00Z",                      // two blanks
        kA + " 1 2027-01-02T10:00:00Z extra",
        "",
    };
    std::string text = kC + " 7 2027-01-02T10:00:00Z\n";
    for (const std::string& b : bad) text += b + "\n";
    write(dir.path() + "/" + BUILD_LOG_FILE, text);
    std::vector<BuildLogEntry> log;
    std::size_t damaged = 0;
    std::string why;
    ASSERT_TRUE(read_build_log(dir.path(), log, damaged, why));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].digest, kC);
    EXPECT_EQ(damaged, std::size(bad));
}

TEST(BuildLog, AStartedLogNeverReplacesOneThere) {
    testing::TempDir dir;
    const std::string path = dir.path() + "/" + BUILD_LOG_FILE;
    BuildLogEntry e{kA, 12, "2027-01-02T10:00:00Z"};
    std::string why;
    ASSERT_TRUE(start_build_log(dir.path(), e, why)) << why;
    EXPECT_EQ(read(path), kA + " 12 2027-01-02T10:00:00Z\n");
    BuildLogEntry other{kB, 99, "2027-01-03T10:00:00Z"};
    EXPECT_TRUE(start_build_log(dir.path(), other, why)) << why;
    EXPECT_EQ(read(path), kA + " 12 2027-01-02T10:00:00Z\n");
    EXPECT_FALSE(std::ifstream(path + ".TMP").good());
}

}  // namespace
}  // namespace rs

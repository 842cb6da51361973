// `revscout-catalog counter DATA [NAME]`: a counter's name, given once, shown, kept by a
// build; names that cannot be one refused without writing anything.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include "catalog/catalog_test_util.h"

namespace fs = std::filesystem;

namespace rs::tools {
namespace {

using testing::copy_fixture;
using testing::read_text;
using testing::run_tool;
using testing::ScratchDir;
using testing::write_text;

TEST(CounterName, GivenOnceShownAndKeptByABuild) {
    ScratchDir dir;
    const fs::path src = copy_fixture(dir);
    const std::string data = (dir / "DATA").string();
    ASSERT_EQ(run_tool({"build", src.string(), data}).status, 0);

    auto unnamed = run_tool({"counter", data});
    EXPECT_EQ(unnamed.status, 1);
    EXPECT_NE(unnamed.err.find("has no counter name yet"), std::string::npos) << unnamed.err;

    auto named = run_tool({"counter", data, "North Street 2"});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(read_text(dir / "DATA/COUNTER.NAM"), "North Street 2\n");
    EXPECT_EQ(run_tool({"counter", data}).out, "North Street 2\n");
    EXPECT_EQ(run_tool({"counter", data, "North Street 2"}).status, 0);  // the same name again

    auto other = run_tool({"counter", data, "South"});
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("already counter North Street 2"), std::string::npos) << other.err;
    EXPECT_EQ(read_text(dir / "DATA/COUNTER.NAM"), "North Street 2\n");

    auto rebuilt = run_tool({"build", src.string(), data});
    EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
    EXPECT_NE(rebuilt.out.find("COUNTER.NAM"), std::string::npos) << rebuilt.out;
    EXPECT_EQ(run_tool({"counter", data}).out, "North Street 2\n");
}

TEST(CounterName, WhatCannotNameACounterIsRefused) {
    struct Case {
        std::string name, fault;
    };
    const Case cases[] = {
        {"", "it is empty"},
        {" north", "starts or ends with a blank"},
        {"north ", "starts or ends with a blank"},
        {"no\trth", "control character"},
        {"no\nrth", "control character"},
        {"no\xc2\x85rth", "control character"},  // U+0085, a C1 control
        {"no\xffrth", "not valid UTF-8"},
        {"no\xc0\xafrth", "not valid UTF-8"},  // an overlong "/"
        {std::string(41, 'n'), "longer than 40 characters"},
    };
    ScratchDir dir;
    fs::create_directories(dir / "DATA");
    for (const Case& c : cases) {
        auto r = run_tool({"counter", (dir / "DATA").string(), c.name});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_NE(r.err.find(c.fault), std::string::npos) << c.name << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / "DATA/COUNTER.NAM")) << c.name;
    }
    std::string forty;
    for (int i = 0; i < 40; ++i) forty += "\xc3\xa9";  // 40 characters, 80 bytes
    EXPECT_EQ(run_tool({"counter", (dir / "DATA").string(), forty}).status, 0);
}

TEST(CounterName, ADamagedNameFileIsSaidAndNotTaken) {
    ScratchDir dir;
    fs::create_directories(dir / "DATA");
    const std::string data = (dir / "DATA").string();
    for (const std::string text : {"north", "north\nsouth\n", "\n", " north\n"}) {
        write_text(dir / "DATA/COUNTER.NAM", text);
        auto shown = run_tool({"counter", data});
        EXPECT_EQ(shown.status, 1) << text;
        EXPECT_NE(shown.err.find("COUNTER.NAM"), std::string::npos) << shown.err;
        auto synced = run_tool({"sync", data, "host=/nonexistent dbname=chain"});
        EXPECT_EQ(synced.status, 1) << text;
        EXPECT_NE(synced.err.find("COUNTER.NAM"), std::string::npos) << synced.err;
        EXPECT_EQ(synced.err.find("connect"), std::string::npos) << synced.err;
    }
}

TEST(CounterName, NotSetWhileAProgramHoldsTheLock) {
    ScratchDir dir;
    fs::create_directories(dir / "DATA");
    const int fd = ::open((dir / "DATA/REVSCOUT.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // flock locks belong to the open file: a second open in this process is refused too.
    auto r = run_tool({"counter", (dir / "DATA").string(), "north"});
    ::close(fd);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Another RevScout is using"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "DATA/COUNTER.NAM"));
}

}  // namespace
}  // namespace rs::tools

// `revscout-catalog counter DATA [NAME]`: a counter's name, given once, shown, kept by a
// build; names that cannot be one refused without writing anything.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include "catalog/catalog_test_util.h"
#include "chain/catalog_counter.h"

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
    write_text(dir / "DATA/CAMFILE.DAT", "");  // a DATA, not just any directory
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

TEST(CounterName, OnlyADataDirectoryIsNamed) {
    ScratchDir dir;
    fs::create_directories(dir / "notes");
    auto r = run_tool({"counter", (dir / "notes").string(), "north"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "revscout-catalog: " + (dir / "notes").string() +
                         " is not a DATA directory (it holds neither REVSCOUT.SUM nor CAMFILE.DAT); the name is not set\n");
    EXPECT_FALSE(fs::exists(dir / "notes/COUNTER.NAM"));
}

TEST(CounterName, NotSetWhileAProgramHoldsTheLock) {
    ScratchDir dir;
    fs::create_directories(dir / "DATA");
    write_text(dir / "DATA/CAMFILE.DAT", "");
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

namespace rs::tools {
namespace {

TEST(CounterIdentity, NamingGivesARandomIdentityThatABuildKeepsAndACounterSetUpAgainTakesBack) {
    ScratchDir dir;
    const fs::path src = testing::copy_fixture(dir);
    const std::string a = (dir / "A").string(), b = (dir / "B").string();
    ASSERT_EQ(testing::run_tool({"build", src.string(), a}).status, 0);
    ASSERT_EQ(testing::run_tool({"build", src.string(), b}).status, 0);
    ASSERT_EQ(testing::run_tool({"counter", a, "north"}).status, 0);
    ASSERT_EQ(testing::run_tool({"counter", b, "north"}).status, 0);
    const std::string id_a = testing::read_text(dir / "A/COUNTER.ID"), id_b = testing::read_text(dir / "B/COUNTER.ID");
    ASSERT_EQ(id_a.size(), 33u);
    EXPECT_EQ(id_a.back(), '\n');
    EXPECT_EQ(counter_identity_fault(id_a.substr(0, 32)), "");
    EXPECT_NE(id_a, id_b);  // two DATAs named alike are two counters

    auto rebuilt = testing::run_tool({"build", src.string(), a});
    EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
    EXPECT_NE(rebuilt.out.find("COUNTER.ID"), std::string::npos) << rebuilt.out;
    EXPECT_EQ(testing::read_text(dir / "A/COUNTER.ID"), id_a);

    // Set up again under its identity from the database.
    const std::string c = (dir / "C").string();
    ASSERT_EQ(testing::run_tool({"build", src.string(), c}).status, 0);
    auto again = testing::run_tool({"counter", c, "north", "--identity", id_a.substr(0, 32)});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(testing::read_text(dir / "C/COUNTER.ID"), id_a);
    auto other = testing::run_tool({"counter", c, "north", "--identity", id_b.substr(0, 32)});
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("its identity is kept"), std::string::npos) << other.err;
    EXPECT_EQ(testing::read_text(dir / "C/COUNTER.ID"), id_a);
    for (const char* bad : {"xyz", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcde"}) {
        auto r = testing::run_tool({"counter", b, "west", "--identity", bad});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("cannot be a counter's identity"), std::string::npos) << r.err;
    }

    // A DATA named before identities were kept gets one at its first need, once.
    fs::remove(dir / "B/COUNTER.ID");
    std::string id, why;
    ASSERT_TRUE(ensure_counter_identity(b, id, why)) << why;
    EXPECT_EQ(testing::read_text(dir / "B/COUNTER.ID"), id + "\n");
    std::string again_id;
    ASSERT_TRUE(ensure_counter_identity(b, again_id, why)) << why;
    EXPECT_EQ(again_id, id);
    testing::write_text(dir / "B/COUNTER.ID", "not an identity\n");
    EXPECT_FALSE(ensure_counter_identity(b, id, why));
    EXPECT_NE(why.find("does not hold a counter's identity"), std::string::npos) << why;
}

}  // namespace
}  // namespace rs::tools

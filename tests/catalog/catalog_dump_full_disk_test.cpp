// `revscout-catalog dump` onto a disk that fills up: each CSV source is written beside
// its place and takes it only when whole, so a dump cut short leaves the file it was
// writing as it was (or absent), never cut at some line that a build or a check would
// take for the whole catalogue.
#include <cerrno>

#include "catalog_test_util.h"
#include "support/flush_watch.h"

namespace rs::tools::testing {
namespace {

using rs::testing::FlushCall;
using rs::testing::FlushWatch;

TEST(CatalogDump, AFullDiskLeavesEachSourceWholeOrAsItWas) {
    struct Case {
        const char* what;
        bool dumped_before;  // OUT holds an earlier dump
        bool at_flush;       // the disk is found full when the file is flushed, else at a write
    } cases[] = {
        {"over an earlier dump, full at a write", true, false},
        {"over an earlier dump, full at the flush", true, true},
        {"into an empty directory, full at a write", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const fs::path src = copy_fixture(dir);
        const fs::path data = dir / "DATA", out = dir / "OUT";
        ASSERT_EQ(run_tool({"build", src.string(), data.string()}).status, 0);
        fs::create_directories(out);
        std::string before;
        if (c.dumped_before) {
            ASSERT_EQ(run_tool({"dump", data.string(), out.string()}).status, 0);
            before = read_text(out / "CAMFILE.csv");
            // An older CAMFILE.csv, so that a new one written in part would show.
            before = before.substr(0, before.find('\n') + 1);
            write_text(out / "CAMFILE.csv", before);
        }
        const std::string tmp = (fs::canonical(out) / "CAMFILE.csv.tmp").string();
        ToolRun r;
        {
            FlushWatch full(
                FlushWatch::Judge([&](const FlushCall& call) {
                    return c.at_flush && call.op == "fsync" && call.path == tmp ? ENOSPC : 0;
                }),
                FlushWatch::Judge([&](const FlushCall& call) { return !c.at_flush && call.path == tmp ? ENOSPC : 0; }));
            r = run_tool({"dump", data.string(), out.string()});
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "revscout-catalog: cannot write " + (out / "CAMFILE.csv").string() +
                             ": No space left on device; it is left as it was\n");
        EXPECT_FALSE(fs::exists(out / "CAMFILE.csv.tmp"));
        if (c.dumped_before) EXPECT_EQ(read_text(out / "CAMFILE.csv"), before);
        else EXPECT_FALSE(fs::exists(out / "CAMFILE.csv"));
        // The files written before it are whole: as a dump with room gives them.
        const std::string engmake = read_text(out / "ENGMAKE.csv");
        ASSERT_EQ(run_tool({"dump", data.string(), (dir / "ROOM").string()}).status, 0);
        EXPECT_EQ(engmake, read_text(dir / "ROOM/ENGMAKE.csv"));
    }
}

}  // namespace
}  // namespace rs::tools::testing

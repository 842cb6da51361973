// `revscout-catalog build` swapping the new catalogue in: the old one, with the history
// and the mailing list the program wrote, is removed only once the swap is on disk, and
// a swap that cannot be flushed is not reported built.
#include <cerrno>
#include <cstring>

#include "catalog_test_util.h"
#include "support/flush_watch.h"

namespace rs::tools::testing {
namespace {

using rs::testing::FlushCall;
using rs::testing::FlushWatch;

const std::string HISTORY(2 * 155, 'H');

// DATA built, with a history saved in it; `stopped` leaves it as a build stopped between
// its two renames does, moved aside as DATA.old. Returns where the old catalogue is.
fs::path built_with_history(const ScratchDir& dir, const fs::path& src, bool stopped) {
    const fs::path data = dir / "DATA";
    EXPECT_EQ(run_tool({"build", src.string(), data.string()}).status, 0);
    write_text(data / "HISTORY.DAT", HISTORY);
    if (!stopped) return data;
    fs::rename(data, dir / "DATA.old");
    return dir / "DATA.old";
}

TEST(CatalogBuildFlush, TheOldCatalogueIsRemovedOnlyOnceTheSwapIsOnDisk) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "DATA.old left by a stopped build" : "DATA in place");
        ScratchDir dir;
        const fs::path src = copy_fixture(dir);
        const fs::path data = dir / "DATA";
        built_with_history(dir, src, stopped);
        const std::string parent = fs::canonical(dir.path()).string();
        // At each flush of the directory that holds DATA: is the history still on disk
        // under some name, in the new DATA and in the old catalogue?
        std::vector<std::pair<bool, bool>> at_flush;
        ToolRun r;
        {
            FlushWatch watch([&](const FlushCall& c) {
                if (c.op != "fsync" || c.path != parent) return 0;
                bool old_kept = false;
                for (const char* old : {"DATA.tmp", "DATA.old"})
                    old_kept |= read_text(dir / old / "HISTORY.DAT") == HISTORY;
                at_flush.emplace_back(read_text(data / "HISTORY.DAT") == HISTORY, old_kept);
                return 0;
            });
            r = run_tool({"build", src.string(), data.string()});
        }
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_FALSE(at_flush.empty()) << "the swap is never flushed";
        EXPECT_EQ(at_flush.front(), std::make_pair(true, true))
            << "when the swap is first flushed, the new DATA holds the history and the old one is still there";
        EXPECT_EQ(read_text(data / "HISTORY.DAT"), HISTORY);
        EXPECT_FALSE(fs::exists(dir / "DATA.tmp"));
        EXPECT_FALSE(fs::exists(dir / "DATA.old"));
    }
}

TEST(CatalogBuildFlush, ASwapThatCannotBeFlushedIsNotReportedBuilt) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "DATA.old left by a stopped build" : "DATA in place");
        ScratchDir dir;
        const fs::path src = copy_fixture(dir);
        const fs::path data = dir / "DATA";
        built_with_history(dir, src, stopped);
        const std::string parent = fs::canonical(dir.path()).string();
        ToolRun r;
        {
            FlushWatch watch([&](const FlushCall& c) { return c.op == "fsync" && c.path == parent ? EIO : 0; });
            r = run_tool({"build", src.string(), data.string()});
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        const fs::path old = dir / (stopped ? "DATA.old" : "DATA.tmp");
        EXPECT_EQ(r.err, "revscout-catalog: cannot flush " + dir.path().string() + ": " + std::strerror(EIO) +
                             "; the new catalogue is in " + data.string() +
                             " but may not last a power cut; the old one is kept in " + old.string() + "\n");
        EXPECT_EQ(read_text(data / "HISTORY.DAT"), HISTORY);
        EXPECT_EQ(read_text(old / "HISTORY.DAT"), HISTORY);
        // The next build starts from the new DATA and leaves no old one behind.
        ASSERT_EQ(run_tool({"build", src.string(), data.string()}).status, 0);
        EXPECT_EQ(read_text(data / "HISTORY.DAT"), HISTORY);
        EXPECT_FALSE(fs::exists(dir / "DATA.tmp"));
    }
}

}  // namespace
}  // namespace rs::tools::testing

// Key files rebuilt by the program hold exactly the bytes `revscout-catalog build` wrote:
// for every file of the sample catalogue, one key file deleted or all of them stale, a
// small file rebuilt in one go and the same rebuilt as a large one (in shares, on threads,
// with its progress reported).
#include <set>
#include <vector>

#include "catalog_test_util.h"
#include "data/file_catalogue.h"
#include "storage/keyed_file.h"

namespace rs::tools::testing {
namespace {

fs::path sample_dir() { return fs::path(REVSCOUT_SOURCE_DIR) / "catalog"; }

TEST(KeyRebuild, RebuiltKeyFilesAreTheBytesTheBuildWrote) {
    ScratchDir dir;
    const fs::path data = dir / "DATA";
    ToolRun r = run_tool({"build", sample_dir().string(), data.string()});
    ASSERT_EQ(r.status, 0) << r.err;

    for (const FileLayout& layout : file_layouts()) {
        const FileSpec spec = file_spec(layout);
        const std::size_t nkeys = spec.keys.size();
        auto key_file = [&](std::size_t k) { return data / (spec.name + ".K" + std::to_string(k + 1)); };
        std::vector<std::string> built;
        for (std::size_t k = 0; k < nkeys; ++k) built.push_back(read_text(key_file(k)));

        struct Damage {
            const char* what;
            std::size_t key;  // nkeys: every key (the dirty marker)
        };
        std::vector<Damage> damages;
        for (std::size_t k = 0; k < nkeys; ++k) damages.push_back({"one key file deleted", k});
        damages.push_back({"an interrupted write", nkeys});
        for (const Damage& d : damages) {
            for (bool large : {false, true}) {
                const std::string label = spec.name + ", " + d.what + " (key " + std::to_string(d.key + 1) + ")" +
                                          (large ? ", rebuilt as a large file" : "");
                if (d.key < nkeys)
                    fs::remove(key_file(d.key));
                else
                    write_text(data / (spec.name + ".DIRTY"), "x\n");
                // Only the damaged key file may be written again.
                std::vector<fs::file_time_type> before(nkeys);
                for (std::size_t k = 0; k < nkeys; ++k)
                    if (fs::exists(key_file(k))) {
                        fs::last_write_time(key_file(k), fs::file_time_type::clock::now() - std::chrono::hours(1));
                        before[k] = fs::last_write_time(key_file(k));
                    }

                KeyedFile f(spec);
                if (large) f.set_full_check_limit(0);
                ASSERT_FALSE(f.open(data.string())) << label;
                ASSERT_EQ(f.error_code(), ferr::RebuildKeys) << label;
                std::vector<int> shown;
                ASSERT_TRUE(f.rebuild_keys([&](int p) { shown.push_back(p); })) << label << ": " << f.error_text();
                for (std::size_t k = 0; k < nkeys; ++k) {
                    EXPECT_EQ(read_text(key_file(k)), built[k]) << label << ": key file " << k + 1;
                    if (d.key < nkeys && k != d.key) {
                        EXPECT_EQ(fs::last_write_time(key_file(k)), before[k]) << label << ": key " << k + 1 << " kept";
                    }
                }
                EXPECT_FALSE(fs::exists(data / (spec.name + ".DIRTY"))) << label;
                if (large && f.records() > 0) {
                    ASSERT_FALSE(shown.empty()) << label;
                    EXPECT_EQ(shown.front(), 0) << label;
                    EXPECT_EQ(shown.back(), 100) << label;
                    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << label;
                    EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), shown.size())
                        << label << ": each percentage once";
                } else {
                    EXPECT_TRUE(shown.empty()) << label << ": a small or empty file shows no progress";
                }
            }
        }
    }
}

}  // namespace
}  // namespace rs::tools::testing

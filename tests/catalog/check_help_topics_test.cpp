// `revscout-catalog check` and the help file: every topic a screen names must be in
// VANTO.HLP, whether the sources or a DATA directory (help file beside it) is checked.
#include "catalog_test_util.h"
#include "runtime/help_topics.h"

namespace rs::tools::testing {
namespace {

const fs::path kSampleHelp = fs::path(REVSCOUT_SOURCE_DIR) / "catalog" / "VANTO.HLP";

TEST(HelpTopicsCheck, TheSampleHelpFileHoldsEveryTopicTheScreensName) {
    ScratchDir dir;
    const fs::path src = copy_fixture(dir);
    fs::copy_file(kSampleHelp, src / "VANTO.HLP");
    ToolRun r = run_tool({"check", src.string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_GE(help::kNamedTopics.size(), 15u);
}

TEST(HelpTopicsCheck, AMissingOrEmptyTopicIsReportedForSourcesAndForData) {
    ScratchDir dir;
    const fs::path src = copy_fixture(dir);
    fs::copy_file(kSampleHelp, src / "VANTO.HLP");
    plant(src / "VANTO.HLP", "[MAKERS]\n", "[MAKERZ]\n");
    plant(src / "VANTO.HLP", "[REPORT MENU]\n", "");
    std::string text = read_text(src / "VANTO.HLP");
    write_text(src / "VANTO.HLP", text + "[UNUSED]\nnot named by any screen\n");
    // An empty topic: its name right before the next topic's.
    plant(src / "VANTO.HLP", "[REPEAT]\n", "[REPEAT]\n[REPEAT OLD]\n");
    const std::vector<std::string> expected = {
        "VANTO.HLP: help topic [MAKERS] is missing; a screen shows it on F1",
        "VANTO.HLP: help topic [REPEAT] has no text",
        "VANTO.HLP: help topic [REPORT MENU] is missing; a screen shows it on F1",
    };
    ToolRun r = run_tool({"check", src.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out_lines(), expected);

    // A DATA directory: the help file the program reads is the one beside it.
    fs::create_directories(dir / "run");
    ASSERT_EQ(run_tool({"build", fixture_dir().string(), (dir / "run" / "DATA").string()}).status, 0);
    EXPECT_EQ(run_tool({"check", (dir / "run" / "DATA").string()}).status, 0) << "no help file: nothing to check";
    fs::copy_file(src / "VANTO.HLP", dir / "run" / "VANTO.HLP");
    ToolRun d = run_tool({"check", (dir / "run" / "DATA").string() + "/"});
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.out_lines(), expected);
}

}  // namespace
}  // namespace rs::tools::testing

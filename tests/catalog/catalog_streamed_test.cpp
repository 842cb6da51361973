// `check DATA` reads CAMFILE.DAT a window at a time and lets each window go: whatever the
// window, it lists exactly the faults of the file held whole, in the same order, and
// ends with the line that says what it checked and found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_test_util.h"

namespace rs::tools::testing {
namespace {

std::vector<std::string> lines_of(const Catalogue& cat, std::vector<Fault> faults) {
    check_catalogue(cat, faults);
    std::vector<std::string> out;
    for (const Fault& f : faults) out.push_back(format_fault(f));
    return out;
}

TEST(StreamedCheck, EveryWindowListsTheFaultsOfTheWholeFileInItsOrder) {
    ScratchDir dir;
    const fs::path sample = fs::path(REVSCOUT_SOURCE_DIR) / "catalog";
    const fs::path data = dir / "DATA";
    ASSERT_EQ(run_tool({"build", sample.string(), data.string()}).status, 0);
    const FileInfo& fi = catalogue_files()[catalogue_index("CAMFILE")];
    const std::size_t size = fi.bytes();
    std::string bytes = read_text(data / "CAMFILE.DAT");
    const std::size_t cams = bytes.size() / size;
    ASSERT_GT(cams, 300u);
    auto field = [&](const char* name) { return fi.fields[static_cast<std::size_t>(fi.field_index(name))]; };
    // Models that are not in ENGMODL, early, in the middle and last.
    for (std::size_t r : {std::size_t{1}, cams / 2, cams - 1}) bytes[r * size + field("MODEL_NO").offset] = 99;
    // A part number again, far from the first one.
    bytes.replace(200 * size, size, bytes.substr(10 * size, size));
    // A lift that cannot be read (its digits are no digits).
    const FieldInfo lift = field("INT_LIFT");
    for (std::uint32_t b = 0; b < lift.size; ++b) bytes[150 * size + lift.offset + b] = static_cast<char>(0xAA);
    write_text(data / "CAMFILE.DAT", bytes);

    std::vector<Fault> held_faults;
    const Catalogue held = load_data(data.string(), held_faults);
    const std::vector<std::string> whole = lines_of(held, held_faults);
    auto has = [&](const std::string& part) {
        for (const std::string& l : whole)
            if (l.find(part) != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(has("CAMFILE.DAT:record 2: MODEL_NO: model 99 is not in ENGMODL")) << ::testing::PrintToString(whole);
    ASSERT_TRUE(has("CAMFILE.DAT:record 201: PART_NO: key")) << ::testing::PrintToString(whole);
    ASSERT_TRUE(has("CAMFILE.DAT:record 151: INT_LIFT:")) << ::testing::PrintToString(whole);
    ASSERT_TRUE(has("CAMFILE.DAT:record " + std::to_string(cams) + ": MODEL_NO:")) << ::testing::PrintToString(whole);

    for (std::size_t window : {std::size_t{1}, std::size_t{7}, std::size_t{300}, kStreamWindow, cams + 5}) {
        SCOPED_TRACE("windows of " + std::to_string(window) + " records");
        std::vector<Fault> faults;
        const Catalogue streamed = load_data_streamed(data.string(), faults, window);
        EXPECT_EQ(streamed.table("CAMFILE").size(), 0u) << "the records are held";
        EXPECT_EQ(streamed.table("CAMFILE").streamed, cams);
        EXPECT_EQ(lines_of(streamed, faults), whole);
    }

    // Cut short inside a record: the piece is no record, and is said once.
    write_text(data / "CAMFILE.DAT", bytes.substr(0, bytes.size() - 100));
    std::vector<Fault> cut_faults;
    const Catalogue cut = load_data(data.string(), cut_faults);
    const std::vector<std::string> cut_whole = lines_of(cut, cut_faults);
    ASSERT_FALSE(cut_whole.empty());
    EXPECT_NE(cut_whole.front().find("is not a whole number of"), std::string::npos) << cut_whole.front();
    for (std::size_t window : {std::size_t{7}, std::size_t{300}, kStreamWindow}) {
        SCOPED_TRACE("cut short, windows of " + std::to_string(window) + " records");
        std::vector<Fault> faults;
        const Catalogue streamed = load_data_streamed(data.string(), faults, window);
        EXPECT_EQ(streamed.table("CAMFILE").streamed, cams - 1);
        EXPECT_EQ(lines_of(streamed, faults), cut_whole);
    }
}

TEST(StreamedCheck, CheckEndsWithWhatItCheckedAndFound) {
    ScratchDir dir;
    const fs::path data = dir / "DATA";
    ASSERT_EQ(run_tool({"build", fixture_dir().string(), data.string()}).status, 0);
    std::vector<Fault> faults;
    const Catalogue cat = load_data(data.string(), faults);
    std::size_t files = 0, records = 0;
    for (const Table& t : cat.tables) {
        files += t.present ? 1 : 0;
        records += t.size();
    }
    ToolRun clean = run_tool({"check", data.string()});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_EQ(clean.out, "");
    EXPECT_EQ(clean.err, data.string() + ": " + std::to_string(files) + " files, " + std::to_string(records) +
                             " records, no faults\n");

    std::string cam = read_text(data / "CAMFILE.DAT");
    cam[433] = 99;  // the second cam's model
    write_text(data / "CAMFILE.DAT", cam);
    ToolRun r = run_tool({"check", data.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, data.string() + ": " + std::to_string(files) + " files, " + std::to_string(records) +
                         " records, 3 faults\n")
        << r.out;
}

}  // namespace
}  // namespace rs::tools::testing

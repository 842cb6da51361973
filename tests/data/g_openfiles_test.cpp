// Opening the data files: the messages on row 25 of the notice screen, the rebuild of
// stale keys, the empty notes file, and the stop for anything else.
#include "data/g_openfiles.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "data/context.h"
#include "data/history_file.h"
#include "data/history_record.h"
#include "data/manifest.h"
#include "data/procedures.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"

namespace rs {
namespace {

// A display that remembers row 25 each time the screen is shown.
class BottomLineRecorder : public Display {
public:
    void show(const Screen& s) override {
        std::string line = testing::row(s, 25);
        std::size_t a = line.find_first_not_of(' '), b = line.find_last_not_of(' ');
        std::string text = a == std::string::npos ? "" : line.substr(a, b - a + 1);
        if (lines.empty() || lines.back() != text) {
            lines.push_back(text);
            attrs.push_back(s.at(25, 40).attr);
        }
    }
    std::vector<std::string> lines;
    std::vector<int> attrs;  // of the middle of row 25 when each line was first shown
};

class OpenFiles : public ::testing::Test {
protected:
    OpenFiles() {
        // Files made by one program, opened by another; with a configuration and the
        // manifest, as the catalogue tool makes them.
        testing::TestProgram maker;
        for (TableBase* t : maker.ctx.tables()) t->close();
        std::vector<std::uint8_t> config(RecordTraits<ConfigGroup>::record_size);
        pack(sample_config(), config.data());
        std::ofstream(maker.ctx.data_path("CONFIG.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(config.data()), static_cast<std::streamsize>(config.size()));
        std::string error;
        EXPECT_TRUE(write_manifest(maker.ctx.data_dir, &error)) << error;
        std::filesystem::copy(maker.ctx.data_dir, dir.path() + "/DATA");
    }
    void remove(const std::string& name) { std::filesystem::remove(dir.path() + "/DATA/" + name); }
    // CAMFILE.DAT of `cams` cams ("HL-0" ...), its keys and the manifest of DATA
    // written again; the file's bytes.
    std::vector<std::uint8_t> many_cams(std::size_t cams) {
        const std::size_t size = RecordTraits<CamRecord>::record_size + RecordTraits<CamRecord>::memo_size;
        std::vector<std::uint8_t> data(cams * size);
        for (std::size_t i = 0; i < cams; ++i) {
            CamRecord cam;
            cam.PART_NO = "HL-" + std::to_string(i);
            cam.DURATION = static_cast<std::int16_t>(200 + i % 100);
            pack(cam, data.data() + i * size);
        }
        std::ofstream(dir.path() + "/DATA/CAMFILE.DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        EXPECT_FALSE(ctx.CAMFILE.open(ctx.data_dir));
        EXPECT_TRUE(ctx.CAMFILE.rebuild_keys()) << ctx.CAMFILE.error_text();
        ctx.CAMFILE.close();
        std::string error;
        EXPECT_TRUE(write_manifest(ctx.data_dir, &error)) << error;
        return data;
    }

    testing::TempDir dir;
    testing::ScriptedKeyboard keys;
    BottomLineRecorder display;
    FixedClock clock{1, 0};
    Runtime rt{keys, display, clock};
    Context ctx{rt, dir.path() + "/DATA"};
};

TEST_F(OpenFiles, ReportsEachFileInOrderAndLeavesABlankScreen) {
    G_OPENFILES(ctx);
    std::vector<std::string> expected;
    for (const char* n : {"ENGMAKE", "ENGMODL", "CIDRANGE", "USAGE", "DURATION", "PARAMETR", "CAMFILE", "OTHRPART",
                          "WARNINGS", "TIREDIAM", "MESSAGES", "VEHWEIGH", "MAILLIST", "TECHNOTE", "TOPIC"})
        expected.push_back(std::string("OPENING FILE: ") + n);
    EXPECT_EQ(display.lines, expected);
    for (TableBase* t : ctx.tables()) EXPECT_TRUE(t->is_open()) << t->name();
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(testing::row(rt.screen, r), std::string(80, ' ')) << "row " << r;
}

TEST_F(OpenFiles, RebuildsTheKeysOfAFileWhoseKeyFileIsMissing) {
    remove("CAMFILE.K1");
    G_OPENFILES(ctx);
    auto it = std::find(display.lines.begin(), display.lines.end(), "REBUILDING KEY FILES FOR CAMFILE");
    ASSERT_NE(it, display.lines.end());
    EXPECT_EQ(*(it - 1), "OPENING FILE: CAMFILE");
    EXPECT_EQ(*(it + 1), "OPENING FILE: OTHRPART");
    EXPECT_EQ(display.attrs[static_cast<std::size_t>(it - display.lines.begin())], 0x70) << "black on light grey";
    EXPECT_EQ(display.attrs.back(), 0x07) << "light grey on black again afterwards";
    EXPECT_TRUE(ctx.CAMFILE.is_open());
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/DATA/CAMFILE.K1"));
}

TEST_F(OpenFiles, StopsWhenTheKeysCannotBeRebuilt) {
    // Two makers with the same number: the unique key cannot be rebuilt, and a file
    // whose keys are missing is no file to go on with.
    std::string twice;
    for (int i = 0; i < 2; ++i) twice += std::string("\x07\x00", 2) + "Ford           ";
    {
        std::ofstream out(dir.path() + "/DATA/ENGMAKE.DAT", std::ios::binary | std::ios::trunc);
        out << twice;
    }
    remove("ENGMAKE.K1");
    remove("REVSCOUT.SUM");  // made by hand: nothing to compare the new ENGMAKE with
    // A key for the no-manifest line, which comes only after every file has opened: a
    // program that went on past ENGMAKE reads it and comes back to the failure below.
    keys.push(key::Enter);
    keys.may_remain = true;
    try {
        G_OPENFILES(ctx);
        ADD_FAILURE() << "the program went on with ENGMAKE unreadable";
    } catch (const StopProgram& stop) {
        EXPECT_EQ(std::string(stop.what()).rfind("Cannot Open ENGMAKE - Error: ", 0), 0u) << stop.what();
    }
    EXPECT_NE(std::find(display.lines.begin(), display.lines.end(), "REBUILDING KEY FILES FOR ENGMAKE"),
              display.lines.end());
}

TEST_F(OpenFiles, ALargeFileShowsHowFarItsRebuildHasGot) {
    ASSERT_TRUE(ctx.CAMFILE.open(ctx.data_dir)) << ctx.CAMFILE.error_text();
    for (const char* part : {"HL-1", "HL-2", "HL-3"}) {
        ctx.CAMFILE.clear();
        ctx.CAM.PART_NO = part;
        ASSERT_TRUE(ctx.CAMFILE.add()) << ctx.CAMFILE.error_text();
    }
    ctx.CAMFILE.close();
    std::string error;
    ASSERT_TRUE(write_manifest(ctx.data_dir, &error)) << error;  // as built with the three cams
    remove("CAMFILE.K2");
    ctx.CAMFILE.file().set_full_check_limit(0);  // CAMFILE counts as large
    G_OPENFILES(ctx);
    const std::string base = "REBUILDING KEY FILES FOR CAMFILE";
    auto first = std::find(display.lines.begin(), display.lines.end(), base + "   0 %");
    auto last = std::find(display.lines.begin(), display.lines.end(), base + " 100 %");
    EXPECT_EQ(ctx.CAMFILE.records(), 3u);
    ASSERT_NE(first, display.lines.end());
    ASSERT_NE(last, display.lines.end());
    EXPECT_LT(first, last);
    EXPECT_EQ(*(last + 1), "OPENING FILE: OTHRPART");
    for (auto it = first; it <= last; ++it) {
        EXPECT_EQ(it->substr(0, base.size()), base);
        EXPECT_EQ(display.attrs[static_cast<std::size_t>(it - display.lines.begin())], 0x70) << *it;
    }
    EXPECT_EQ(display.attrs.back(), 0x07);
    EXPECT_TRUE(ctx.CAMFILE.is_open());
}

TEST_F(OpenFiles, ALargeFileDamagedAnywhereStopsBeforeItsKeysAreRebuilt) {
    // 20,000 cams: 8.7 MB, 133 pages of the manifest, compared whole on threads before
    // the keys are rebuilt. A byte flipped in any page stops the program, naming it, and
    // no key file is made from the damaged file.
    const std::vector<std::uint8_t> data = many_cams(20000);
    const std::string dat = dir.path() + "/DATA/CAMFILE.DAT";

    for (std::size_t at : {std::size_t{10}, data.size() / 2, data.size() * 9 / 10, data.size() - 1}) {
        const std::size_t page = at / MANIFEST_PAGE + 1;
        SCOPED_TRACE("a byte flipped in page " + std::to_string(page));
        std::vector<std::uint8_t> damaged = data;
        damaged[at] ^= 0x01;
        std::ofstream(dat, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
        remove("CAMFILE.K2");
        display.lines.clear();
        Context fresh{rt, dir.path() + "/DATA"};
        fresh.CAMFILE.file().set_full_check_limit(0);  // as a catalogue of a million cams
        try {
            G_OPENFILES(fresh);
            ADD_FAILURE() << "the program went on with CAMFILE damaged";
        } catch (const StopProgram& stop) {
            EXPECT_EQ(std::string(stop.what()),
                      "Cannot Open CAMFILE - Error: File differs from the catalogue as built: CAMFILE.DAT, page " +
                          std::to_string(page) + " differs; restore it or rebuild DATA from the catalogue sources");
        }
        for (const std::string& line : display.lines) EXPECT_EQ(line.find("REBUILDING"), std::string::npos) << line;
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/DATA/CAMFILE.K2"));
    }
}

TEST_F(OpenFiles, ADamagedPageLineOfALargeFileStopsNamingTheManifestWhenThatPageIsFirstRead) {
    // The manifest's structure is sound, so DATA opens; the damaged line fails its own
    // check when its page is first read, and the program stops naming the manifest, not
    // CAMFILE.DAT, whose bytes are as built.
    const std::size_t record = RecordTraits<CamRecord>::record_size + RecordTraits<CamRecord>::memo_size;
    const std::size_t cams = 20000;
    many_cams(cams);
    const std::string sum = dir.path() + "/DATA/REVSCOUT.SUM";
    std::string manifest;
    {
        std::ifstream in(sum, std::ios::binary);
        manifest.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string file_line = "\nFILE CAMFILE.DAT " + std::to_string(cams * record) + " ";
    const std::size_t at = manifest.find(file_line);
    ASSERT_NE(at, std::string::npos);
    const std::size_t lines = std::stoul(manifest.substr(at + file_line.size()));
    const std::uint32_t page = 70;  // of 133
    const std::size_t line = lines + (page - 1) * 74;
    struct Damage {
        const char* what;
        std::size_t offset;  // into the page's line
        char to;
    };
    for (const Damage& d : {Damage{"another digest", 10, manifest[line + 10] == '0' ? '1' : '0'},
                            Damage{"an upper-case digit", 0, 'A'}, Damage{"not a digit", 63, 'g'},
                            Damage{"another check value", 67, manifest[line + 67] == '0' ? '1' : '0'},
                            Damage{"its line feed", 73, ' '}}) {
        SCOPED_TRACE(d.what);
        std::string damaged = manifest;
        damaged[line + d.offset] = d.to;
        std::ofstream(sum, std::ios::binary | std::ios::trunc) << damaged;
        Context fresh{rt, dir.path() + "/DATA"};
        fresh.CAMFILE.file().set_full_check_limit(0);  // as a catalogue of a million cams
        G_OPENFILES(fresh);
        const auto first_in_page = static_cast<std::uint32_t>((std::uint64_t{page - 1} * MANIFEST_PAGE) / record + 2);
        ASSERT_TRUE(fresh.CAMFILE.get_at(1)) << "a page before it reads";
        try {
            fresh.CAMFILE.get_at(first_in_page);
            ADD_FAILURE() << "the program read on past a page it could not check";
        } catch (const StopProgram& stop) {
            EXPECT_EQ(std::string(stop.what()),
                      "Cannot Read REVSCOUT.SUM - Error: REVSCOUT.SUM is damaged: rebuild DATA from the catalogue "
                      "sources");
        }
    }
}

TEST_F(OpenFiles, ADamagedPageLineOfAKeyFileStopsNamingTheManifest) {
    // ENGMAKE.K1 is sound but its line in the manifest is not: the line fails its own
    // check, so the program stops naming the manifest, without rebuilding the key file.
    const std::string sum = dir.path() + "/DATA/REVSCOUT.SUM";
    const std::string k1 = dir.path() + "/DATA/ENGMAKE.K1";
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::string manifest = read(sum);
    const std::string k1_bytes = read(k1);
    const std::size_t at = manifest.find("\nFILE ENGMAKE.K1 ");
    ASSERT_NE(at, std::string::npos);
    const std::size_t line = std::stoul(manifest.substr(manifest.find(' ', at + 17) + 1));
    manifest[line + 5] = manifest[line + 5] == 'f' ? 'e' : 'f';
    std::ofstream(sum, std::ios::binary | std::ios::trunc) << manifest;
    try {
        G_OPENFILES(ctx);
        ADD_FAILURE() << "the program went on with ENGMAKE.K1 unchecked";
    } catch (const StopProgram& stop) {
        EXPECT_EQ(std::string(stop.what()),
                  "Cannot Open REVSCOUT.SUM - Error: REVSCOUT.SUM is damaged: rebuild DATA from the catalogue sources");
    }
    EXPECT_EQ(std::count(display.lines.begin(), display.lines.end(), "REBUILDING KEY FILES FOR ENGMAKE"), 0);
    EXPECT_EQ(read(k1), k1_bytes) << "the key file rebuilt holds what it held";
}

TEST_F(OpenFiles, CreatesAnEmptyNotesFileWhenItIsMissing) {
    remove("TECHNOTE.DAT");
    G_OPENFILES(ctx);
    EXPECT_TRUE(ctx.TECHNOTE.is_open());
    EXPECT_EQ(ctx.TECHNOTE.records(), 0u);
}

// TECHNOTE.DAT with notes in it, as built: the manifest written again for it.
void build_notes(Context& ctx) {
    ASSERT_TRUE(ctx.TECHNOTE.open(ctx.data_dir)) << ctx.TECHNOTE.error_text();
    for (std::int32_t n = 1; n <= 2; ++n) {
        ctx.TEC = {};
        ctx.TEC.TOPIC_NO = 1;
        ctx.TEC.NOTE_NO = n;
        ctx.TEC.DESC = "Note " + std::to_string(n);
        ASSERT_TRUE(ctx.TECHNOTE.add()) << ctx.TECHNOTE.error_text();
    }
    ctx.TECHNOTE.close();
    std::string error;
    ASSERT_TRUE(write_manifest(ctx.data_dir, &error)) << error;
}

TEST_F(OpenFiles, ANotesFileCutToNothingIsDamagedLikeAnyOther) {
    build_notes(ctx);
    std::filesystem::resize_file(dir.path() + "/DATA/TECHNOTE.DAT", 0);
    try {
        G_OPENFILES(ctx);
        ADD_FAILURE() << "the notes were taken for a notes file made empty";
    } catch (const StopProgram& stop) {
        EXPECT_EQ(std::string(stop.what()),
                  "Cannot Open TECHNOTE - Error: File differs from the catalogue as built: TECHNOTE.DAT, 0 bytes "
                  "instead of 1596; restore it or rebuild DATA from the catalogue sources");
    }
}

TEST_F(OpenFiles, TheNotesFileMadeEmptyOpensAgainAtTheNextStart) {
    build_notes(ctx);
    remove("TECHNOTE.DAT");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Context fresh{rt, dir.path() + "/DATA"};
        G_OPENFILES(fresh);
        EXPECT_TRUE(fresh.TECHNOTE.is_open());
        EXPECT_EQ(fresh.TECHNOTE.records(), 0u);
    }
}

// A sample of bit flips all over the manifest of a DATA whose files are as built: each
// stops the program (every file here is small enough to be compared whole at open),
// and none names a data file.
TEST_F(OpenFiles, DamageToTheManifestNeverNamesADataFile) {
    build_notes(ctx);
    const std::string sum = dir.path() + "/DATA/REVSCOUT.SUM";
    std::string manifest;
    {
        std::ifstream in(sum, std::ios::binary);
        manifest.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int flips = 0;
    for (std::size_t at = 3; at < manifest.size(); at += 17, ++flips) {
        std::string damaged = manifest;
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << (at % 8)));
        std::ofstream(sum, std::ios::binary | std::ios::trunc) << damaged;
        Context fresh{rt, dir.path() + "/DATA"};
        try {
            G_OPENFILES(fresh);
            ADD_FAILURE() << "byte " << at << ": DATA opened";
        } catch (const StopProgram& stop) {
            const std::string what = stop.what();
            EXPECT_TRUE(what.starts_with("Cannot Open REVSCOUT.SUM - Error: ")) << "byte " << at << ": " << what;
            EXPECT_EQ(what.find(".DAT"), std::string::npos) << "byte " << at << ": " << what;
            EXPECT_EQ(what.find(".K"), std::string::npos) << "byte " << at << ": " << what;
        }
    }
    EXPECT_GT(flips, 100);
}

TEST_F(OpenFiles, StopsOnAnyOtherMissingFileWithTheNoticeBehind) {
    for (const char* name : {"TOPIC", "MAILLIST"}) {
        SCOPED_TRACE(name);
        remove(std::string(name) + ".DAT");
        Context fresh{rt, dir.path() + "/DATA"};
        rt.set_wait_on_stop(true);  // as in a terminal: the message waits for a key
        keys.probe([&] {
            EXPECT_EQ(testing::cells(rt.screen, 6, 21, 35), "Halvern Lobeshop Electronic Catalog")
                << "the notice stays behind the stop message";
            EXPECT_NE(testing::row(rt.screen, 12).find(std::string("Cannot Open ") + name), std::string::npos);
        });
        keys.push(key::Enter);
        try {
            G_OPENFILES(fresh);
            ADD_FAILURE() << "the program went on without " << name;
        } catch (const StopProgram& stop) {
            std::string message = stop.what();
            EXPECT_EQ(message.rfind(std::string("Cannot Open ") + name + " - Error: ", 0), 0u) << message;
            EXPECT_GT(message.size(), std::string("Cannot Open  - Error: ").size() + std::string(name).size())
                << "the error text follows";
        }
    }
}

// Something else where a file belongs (a directory, a pipe) is never replaced, by the
// program or by a rebuild of DATA: the stop names it and says to remove it first.
TEST_F(OpenFiles, SomethingElseInPlaceOfAFileStopsSayingToRemoveIt) {
    struct Case {
        const char* file;
        bool pipe;
        const char* stop;  // the start of the message
        const char* then;  // what the message says to do once it is removed
    };
    const Case cases[] = {
        {"CAMFILE.DAT", false, "Cannot Open CAMFILE - Error: ", "restore it or rebuild DATA"},
        {"TOPIC.DAT", true, "Cannot Open TOPIC - Error: ", "restore it or rebuild DATA"},
        {"MAILLIST.DAT", false, "Cannot Open MAILLIST - Error: ", "restore it or rebuild DATA"},
        {"CAMFILE.K1", false, "Cannot Open CAMFILE - Error: ", "rebuilt"},
        {"USAGE.K1", true, "Cannot Open USAGE - Error: ", "rebuilt"},
        {"CONFIG.DAT", false, "Cannot Open CONFIG.DAT - Error: ", "restore it or rebuild DATA"},
        {"CONFIG.DAT", true, "Cannot Open CONFIG.DAT - Error: ", "restore it or rebuild DATA"},
        {"REVSCOUT.SUM", false, "Cannot Open REVSCOUT.SUM - Error: ", "restore it or rebuild DATA"},
    };
    const std::string data = dir.path() + "/DATA/";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.pipe ? " as a pipe" : " as a directory"));
        const std::string path = data + c.file;
        const std::string keep = dir.path() + "/kept";
        std::filesystem::rename(path, keep);
        if (c.pipe) ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else std::filesystem::create_directory(path);
        Context fresh{rt, dir.path() + "/DATA"};
        try {
            G_OPENFILES(fresh);
            ADD_FAILURE() << "the program went on";
        } catch (const StopProgram& stop) {
            const std::string message = stop.what();
            EXPECT_EQ(message.rfind(c.stop, 0), 0u) << message;
            EXPECT_NE(message.find(c.file), std::string::npos) << message;
            EXPECT_NE(message.find("remove it"), std::string::npos) << message;
            EXPECT_NE(message.find(c.then), std::string::npos) << message;
        }
        for (TableBase* t : fresh.tables()) t->close();
        std::filesystem::remove(path);
        std::filesystem::rename(keep, path);
    }
}

// Started where there is no DATA at all (the wrong working directory): the stop at the
// first file says so, not only that the file is missing.
TEST_F(OpenFiles, NoDataDirectoryStopsSayingWhereToStart) {
    std::filesystem::rename(dir.path() + "/DATA", dir.path() + "/elsewhere");
    Context fresh{rt, dir.path() + "/DATA"};
    try {
        G_OPENFILES(fresh);
        ADD_FAILURE() << "the program went on without DATA";
    } catch (const StopProgram& stop) {
        const std::string message = stop.what();
        EXPECT_EQ(message.rfind("Cannot Open ENGMAKE - Error: File not found", 0), 0u) << message;
        EXPECT_NE(message.find("there is no directory " + dir.path() + "/DATA"), std::string::npos) << message;
        EXPECT_NE(message.find("start RevScout in the directory that holds DATA, or name it with --data"),
                  std::string::npos)
            << message;
    }
}

// A file where DATA should be: the stop says that, not that the manifest is unreadable.
TEST_F(OpenFiles, AFileInPlaceOfDataStopsSayingSo) {
    const std::string data = dir.path() + "/DATA";
    std::filesystem::rename(data, dir.path() + "/elsewhere");
    std::ofstream(data) << "not a directory\n";
    Context fresh{rt, data};
    try {
        G_OPENFILES(fresh);
        ADD_FAILURE() << "the program went on without DATA";
    } catch (const StopProgram& stop) {
        EXPECT_EQ(std::string(stop.what()), "Cannot Open " + data + " - Error: " + data +
                                                " is not a directory; move it out of the way and start RevScout in "
                                                "the directory that holds DATA");
    }
}

// A DATA whose name cannot even be looked at says so, not that the manifest is missing.
TEST_F(OpenFiles, ADataNameTooLongStopsSayingSo) {
    const std::string data = dir.path() + "/" + std::string(300, 'd');
    Context fresh{rt, data};
    try {
        G_OPENFILES(fresh);
        ADD_FAILURE() << "the program went on without DATA";
    } catch (const StopProgram& stop) {
        EXPECT_EQ(std::string(stop.what()),
                  "Cannot Open " + data + " - Error: " + data + " cannot be reached: File name too long");
    }
}

// A configuration of another length than built stops saying how long it is and should be;
// one changed in place, which page differs.
TEST_F(OpenFiles, AConfigurationThatDiffersStopsSayingHow) {
    const std::string path = dir.path() + "/DATA/CONFIG.DAT";
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string size = std::to_string(bytes.size());
    const std::string longer = std::to_string(bytes.size() + 1);
    std::string changed = bytes;
    changed[10] = static_cast<char>(changed[10] ^ 0x01);
    const std::pair<std::string, std::string> cases[] = {
        {bytes + "x", "CONFIG.DAT, " + longer + " bytes instead of " + size + "; restore it or rebuild DATA"},
        {changed, "CONFIG.DAT, page 1 differs; restore it or rebuild DATA"},
    };
    for (const auto& [content, says] : cases) {
        SCOPED_TRACE(says);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        Context fresh{rt, dir.path() + "/DATA"};
        try {
            G_OPENFILES(fresh);
            ADD_FAILURE() << "the program went on";
        } catch (const StopProgram& stop) {
            const std::string message = stop.what();
            EXPECT_EQ(message.rfind("Cannot Open CONFIG.DAT - Error: ", 0), 0u) << message;
            EXPECT_NE(message.find(says), std::string::npos) << message;
        }
    }
}

// A run killed while it appended to the history: the next start keeps every whole
// record and cuts the part of the one never reported saved.
TEST_F(OpenFiles, AHistoryRecordCutShortIsCutOffAtTheNextStart) {
    const std::string path = dir.path() + "/DATA/HISTORY.DAT";
    const std::string whole(2 * HISTORY_RECORD_SIZE, 'h');
    std::ofstream(path, std::ios::binary) << whole << std::string(109, 't');
    G_OPENFILES(ctx);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), whole);
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// The history against its check values at start-up: one that fails is said on the
// bottom line (a key goes on) and the files open as always; one that passes says nothing.
TEST_F(OpenFiles, AHistoryThatFailsItsCheckIsSaidOnTheNoticeScreen) {
    const std::string path = dir.path() + "/DATA/HISTORY.DAT";
    std::vector<std::uint8_t> rec(HISTORY_RECORD_SIZE, ' ');
    for (std::int32_t n = 1; n <= 3; ++n) {
        put_long(rec.data(), n);
        std::string why;
        ASSERT_TRUE(append_history(ctx.data_dir, rec.data(), &why)) << why;
    }
    G_OPENFILES(ctx);
    EXPECT_EQ(display.lines.size(), 15u) << "nothing said of a sound history";
    for (TableBase* t : ctx.tables()) t->close();

    std::filesystem::resize_file(path, 2 * HISTORY_RECORD_SIZE);  // cut at a record boundary
    display.lines.clear();
    keys.push(key::Enter);
    G_OPENFILES(ctx);
    EXPECT_NE(std::find(display.lines.begin(), display.lines.end(),
                        "HISTORY.DAT FAILS ITS CHECK: 1 RECORDS LOST FROM ITS END - PRESS A KEY"),
              display.lines.end());
    EXPECT_EQ(keys.remaining(), 0u);
    for (TableBase* t : ctx.tables()) EXPECT_TRUE(t->is_open()) << t->name();
}

// A mailing list that fails its check values stops the program, naming the file and
// what to do; a list of a DATA written before the values were kept gets them.
TEST_F(OpenFiles, AMailingListThatFailsItsCheckStopsSayingHowToRecover) {
    const std::string dat = dir.path() + "/DATA/MAILLIST.DAT", chk = dir.path() + "/DATA/MAILLIST.CHK";
    G_OPENFILES(ctx);
    for (const char* last : {"Adams", "Baker"}) {
        ctx.MAI = MaiRecord{};
        ctx.MAI.LAST_NAME = last;
        ctx.MAI.MAIL_KEY = last;
        ASSERT_TRUE(ctx.MAILLIST.add()) << ctx.MAILLIST.error_text();
    }
    for (TableBase* t : ctx.tables()) t->close();
    const std::uintmax_t record = RecordTraits<MaiRecord>::record_size;
    ASSERT_EQ(std::filesystem::file_size(chk), 16 + 2 * 8u);

    // Written before the values were kept: made at the start, nothing said.
    std::filesystem::remove(chk);
    G_OPENFILES(ctx);
    EXPECT_EQ(std::filesystem::file_size(chk), 16 + 2 * 8u);
    for (TableBase* t : ctx.tables()) t->close();

    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string says;
    } cases[] = {
        {"cut at a record boundary", [&] { std::filesystem::resize_file(dat, record); },
         "MAILLIST.DAT holds 1 records and MAILLIST.CHK 2 check values: records have been lost from its end"},
        {"a changed byte", [&] {
             std::fstream f(dat, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(record + 2));
             f.put('x');
         }, "MAILLIST.DAT record 2 differs from the one written (its check value in MAILLIST.CHK)"},
    };
    std::ifstream in(dat, std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(dat, std::ios::binary | std::ios::trunc) << whole;
        c.damage();
        Context fresh{rt, dir.path() + "/DATA"};
        try {
            G_OPENFILES(fresh);
            ADD_FAILURE() << "the program went on";
        } catch (const StopProgram& stop) {
            const std::string message = stop.what();
            EXPECT_EQ(message.rfind("Cannot Open MAILLIST - Error: File is damaged: " + c.says, 0), 0u) << message;
            EXPECT_NE(message.find("restore MAILLIST.DAT and MAILLIST.CHK from a copy, or write them again from the "
                                   "chain's PostgreSQL database"),
                      std::string::npos)
                << message;
        }
    }
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// A mailing list cut mid-record says how to keep its whole records; a check file cut
// short is named as such, with the way to have it made again.
TEST_F(OpenFiles, AMailingListOrItsCheckValuesCutShortSayWhatToDo) {
    const std::string dat = dir.path() + "/DATA/MAILLIST.DAT", chk = dir.path() + "/DATA/MAILLIST.CHK";
    G_OPENFILES(ctx);
    for (const char* last : {"Adams", "Baker"}) {
        ctx.MAI = MaiRecord{};
        ctx.MAI.LAST_NAME = last;
        ctx.MAI.MAIL_KEY = last;
        ASSERT_TRUE(ctx.MAILLIST.add()) << ctx.MAILLIST.error_text();
    }
    for (TableBase* t : ctx.tables()) t->close();
    const std::uintmax_t record = RecordTraits<MaiRecord>::record_size;
    const std::string remake = "MAILLIST.CHK to have it made again from the records as they stand";
    const std::string restore =
        "; restore MAILLIST.DAT and MAILLIST.CHK from a copy, or write them again from the chain's PostgreSQL database";
    struct Case {
        const char* what;
        std::string file;
        std::uintmax_t size;
        std::string says;
    } cases[] = {
        {"the list cut mid-record", dat, record + 57,
         "Data file size is not a whole number of records: MAILLIST.DAT ends in 57 bytes of a record: cut it to " +
             std::to_string(record) + " bytes to keep its 1 whole records (MAILLIST.CHK then tells whether any were "
                                      "lost)" + restore},
        {"the check values cut mid-value", chk, 16 + 8 + 3,
         "File is damaged: MAILLIST.DAT holds 2 records and MAILLIST.CHK 1 check values: MAILLIST.CHK has been cut "
         "short (remove " + remake + ")" + restore},
        {"the check values cut at a value", chk, 16 + 8,
         "File is damaged: MAILLIST.DAT holds 2 records and MAILLIST.CHK 1 check values: MAILLIST.CHK has been cut "
         "short, or records were added without their values (remove " + remake + ")" + restore},
    };
    auto read_file = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    const std::string whole_dat = read_file(dat), whole_chk = read_file(chk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(dat, std::ios::binary | std::ios::trunc) << whole_dat;
        std::ofstream(chk, std::ios::binary | std::ios::trunc) << whole_chk;
        std::filesystem::resize_file(c.file, c.size);
        Context fresh{rt, dir.path() + "/DATA"};
        try {
            G_OPENFILES(fresh);
            ADD_FAILURE() << "the program went on";
        } catch (const StopProgram& stop) {
            EXPECT_EQ(std::string(stop.what()), "Cannot Open MAILLIST - Error: " + c.says);
        }
    }
}

}  // namespace
}  // namespace rs

// `revscout-catalog build` and `dump`: the bytes of the data files, the round trip
// through the sources, the counter's files kept over a rebuild, and the exit statuses.
#include <sys/stat.h>

#include <map>

#include "catalog_test_util.h"
#include "data/file_catalogue.h"
#include "storage/dir_lock.h"
#include "storage/keyed_file.h"

namespace rs::tools::testing {
namespace {

// Reads a directory into a map from file name to whole contents. Comparing two such maps with ==
// compares the set of names as well as the bytes, so a file added, lost or altered makes them
// differ.
std::map<std::string, std::string> files_of(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = read_text(e.path());
    return out;
}

// Gives a number as four bytes, low byte first, the form the tests expect in RECNUM.DAT and at the
// head of a history record: 41 becomes 29 00 00 00 in hex. The shift is done on the unsigned value
// so that a negative number gives its two's complement bytes.
std::string long_bytes(std::int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

TEST(CatalogBuild, WritesEveryFileWithItsExactBytes) {
    ScratchDir dir;
    const fs::path data = dir / "DATA";
    ToolRun r = run_tool({"build", fixture_dir().string(), data.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "DATA.tmp"));

    // Two makers at 17 bytes each. The files have no header, so the size is the record count times
    // the record length.
    EXPECT_EQ(fs::file_size(data / "ENGMAKE.DAT"), 2u * 17);
    // A cam is 307 bytes of fields followed by a memo of three 42-byte lines, which makes 126;
    // three cams come to 1299 bytes.
    EXPECT_EQ(fs::file_size(data / "CAMFILE.DAT"), 3u * (307 + 126));
    EXPECT_EQ(fs::file_size(data / "MAILLIST.DAT"), 0u);
    EXPECT_EQ(fs::file_size(data / "HISTORY.DAT"), 0u);
    EXPECT_EQ(read_text(data / "RECNUM.DAT"), long_bytes(0));

    // CONFIG.DAT: "03", 10, 24.00 and 32.00 packed, 3.08, 9.5, 1800, blanks, 1, 1, 0.
    std::string cfg = read_text(data / "CONFIG.DAT");
    // The pieces checked below add up to this: 10 bytes of code, integer and two packed numbers,
    // two 8-byte doubles, a 2-byte integer, 63 blanks and 3 single bytes.
    ASSERT_EQ(cfg.size(), 94u);
    // The length is given because the literal holds a zero byte, at which a plain C string would
    // end. A packed number is one decimal digit per half byte, then a sign half byte: 02 40 0C
    // reads 02400 with sign C, which is 24.00 at two decimals.
    EXPECT_EQ(cfg.substr(0, 10), std::string("03\x0A\x00\x02\x40\x0C\x03\x20\x0C", 10));
    double gear = 0;
    // The double starts at offset 10, where a double need not be aligned, so its bytes are copied
    // out instead of read through a cast pointer.
    std::memcpy(&gear, cfg.data() + 10, 8);
    EXPECT_EQ(gear, 3.08);
    // 1800 is 0x0708, stored low byte first.
    EXPECT_EQ(cfg.substr(26, 2), std::string("\x08\x07", 2));
    EXPECT_EQ(cfg.substr(28, 63), std::string(63, ' '));
    EXPECT_EQ(cfg.substr(91), std::string("\x01\x01\x00", 3));

    // The first cam: its memo lines in code page 437 (the degree sign is 0xF8).
    std::string cam = read_text(data / "CAMFILE.DAT");
    // The text is 38 characters in code page 437, padded with four blanks to the 42 of a memo
    // line. Two UTF-8 bytes for the degree sign would push the text one place along and fail here.
    EXPECT_EQ(cam.substr(307, 42), "Torque cam for towing, 268\xF8 advertised    ");
    EXPECT_EQ(cam.substr(307 + 42, 42), "Smooth idle with a \"stock\" converter      ");
    // This memo has two lines, so the third is blank filled, not left out; the record length
    // depends on it.
    EXPECT_EQ(cam.substr(307 + 84, 42), std::string(42, ' '));
}

// Looks a model up through its second key. The buffer serves both ways: the number wanted is
// packed into it, get() finds the record by that key, and unpack() takes the whole record back out
// of the same buffer.
TEST(CatalogBuild, KeyFilesFindRecords) {
    ScratchDir dir;
    ASSERT_EQ(run_tool({"build", fixture_dir().string(), (dir / "DATA").string()}).status, 0);
    KeyedFile models(file_spec<ModRecord>());
    ASSERT_TRUE(models.open((dir / "DATA").string())) << models.error_text();
    ModRecord mod;
    mod.MODEL_NO = 21;
    pack(mod, models.buffer());
    ASSERT_TRUE(models.get(key::MOD_KEY2));
    unpack(models.buffer(), mod);
    EXPECT_EQ(mod.MODEL_NAME, "Cologne V6");
    EXPECT_EQ(mod.DISPLACEMENTS[0], 2792);
    EXPECT_EQ(mod.ROCKER_RATIO, 1.5);
}

// Goes DATA1 to SRC2 to DATA2 to SRC3, then compares the two data directories and the two dumps.
// The dump must therefore lose nothing that a build needs, and must itself pass the check.
TEST(CatalogBuild, BuildDumpBuildGivesTheSameBytes) {
    ScratchDir dir;
    ASSERT_EQ(run_tool({"build", fixture_dir().string(), (dir / "DATA1").string()}).status, 0);
    ToolRun d = run_tool({"dump", (dir / "DATA1").string(), (dir / "SRC2").string()});
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(run_tool({"check", (dir / "SRC2").string()}).status, 0);
    ASSERT_EQ(run_tool({"build", (dir / "SRC2").string(), (dir / "DATA2").string()}).status, 0);
    auto first = files_of(dir / "DATA1");
    auto second = files_of(dir / "DATA2");
    // The loop below walks the first map alone; equal sizes are what rule out an extra file in the
    // second.
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        if (name == "REVSCOUT.BLD") continue;  // the build log holds when each build was made
        EXPECT_TRUE(second.count(name) && second[name] == bytes) << name;
    }
    // The same build, from the same selection number: the log's lines but their times.
    auto build_and_first = [](const std::string& log) { return log.substr(0, log.rfind(' ')); };
    // Asserted before the lookups, since [] on a missing name would insert an empty text and two
    // missing logs would compare equal.
    ASSERT_TRUE(first.count("REVSCOUT.BLD") && second.count("REVSCOUT.BLD"));
    EXPECT_EQ(build_and_first(first["REVSCOUT.BLD"]), build_and_first(second["REVSCOUT.BLD"]));

    // The dump of the rebuilt data is the same text again, and reads as a source should.
    ASSERT_EQ(run_tool({"dump", (dir / "DATA2").string(), (dir / "SRC3").string()}).status, 0);
    // A second dump that differs would mean the text form is not stable, even where both build the
    // same data.
    EXPECT_EQ(files_of(dir / "SRC2"), files_of(dir / "SRC3"));
    auto src = files_of(dir / "SRC2");
    // An empty mailing list and a counter at zero are not dumped. MailingListAndCounterFromSources
    // shows both written once they hold something.
    EXPECT_FALSE(src.count("MAILLIST.csv"));
    EXPECT_FALSE(src.count("RECNUM.csv"));
    EXPECT_EQ(src["TIREDIAM.csv"], "TIRE_SIZE,DIAMETER,TIRE_TYPE\nF78-14,26.50,E\nP215/65R15,26.00,M\nG78-15,28.00,E\n");
    // The single byte 0xF8 in the data comes back as the UTF-8 pair C2 B0, and quotes inside the
    // memo are doubled as CSV needs.
    EXPECT_NE(src["CAMFILE.csv"].find(",0,\"Torque cam for towing, 268\xC2\xB0 advertised\n"
                                      "Smooth idle with a \"\"stock\"\" converter\"\n"),
              std::string::npos);
    // An empty line in the middle of a memo must survive, unlike the blank lines that merely pad
    // its end.
    EXPECT_NE(src["TECHNOTE.csv"].find("\"Weight, gears and converter decide.\n\nAsk at the counter.\"\n"),
              std::string::npos);
    // The 63 blanks of CONFIG.DAT come back as an empty field, the two commas after 1800.
    EXPECT_NE(src["CONFIG.csv"].find("\n03,10,24.00,32.00,3.08,9.5,1800,,1,1,0\n"), std::string::npos);
}

// Sources may start the mailing list and the counter when DATA does not exist yet;
// RebuildKeepsTheCounterFiles covers the case where it does.
TEST(CatalogBuild, MailingListAndCounterFromSources) {
    ScratchDir dir;
    fs::path src = copy_fixture(dir);
    write_text(src / "RECNUM.csv", "LAST_NO\n41\n");
    write_text(src / "MAILLIST.csv",
               "LAST_NAME,FIRST_NAME,INITIAL,ADDRESS,ADDRESS2,CITY,STATE,ZIP,MAIL_KEY\n"
               "M\xC3\xBCller,Ann,B,1 Main St,,Springfield,IL,62701,MULLANN\n");
    ASSERT_EQ(run_tool({"build", src.string(), (dir / "DATA").string()}).status, 0);
    EXPECT_EQ(read_text(dir / "DATA" / "RECNUM.DAT"), long_bytes(41));
    // One customer makes one 124-byte record; the accented letter takes one byte in it and two in
    // the source.
    EXPECT_EQ(fs::file_size(dir / "DATA" / "MAILLIST.DAT"), 124u);

    ASSERT_EQ(run_tool({"dump", (dir / "DATA").string(), (dir / "OUT").string()}).status, 0);
    EXPECT_EQ(read_text(dir / "OUT" / "RECNUM.csv"), "LAST_NO\n41\n");
    // The dump must match the source byte for byte, with the accented letter turned back to UTF-8
    // and the empty ADDRESS2 still empty.
    EXPECT_EQ(read_text(dir / "OUT" / "MAILLIST.csv"), read_text(src / "MAILLIST.csv"));
}

TEST(CatalogBuild, RebuildKeepsTheCounterFiles) {
    ScratchDir dir;
    fs::path src = copy_fixture(dir);
    const fs::path data = dir / "DATA";
    ASSERT_EQ(run_tool({"build", src.string(), data.string()}).status, 0);

    // What the program writes at the counter: a customer, the counter, the history.
    {
        // The inner block ends this object's life before the rebuild replaces the files under it;
        // a fresh one is opened on the result further down.
        KeyedFile mail(file_spec<MaiRecord>());
        ASSERT_TRUE(mail.open(data.string())) << mail.error_text();
        MaiRecord m;
        m.LAST_NAME = "Smith";
        m.MAIL_KEY = "SMITHJO";
        pack(m, mail.buffer());
        ASSERT_TRUE(mail.add()) << mail.error_text();
    }
    write_text(data / "RECNUM.DAT", long_bytes(7));
    // One history record is 155 bytes. Its contents do not matter here, only that they are carried
    // over unchanged.
    const std::string history(155, 'H');
    write_text(data / "HISTORY.DAT", history);

    // A MAILLIST.csv and RECNUM.csv in the sources do not replace them either.
    plant(src / "ENGMAKE.csv", "2,Ford\n", "2,Ford\n3,Chrysler\n");
    // If this source were taken, the counter would fall from 7 back to 0 and selection numbers
    // would repeat.
    write_text(src / "RECNUM.csv", "LAST_NO\n0\n");
    ToolRun r = run_tool({"build", src.string(), data.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("kept MAILLIST.DAT RECNUM.DAT HISTORY.DAT"), std::string::npos) << r.out;

    // The third maker, 51 bytes instead of 34, proves the catalogue really was rebuilt and that
    // the kept files are not just an untouched DATA.
    EXPECT_EQ(fs::file_size(data / "ENGMAKE.DAT"), 3u * 17);
    EXPECT_EQ(read_text(data / "RECNUM.DAT"), long_bytes(7));
    EXPECT_EQ(read_text(data / "HISTORY.DAT"), history);
    KeyedFile mail(file_spec<MaiRecord>());
    ASSERT_TRUE(mail.open(data.string())) << mail.error_text();
    EXPECT_EQ(mail.records(), 1u);
    MaiRecord m;
    m.MAIL_KEY = "SMITHJO";
    pack(m, mail.buffer());
    // Finding the customer by key shows that the key file still matches the kept data file.
    ASSERT_TRUE(mail.get(key::MAI_KEY1));
    unpack(mail.buffer(), m);
    EXPECT_EQ(m.LAST_NAME, "Smith");
    EXPECT_FALSE(fs::exists(dir / "DATA.tmp"));
}

// A DATA that lost its counter but kept its history: the rebuilt counter continues after
// the highest number saved, so that no selection number comes round a second time.
TEST(CatalogBuild, RebuiltCounterContinuesAfterTheHistory) {
    ScratchDir dir;
    fs::path src = copy_fixture(dir);
    const fs::path data = dir / "DATA";
    ASSERT_EQ(run_tool({"build", src.string(), data.string()}).status, 0);
    std::string history;
    // Each record is a 4-byte number and 151 blanks, 155 in all. The highest, 12, stands in the
    // middle, so taking the first or the last record would give a wrong counter.
    for (std::int32_t n : {11, 12, 10}) history += long_bytes(n) + std::string(151, ' ');
    write_text(data / "HISTORY.DAT", history + "\x0D");  // and a partial record
    // With the counter present the build would keep it and never look at the history.
    fs::remove(data / "RECNUM.DAT");

    const struct {
        const char* source;  // RECNUM.csv, none when empty
        std::int32_t counter;
    } cases[] = {{"", 12}, {"LAST_NO\n3\n", 12}, {"LAST_NO\n40\n", 40}};
    // The counter is the larger of the source's number and the history's highest: 3 gives way to
    // 12, and 40 wins over it. The case without a source must come first, because RECNUM.csv stays
    // in place once written.
    for (const auto& c : cases) {
        if (*c.source) write_text(src / "RECNUM.csv", c.source);
        ToolRun r = run_tool({"build", src.string(), data.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_text(data / "RECNUM.DAT"), long_bytes(c.counter)) << c.source;
        // The odd byte after the third record is ignored in the count but kept in the file.
        EXPECT_EQ(read_text(data / "HISTORY.DAT"), history + "\x0D");
        // Takes away the counter just built, which the next round would otherwise keep in place of
        // working out its own.
        fs::remove(data / "RECNUM.DAT");
    }
}

TEST(CatalogBuild, FaultySourcesLeaveDataAsItWas) {
    ScratchDir dir;
    fs::path src = copy_fixture(dir);
    const fs::path data = dir / "DATA";
    ASSERT_EQ(run_tool({"build", src.string(), data.string()}).status, 0);
    auto before = files_of(data);

    plant(src / "ENGMODL.csv", "1,Small Block V8", "9,Small Block V8");
    ToolRun r = run_tool({"build", src.string(), data.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ENGMODL.csv:2:1: MFR_NO: maker 9 is not in ENGMAKE\n"), std::string::npos) << r.err;
    // Compares names and bytes, so neither a half-written file nor an extra one may be left in
    // DATA.
    EXPECT_EQ(files_of(data), before);
    EXPECT_FALSE(fs::exists(dir / "DATA.tmp"));
}

TEST(CatalogBuild, RefusesDataInUseByTheProgram) {
    ScratchDir dir;
    fs::path src = copy_fixture(dir);
    const fs::path data = dir / "DATA";
    ASSERT_EQ(run_tool({"build", src.string(), data.string()}).status, 0);
    DirLock running;
    ASSERT_TRUE(running.lock(data.string())) << running.message();
    // Taken after the lock, so whatever locking leaves in DATA is in both snapshots.
    auto before = files_of(data);

    // A change that a build would show; without it, a build that went ahead could leave the same
    // bytes and pass unseen.
    plant(src / "ENGMAKE.csv", "2,Ford\n", "2,Ford\n3,Chrysler\n");
    ToolRun r = run_tool({"build", src.string(), data.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Another RevScout is using"), std::string::npos) << r.err;
    EXPECT_EQ(files_of(data), before);

    running.unlock();
    // The same command now succeeds, so the lock was the reason for the refusal.
    EXPECT_EQ(run_tool({"build", src.string(), data.string()}).status, 0);
    EXPECT_EQ(fs::file_size(data / "ENGMAKE.DAT"), 3u * 17);
}

TEST(CatalogBuild, LeftoversOfAnInterruptedBuild) {
    ScratchDir dir;
    fs::path src = copy_fixture(dir);
    const fs::path data = dir / "DATA";
    ASSERT_EQ(run_tool({"build", src.string(), data.string()}).status, 0);
    // A number the sources would not give, to tell whether the counter came from the old
    // catalogue.
    write_text(data / "RECNUM.DAT", long_bytes(99));

    // Stopped half-way: a partial DATA.tmp, the old catalogue moved aside as DATA.old.
    fs::create_directory(dir / "DATA.tmp");
    write_text(dir / "DATA.tmp" / "ENGMAKE.DAT", "partial");
    fs::rename(data, dir / "DATA.old");
    ASSERT_EQ(run_tool({"build", src.string(), data.string()}).status, 0);
    // DATA itself was missing, so 99 can only have come out of DATA.old.
    EXPECT_EQ(read_text(data / "RECNUM.DAT"), long_bytes(99));
    // Full size, not the 7 bytes of the partial file: the leftover DATA.tmp is not reused.
    EXPECT_EQ(fs::file_size(data / "ENGMAKE.DAT"), 2u * 17);
    EXPECT_FALSE(fs::exists(dir / "DATA.tmp"));
    EXPECT_FALSE(fs::exists(dir / "DATA.old"));
}

// A DATA whose parent directories are missing is built, the parents made, as dump makes
// its own; sources with a fault make no directory at all.
TEST(CatalogBuild, MakesAMissingParentDirectory) {
    ScratchDir dir;
    fs::path src = copy_fixture(dir);
    const fs::path data = dir / "counters" / "north" / "DATA";
    ToolRun r = run_tool({"build", src.string(), data.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::file_size(data / "ENGMAKE.DAT"), 2u * 17);

    plant(src / "ENGMODL.csv", "1,Small Block V8", "9,Small Block V8");
    r = run_tool({"build", src.string(), (dir / "south" / "DATA").string()});
    EXPECT_EQ(r.status, 1);
    // The sources are checked before the first directory is made, so a failed build leaves no
    // trace.
    EXPECT_FALSE(fs::exists(dir / "south")) << "made for sources that do not build";
}

// Status 2 is for a wrong command line or a directory that cannot serve; faults in the sources and
// a DATA in use give 1, as the tests above show.
TEST(CatalogTool, ExitStatuses) {
    ScratchDir dir;
    fs::create_directory(dir / "empty");
    fs::create_directory(dir / "home");  // not a DATA directory: a build must not replace it
    write_text(dir / "home" / "letter.txt", "keep me");
    const std::string fixture = fixture_dir().string();
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"build", fixture}, 2},
        {{"build", (dir / "nowhere").string(), (dir / "DATA").string()}, 2},
        {{"build", fixture, (dir / "home" / "letter.txt" / "DATA").string()}, 2},  // a parent that is a file
        {{"build", fixture, fixture}, 2},
        {{"build", fixture, (dir / "home").string()}, 2},
        {{"dump", (dir / "nowhere").string(), (dir / "OUT").string()}, 2},
        {{"check"}, 2},
        {{"check", (dir / "nowhere").string()}, 2},
        {{"check", (dir / "empty").string()}, 2},
        {{"check", fixture}, 0},
        {{"help"}, 0},
        {{"--help"}, 0},
    };
    // The arguments are joined into the failure message because the cases share one assertion.
    for (const Case& c : cases) {
        ToolRun r = run_tool(c.args);
        std::string what;
        for (const auto& a : c.args) what += a + " ";
        EXPECT_EQ(r.status, c.status) << what << r.err;
    }
    EXPECT_NE(run_tool({"help"}).out.find("usage: revscout-catalog"), std::string::npos);
    // These guard against a refusal that comes too late: the two builds aimed at an existing
    // directory that is not DATA must leave its files alone.
    EXPECT_EQ(read_text(dir / "home" / "letter.txt"), "keep me");
    EXPECT_TRUE(fs::exists(fixture_dir() / "ENGMAKE.csv"));
}

// scripts/make-data with the real tool: builds when needed, and only then.
TEST(MakeData, RebuildsOnlyWhenASourceIsNewer) {
    const fs::path tool = fs::path(REVSCOUT_BINARY_DIR) / "bin" / "revscout-catalog";
    ASSERT_TRUE(fs::exists(tool)) << "no " << tool << ": the test binary's build should have made it";
    ScratchDir dir;
    fs::path src = copy_fixture(dir);
    const fs::path data = dir / "work" / "DATA";
    // The log is opened with >, which empties it on each run, so it holds the output of the latest
    // run alone.
    const std::string cmd = std::string(REVSCOUT_SOURCE_DIR) + "/scripts/make-data " + src.string() + " " +
                            data.string() + " " + tool.string() + " > " + (dir / "log").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read_text(dir / "log");
    EXPECT_EQ(fs::file_size(data / "ENGMAKE.DAT"), 2u * 17);
    // Written after the build, this must not itself set off a rebuild, and must survive the one
    // that follows.
    write_text(data / "RECNUM.DAT", long_bytes(5));

    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(read_text(dir / "log"), "") << "nothing changed, nothing built";

    plant(src / "ENGMAKE.csv", "2,Ford\n", "2,Ford\n3,Chrysler\n");
    // Make sure the source is newer than the stamp even on a coarse clock.
    fs::last_write_time(src / "ENGMAKE.csv", fs::file_time_type::clock::now() + std::chrono::seconds(2));
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read_text(dir / "log");
    EXPECT_NE(read_text(dir / "log"), "");
    EXPECT_EQ(fs::file_size(data / "ENGMAKE.DAT"), 3u * 17);
    EXPECT_EQ(read_text(data / "RECNUM.DAT"), long_bytes(5));

    // A faulty source fails the script and keeps the data.
    plant(src / "ENGMAKE.csv", "3,Chrysler", "3x,Chrysler");
    // Set further ahead than the first change, so the script again sees a source newer than its
    // last build.
    fs::last_write_time(src / "ENGMAKE.csv", fs::file_time_type::clock::now() + std::chrono::seconds(4));
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_NE(read_text(dir / "log").find("ENGMAKE.csv:4:1: MFR_NO"), std::string::npos) << read_text(dir / "log");
    EXPECT_EQ(fs::file_size(data / "ENGMAKE.DAT"), 3u * 17);
}

}  // namespace
}  // namespace rs::tools::testing

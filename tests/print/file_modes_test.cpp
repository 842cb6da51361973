// The modes of the files made for customers' data: a keyed file of personal records
// (data, key and marker files), a plain file made private, and print jobs with the
// directories made for them. Private by default, shared with the group on request,
// never more open than the umask; a file already there, or replaced, keeps its mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "storage/keyed_fixture.h"
#include "runtime/clock.h"
#include "storage/file_modes.h"
#include "storage/keyed_file.h"
#include "storage/plain_file.h"
#include "print/printer.h"

namespace rs {
namespace {

using testing::TempDir;

unsigned mode_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 07777;  // no such file: matches no mode
    return st.st_mode & 07777;
}

// A umask and REVSCOUT_SHARE_GROUP for one case, put back afterwards.
class Setting {
public:
    Setting(mode_t mask, const char* share) : old_mask_(::umask(mask)) {
        if (const char* v = std::getenv("REVSCOUT_SHARE_GROUP")) old_share_ = v;
        if (share) ::setenv("REVSCOUT_SHARE_GROUP", share, 1);
        else ::unsetenv("REVSCOUT_SHARE_GROUP");
    }
    ~Setting() {
        ::umask(old_mask_);
        if (old_share_) ::setenv("REVSCOUT_SHARE_GROUP", old_share_->c_str(), 1);
        else ::unsetenv("REVSCOUT_SHARE_GROUP");
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    mode_t old_mask_;
    std::optional<std::string> old_share_;
};

struct ModeCase {
    const char* name;
    mode_t umask;
    const char* share;  // REVSCOUT_SHARE_GROUP, null when unset
    unsigned file, dir;  // the modes expected
};

const ModeCase kCases[] = {
    {"private under umask 022", 022, nullptr, 0600, 0700},
    {"private when the setting is not 1", 022, "yes", 0600, 0700},
    {"shared with the group", 022, "1", 0640, 0750},
    {"shared, but the umask takes the group's bits", 077, "1", 0600, 0700},
    {"private, and the umask takes the owner's write bit", 0277, nullptr, 0400, 0500},
};

TEST(FileModes, APersonalKeyedFileIsMadePrivateAndAReplacedKeyFileKeepsItsMode) {
    for (const ModeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Setting setting(c.umask, c.share);
        FileSpec spec = testing::tiny_spec();
        spec.personal = true;
        KeyedFile f(spec);
        unsigned marker = 0;
        f.set_write_hook([&](WriteStep step) {
            if (step == WriteStep::MarkDirty || step == WriteStep::DataWritten) marker = mode_of(dir.file("TINY.DIRTY"));
        });
        ASSERT_TRUE(f.create(dir.path())) << f.error_text();
        EXPECT_EQ(mode_of(dir.file("TINY.DAT")), c.file);
        EXPECT_EQ(mode_of(dir.file("TINY.K1")), c.file);
        EXPECT_EQ(mode_of(dir.file("TINY.K2")), c.file);
        if (c.umask & 0200) continue;  // a file without its owner's write bit takes no records
        testing::put_row(f.buffer(), {1, "Smithson", 7, ""});
        ASSERT_TRUE(f.add()) << f.error_text();
        EXPECT_EQ(marker, c.file);  // the marker holds a record's bytes too
        EXPECT_EQ(mode_of(dir.file("TINY.K1")), c.file);
        // A key file its owner has opened to others keeps that mode when it is replaced.
        ASSERT_EQ(::chmod(dir.file("TINY.K1").c_str(), 0604), 0);
        testing::put_row(f.buffer(), {2, "Jones", 8, ""});
        ASSERT_TRUE(f.add()) << f.error_text();
        EXPECT_EQ(mode_of(dir.file("TINY.K1")), 0604u);
        EXPECT_EQ(mode_of(dir.file("TINY.K2")), c.file);
        EXPECT_EQ(mode_of(dir.file("TINY.DAT")), c.file);
    }
}

TEST(FileModes, OtherKeyedFilesAreReadableByAllAsBefore) {
    TempDir dir;
    Setting setting(022, nullptr);
    KeyedFile f(testing::tiny_spec());
    ASSERT_TRUE(f.create(dir.path())) << f.error_text();
    for (const char* name : {"TINY.DAT", "TINY.K1", "TINY.K2"}) EXPECT_EQ(mode_of(dir.file(name)), 0644u) << name;
}

TEST(FileModes, APlainFileMadePrivate) {
    for (const ModeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Setting setting(c.umask, c.share);
        PlainFile history(dir.file("HISTORY.DAT"), 155);
        ASSERT_TRUE(history.create(personal_modes().file)) << history.error_text();
        EXPECT_EQ(mode_of(dir.file("HISTORY.DAT")), c.file);
        PlainFile counter(dir.file("RECNUM.DAT"), 4);
        ASSERT_TRUE(counter.create()) << counter.error_text();
        EXPECT_EQ(mode_of(dir.file("RECNUM.DAT")), 0644u & ~static_cast<unsigned>(c.umask));
    }
}

TEST(FileModes, PrintJobsAndTheDirectoriesMadeForThemArePrivate) {
    const std::int32_t day = day_number({2026, 12, 22});
    for (const ModeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.umask & 0200) continue;  // a directory its owner cannot write takes no job
        TempDir dir;
        Setting setting(c.umask, c.share);
        const std::string spool = dir.file("PRINT"), jobs = spool + "/2026";
        std::string why;
        for (const char* ext : {".txt", ".pdf"}) {
            const auto job = write_job_file(jobs, "a customer's report", day, 0, ext, &why);
            ASSERT_TRUE(job) << why;
            EXPECT_EQ(mode_of(*job), c.file) << ext;
        }
        EXPECT_EQ(mode_of(spool), c.dir);
        EXPECT_EQ(mode_of(jobs), c.dir);
    }
    // A directory already there keeps its mode; the jobs in it are private all the same.
    TempDir dir;
    Setting setting(022, nullptr);
    const std::string open_dir = dir.file("shared");
    ASSERT_EQ(::mkdir(open_dir.c_str(), 0755), 0);
    std::string why;
    const auto job = write_job_file(open_dir, "report", day, 0, ".txt", &why);
    ASSERT_TRUE(job) << why;
    EXPECT_EQ(mode_of(open_dir), 0755u);
    EXPECT_EQ(mode_of(*job), 0600u);
}

}  // namespace
}  // namespace rs

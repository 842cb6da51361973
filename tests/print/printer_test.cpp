// Printers: the sink names, job files that sort and never overwrite, lp run without a
// shell (a stand-in lp on the PATH records what it got), the fall-back to the spool
// directory with its pop-up, and the PDF of a job.
#include "print/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/screen_rows.h"
#include "support/temp_dir.h"
#include "support/scripted_keyboard.h"
#include "print/print_job.h"
#include "runtime/runtime.h"
#include "support/flush_watch.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using rs::testing::TempDir;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void spit(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    if (!fs::is_directory(dir)) return names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// PATH set for one test, put back afterwards.
class PathFor {
public:
    explicit PathFor(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathFor() { ::setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

// A stand-in lp in `dir`: writes its arguments and its standard input beside itself,
// and ends with `status` after writing `message` to standard error.
void fake_lp(const std::string& dir, int status, const std::string& message = "") {
    const std::string script = "#!/bin/sh\n"
                               "printf '%s\\n' \"$@\" > '" + dir + "/lp.args'\n"
                               "/bin/cat > '" + dir + "/lp.job'\n"
                               "echo 'request id is fake-1 (1 file(s))'\n" +
                               (message.empty() ? "" : "echo '" + message + "' >&2\n") +
                               "exit " + std::to_string(status) + "\n";
    spit(dir + "/lp", script);
    ::chmod((dir + "/lp").c_str(), 0755);
}

TEST(PrinterSink, NamesParseAndBadOnesAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        bool ok;
        PrinterSink::Kind kind;
        const char* target;
        const char* why;  // part of the reason
    };
    const Case cases[] = {
        {"dir:PRINT", true, PrinterSink::Kind::Dir, "PRINT", ""},
        {"dir:/tmp/a b", true, PrinterSink::Kind::Dir, "/tmp/a b", ""},
        {"lp", true, PrinterSink::Kind::Lp, "", ""},
        {"lp:office_2", true, PrinterSink::Kind::Lp, "office_2", ""},
        {"pdf:out", true, PrinterSink::Kind::Pdf, "out", ""},
        {"lp-pdf", true, PrinterSink::Kind::LpPdf, "", ""},
        {"lp-pdf:office_2", true, PrinterSink::Kind::LpPdf, "office_2", ""},
        {"lp-pdf:", false, {}, "", "not a printer queue name"},
        {"lp-pdf:-h", false, {}, "", "not a printer queue name"},
        {"lp-pdfx", false, {}, "", "unknown printer"},
        {"dir:", false, {}, "", "needs a directory"},
        {"pdf:", false, {}, "", "needs a directory"},
        {"lp:", false, {}, "", "not a printer queue name"},
        {"lp:-h", false, {}, "", "not a printer queue name"},
        {"lp:a b", false, {}, "", "not a printer queue name"},
        {"lp:a;rm", true, PrinterSink::Kind::Lp, "a;rm", ""},  // no shell: only a name
        {"lp:../x", false, {}, "", "not a printer queue name"},
        {"printer", false, {}, "", "unknown printer"},
        {"ftp:host", false, {}, "", "unknown printer"},
    };
    for (const Case& c : cases) {
        std::string why;
        auto sink = PrinterSink::parse(c.text, &why);
        ASSERT_EQ(sink.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(sink->kind, c.kind) << c.text;
            EXPECT_EQ(sink->target, c.target) << c.text;
            EXPECT_EQ(sink->name(), c.text);
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
        }
    }
}

TEST(PrintedPages, CarriageReturnLineFeedAndFormFeedAsOnPaper) {
    // CR overprints from the margin; a last page left empty after FF is no page.
    auto pages = printed_pages("abc\rX\r\n\n  d  \r\n\r\n\n\r\f\rp2\r\n\f\r");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], (std::vector<std::string>{"Xbc", "", "  d"}));
    EXPECT_EQ(pages[1], (std::vector<std::string>{"p2"}));
    EXPECT_EQ(printed_pages("").size(), 1u);
    EXPECT_EQ(printed_pages("a\f\fb").size(), 3u);  // a blank page between stays
}

TEST(JobFile, NamesSortInPrintOrderAndNeverOverwrite) {
    TempDir dir;
    const std::string spool = dir.file("PRINT");
    const std::int32_t day = day_number({2026, 12, 22});
    const std::int32_t t = (9 * 3600 + 5 * 60 + 7) * 100;
    std::string why;
    auto a = write_job_file(spool, "one", day, t, ".txt", &why);
    ASSERT_TRUE(a) << why;
    auto b = write_job_file(spool, "two", day, t, ".txt", &why);  // same second
    ASSERT_TRUE(b) << why;
    EXPECT_EQ(fs::path(*a).filename(), "20261222-090507-000001.txt");
    EXPECT_EQ(fs::path(*b).filename(), "20261222-090507-000002.txt");
    // A job file left from before (of another kind too) keeps its number: the next is higher.
    spit(spool + "/20261222-080000-000041.pdf", "old");
    spit(spool + "/notes.txt", "not a job");
    auto c = write_job_file(spool, "three", day, t + 100, ".txt", &why);
    ASSERT_TRUE(c) << why;
    EXPECT_EQ(fs::path(*c).filename(), "20261222-090508-000042.txt");
    EXPECT_EQ(slurp(*a), "one");
    EXPECT_EQ(slurp(*b), "two");
    EXPECT_EQ(slurp(*c), "three");
    // Nothing else is left behind (no temporary files).
    EXPECT_EQ(names_in(spool).size(), 5u);
    // A job file a stopped program left half written an hour ago goes when the next
    // job is named; one still being written (minutes old) stays, as do other files.
    spit(spool + "/.job-abcdef.tmp", "half a jo");
    spit(spool + "/.job-ghijkl.tmp", "in writin");
    spit(spool + "/.job-mnopqr.txt", "not a job being written");
    const auto back = [](const std::string& p, int seconds) {
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
    };
    back(spool + "/.job-abcdef.tmp", 3700);
    back(spool + "/.job-ghijkl.tmp", 600);
    back(spool + "/.job-mnopqr.txt", 3700);
    ASSERT_TRUE(write_job_file(spool, "four", day, t + 200, ".txt", &why)) << why;
    EXPECT_FALSE(fs::exists(spool + "/.job-abcdef.tmp"));
    EXPECT_TRUE(fs::exists(spool + "/.job-ghijkl.tmp"));
    EXPECT_TRUE(fs::exists(spool + "/.job-mnopqr.txt"));
    EXPECT_EQ(names_in(spool).size(), 8u);
    // A directory that cannot be made: the reason names it.
    spit(dir.file("plain"), "x");
    EXPECT_FALSE(write_job_file(dir.file("plain") + "/sub", "x", day, t, ".txt", &why));
    EXPECT_NE(why.find(dir.file("plain") + "/sub"), std::string::npos) << why;
}

// A job directory made for the job is flushed into the directory above it, and so is
// each one made above it, before the job is reported saved: otherwise a power cut could
// take the new directories, with the job, away. A directory already there is not flushed
// for it again.
TEST(JobFile, DirectoriesMadeForAJobAreOnDiskBeforeItIsNamed) {
    TempDir dir;
    const std::string top = fs::canonical(dir.path()).string();
    const std::string print = top + "/PRINT", jobs = print + "/2026";
    const std::int32_t day = day_number({2026, 12, 22});
    struct Case {
        const char* what;
        std::vector<std::string> flushed;  // the directories flushed, in order
    };
    for (const Case& c : {Case{"both made", {top, print, jobs}}, Case{"already there", {jobs}}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> flushed;
        std::optional<std::string> job;
        std::string why;
        {
            rs::testing::FlushWatch watch([&](const rs::testing::FlushCall& call) {
                if (call.op == "fsync" && fs::is_directory(call.path)) flushed.push_back(call.path);
                return 0;
            });
            job = write_job_file(jobs, "one", day, 0, ".txt", &why);
        }
        ASSERT_TRUE(job) << why;
        EXPECT_EQ(flushed, c.flushed);
        EXPECT_EQ(slurp(*job), "one");
    }
    // A directory that cannot be flushed into the one above: the job is not written.
    const std::string more = jobs + "/more";
    std::string why;
    {
        rs::testing::FlushWatch watch([&](const rs::testing::FlushCall& call) {
            return call.op == "fsync" && call.path == jobs ? EIO : 0;
        });
        EXPECT_FALSE(write_job_file(more, "two", day, 0, ".txt", &why));
    }
    EXPECT_EQ(why, "cannot make the directory " + more + ": " + std::strerror(EIO));
    EXPECT_TRUE(names_in(more).empty());
}

// A job whose bytes cannot be flushed to the disk (a failing disk, a full one that
// shows only at the flush) is no job: not named, not reported printed; the printer's
// failure names the directory and the reason, and the job goes to the spool directory.
TEST(JobFile, AJobThatCannotBeFlushedIsNotNamedNorReportedPrinted) {
    TempDir dir;
    const std::string jobs = dir.file("jobs"), spool = dir.file("PRINT");
    const std::string eio = std::strerror(EIO);
    // Fails the flush of a job being written into the directory named `in`.
    const auto failing_in = [](const std::string& in) {
        return [in](const rs::testing::FlushCall& call) {
            const fs::path p(call.path);
            return call.op == "fsync" && p.filename().string().starts_with(".job-") &&
                           p.parent_path().filename() == in
                       ? EIO
                       : 0;
        };
    };
    {
        std::string why;
        std::optional<std::string> job;
        {
            rs::testing::FlushWatch watch(failing_in("jobs"));
            job = write_job_file(jobs, "one", day_number({2026, 12, 22}), 0, ".txt", &why);
        }
        EXPECT_FALSE(job) << *job;
        EXPECT_EQ(why, "cannot write in " + jobs + ": " + eio);
        EXPECT_TRUE(names_in(jobs).empty()) << "neither the job nor its hidden file is left";
    }
    for (const PrinterSink::Kind kind : {PrinterSink::Kind::Dir, PrinterSink::Kind::Pdf}) {
        SCOPED_TRACE(kind == PrinterSink::Kind::Dir ? "dir" : "pdf");
        PrintOutcome out;
        {
            rs::testing::FlushWatch watch(failing_in("jobs"));
            out = Printer({kind, jobs}, spool).print("Report\r\n", day_number({2026, 12, 22}), 0);
        }
        EXPECT_FALSE(out.printed);
        EXPECT_EQ(out.failure, "cannot write in " + jobs + ": " + eio);
        EXPECT_TRUE(names_in(jobs).empty());
        ASSERT_TRUE(out.saved);
        EXPECT_EQ(fs::path(out.where).parent_path(), fs::path(spool));
        EXPECT_EQ(slurp(out.where), "Report\r\n");
    }
    // The spool directory failing too: nothing is kept, and both reasons are given.
    TempDir other;
    PrintOutcome out;
    {
        rs::testing::FlushWatch watch([&](const rs::testing::FlushCall& call) {
            return call.op == "fsync" && fs::path(call.path).filename().string().starts_with(".job-") ? EIO : 0;
        });
        out = Printer({PrinterSink::Kind::Dir, other.file("jobs")}, other.file("PRINT")).print("x", 0, 0);
    }
    EXPECT_FALSE(out.printed);
    EXPECT_FALSE(out.saved);
    EXPECT_EQ(out.failure, "cannot write in " + other.file("jobs") + ": " + eio + "; cannot write in " +
                               other.file("PRINT") + ": " + eio);
    EXPECT_TRUE(names_in(other.file("jobs")).empty());
    EXPECT_TRUE(names_in(other.file("PRINT")).empty());
}

TEST(LpPrinter, RunsLpWithoutAShellTheQueueAsOneArgumentTheJobInUtf8OnStdin) {
    TempDir dir;
    fake_lp(dir.path(), 0);
    PathFor path(dir.path());
    Printer printer({PrinterSink::Kind::Lp, "a;touch_x"}, dir.file("PRINT"));
    PrintOutcome out = printer.print("Caf\x82\r\n\f", day_number({2026, 1, 2}), 0);
    EXPECT_TRUE(out.printed) << out.failure;
    EXPECT_FALSE(out.saved);
    EXPECT_EQ(out.where, "lp:a;touch_x");
    EXPECT_EQ(slurp(dir.file("lp.args")), "-d\na;touch_x\n");
    EXPECT_EQ(slurp(dir.file("lp.job")), "Caf\xC3\xA9\r\n\f");
    EXPECT_FALSE(fs::exists(dir.file("touch_x")));
    EXPECT_TRUE(names_in(dir.file("PRINT")).empty());

    Printer default_queue({PrinterSink::Kind::Lp, ""}, dir.file("PRINT"));
    EXPECT_TRUE(default_queue.print("x", 0, 0).printed);
    EXPECT_EQ(slurp(dir.file("lp.args")), "\n");  // no argument at all
}

// lp-pdf hands lp the PDF as it is, the card's page after the job's; a text printer
// given the same card prints the job alone.
TEST(LpPrinter, LpPdfHandsLpThePdfWithTheCard) {
    TempDir dir;
    fake_lp(dir.path(), 0);
    PathFor path(dir.path());
    CamCardPage card;
    card.title = "Cam card  CAM-1";
    card.rows = {{"", "Intake", "Exhaust"}, {"  Opens", "9 ATDC", "40 BBDC"}};
    card.intake_lift.assign(721, 0.0);
    card.exhaust_lift.assign(721, 0.0);
    card.intake_lift[472] = 0.4;
    card.exhaust_lift[248] = 0.4;
    PrintOutcome out = Printer({PrinterSink::Kind::LpPdf, "office"}, dir.file("PRINT"))
                           .print("Report\r\n", day_number({2026, 1, 2}), 0, &card);
    EXPECT_TRUE(out.printed) << out.failure;
    EXPECT_FALSE(out.saved);
    EXPECT_EQ(out.where, "lp-pdf:office");
    EXPECT_EQ(slurp(dir.file("lp.args")), "-d\noffice\n");
    std::string why;
    EXPECT_EQ(slurp(dir.file("lp.job")), job_to_pdf("Report\r\n", &why, &card).value_or("?"));
    EXPECT_EQ(slurp(dir.file("lp.job")).substr(0, 5), "%PDF-");
    EXPECT_NE(*job_to_pdf("Report\r\n", &why, &card), *job_to_pdf("Report\r\n", &why));

    out = Printer({PrinterSink::Kind::Lp, ""}, dir.file("PRINT")).print("Report\r\n", 0, 0, &card);
    EXPECT_TRUE(out.printed) << out.failure;
    EXPECT_EQ(slurp(dir.file("lp.job")), "Report\r\n");
    out = Printer({PrinterSink::Kind::Dir, dir.file("jobs")}, dir.file("PRINT")).print("Report\r\n", 0, 0, &card);
    ASSERT_TRUE(out.printed) << out.failure;
    EXPECT_EQ(slurp(out.where), "Report\r\n");
}

// A failing lp-pdf spools the text of the job, as lp does.
TEST(LpPrinter, AFailingLpPdfSpoolsTheText) {
    TempDir dir;
    fake_lp(dir.path(), 1, "lp: The printer or class does not exist.");
    PathFor path(dir.path());
    PrintOutcome out = Printer({PrinterSink::Kind::LpPdf, "nosuchqueue"}, dir.file("PRINT")).print("job 1\r\n", 0, 0);
    EXPECT_FALSE(out.printed);
    ASSERT_TRUE(out.saved);
    EXPECT_EQ(out.failure, "lp: The printer or class does not exist.");
    EXPECT_EQ(slurp(out.where), "job 1\r\n");
}

TEST(LpPrinter, FailingOrMissingLpSavesTheJobInTheSpoolDirectory) {
    TempDir dir;
    const std::string spool = dir.file("PRINT");
    const std::int32_t day = day_number({2026, 12, 22});
    {
        fake_lp(dir.path(), 1, "lp: The printer or class does not exist.");
        PathFor path(dir.path());
        PrintOutcome out = Printer({PrinterSink::Kind::Lp, "nosuchqueue"}, spool).print("job 1\r\n", day, 0);
        EXPECT_FALSE(out.printed);
        EXPECT_TRUE(out.saved);
        EXPECT_EQ(out.failure, "lp: The printer or class does not exist.");
        EXPECT_EQ(slurp(out.where), "job 1\r\n");
        EXPECT_EQ(fs::path(out.where).parent_path(), fs::path(spool));
    }
    {
        fake_lp(dir.path(), 3);
        PathFor path(dir.path());
        PrintOutcome out = Printer({PrinterSink::Kind::Lp, ""}, spool).print("job 2", day, 0);
        EXPECT_EQ(out.failure, "lp failed with exit status 3");
        EXPECT_TRUE(out.saved);
    }
    {
        PathFor path(dir.file("empty-bin"));  // no lp anywhere
        PrintOutcome out = Printer({PrinterSink::Kind::Lp, ""}, spool).print("job 3", day, 0);
        EXPECT_FALSE(out.printed);
        EXPECT_NE(out.failure.find("lp is not installed"), std::string::npos) << out.failure;
        EXPECT_EQ(slurp(out.where), "job 3");
    }
    EXPECT_EQ(names_in(spool).size(), 3u);
}

TEST(DirPrinter, UnwritableDirectoryFallsBackToTheSpoolAndWhenThatFailsToSayingWhy) {
    TempDir dir;
    spit(dir.file("plain"), "x");
    const std::string bad = dir.file("plain") + "/jobs";
    PrintOutcome out = Printer({PrinterSink::Kind::Dir, bad}, dir.file("PRINT")).print("j", 0, 0);
    EXPECT_FALSE(out.printed);
    EXPECT_TRUE(out.saved);
    EXPECT_EQ(slurp(out.where), "j");
    // The spool directory itself failing: nothing saved, the reason alone.
    out = Printer({PrinterSink::Kind::Dir, bad}, bad).print("j", 0, 0);
    EXPECT_FALSE(out.saved);
    EXPECT_NE(out.failure.find(bad), std::string::npos);
    out = Printer({PrinterSink::Kind::Pdf, bad}, bad + "2").print("j", 0, 0);
    EXPECT_FALSE(out.saved);
    EXPECT_NE(out.failure.find(bad), std::string::npos);
    EXPECT_NE(out.failure.find(bad + "2"), std::string::npos);
}

// A print that works says where it went, on one line shown from the next wait until
// the next key, over blanks and frame glyphs only; the key puts every cell back and is
// handled as it would be without the line.
TEST(PrintNote, APrintThatWorksSaysWhereItWentUntilTheNextKey) {
    TempDir dir;
    fake_lp(dir.path(), 0);
    PathFor path(dir.path());
    struct Case {
        PrinterSink sink;
        std::string line;  // what the line says ("" : the job file's path)
    };
    const Case cases[] = {
        {{PrinterSink::Kind::Dir, dir.file("jobs")}, ""},
        {{PrinterSink::Kind::Lp, "office"}, "Printed: request id is fake-1 (1 file(s))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sink.name());
        rs::testing::ScriptedKeyboard keys;
        NullDisplay display;
        FixedClock clock{day_number({2026, 12, 22}), (13 * 3600 + 5 * 60) * 100};
        Runtime rt{keys, display, clock};
        Printing printing{Printer(c.sink, dir.file("PRINT")), {}};
        // A framed screen full of text but for its borders and one row of blanks too
        // short for the line: the bottom border is the lowest place with room.
        rt.screen.blank({1, 1, 25, 80}, 0x17);
        rt.screen.box({1, 1, 25, 80}, false, 0x17);
        for (int r = 2; r <= 24; ++r) rt.screen.put_text(r, 3, std::string(76, static_cast<char>('a' + r % 26)));
        rt.screen.put_text(20, 3, std::string(30, ' '));
        rt.screen.put_text(25, 70, " F9 = Util ");
        const auto before = rt.screen.cells();
        print_job(rt, printing, "Report\r\n");
        const std::string line = c.line.empty() ? "Printed: " + printing.last.where : c.line;
        if (c.line.empty()) {
            EXPECT_EQ(printing.last.where, dir.file("jobs") + "/20261222-130500-000001.txt");
        }
        EXPECT_TRUE(rt.screen.cells() == before) << "the line waits for the next wait for a key";
        keys.probe([&] {
            const std::string bottom = rs::testing::row(rt.screen, 25);
            EXPECT_EQ(rs::testing::cells(rt.screen, 25, 1, 11), "└─Printed: ") << "two cells into the border: " << bottom;
            EXPECT_NE(bottom.find(line), std::string::npos) << bottom;
            EXPECT_NE(bottom.find("F9 = Util"), std::string::npos) << "the text beside it stays: " << bottom;
            for (int r = 1; r <= 24; ++r)
                EXPECT_EQ(rs::testing::row(rt.screen, r).find("Printed"), std::string::npos) << "row " << r;
            EXPECT_EQ(rs::testing::attr(rt.screen, 25, 3), 0x2F);
        });
        keys.push(key::Unused);  // passed over by the wait, but it takes the line away
        keys.probe([&] { EXPECT_TRUE(rt.screen.cells() == before) << rs::testing::row(rt.screen, 25); });
        keys.push('x');
        EXPECT_EQ(rt.wait_key(), 'x');
        EXPECT_EQ(rt.screen.bells(), 0);
    }
}

TEST(PrintPopup, FailureIsShownUntilAKeyAndTheScreenComesBack) {
    TempDir dir;
    rs::testing::ScriptedKeyboard keys;
    NullDisplay display;
    FixedClock clock{day_number({2026, 12, 22}), (10 * 3600 + 30 * 60) * 100};
    Runtime rt{keys, display, clock};
    Printing printing{Printer({PrinterSink::Kind::Lp, "nosuchqueue"}, dir.file("PRINT")), {}};
    rt.screen.blank({1, 1, 25, 80}, 0x17);
    rt.screen.put_text(12, 10, "the worksheet", 0x17);
    rt.set_last_key(257);
    PathFor path(dir.file("no-bin"));
    std::vector<std::string> seen;
    keys.probe([&] {
        for (int r = 1; r <= 25; ++r) seen.push_back(rs::testing::row(rt.screen, r));
        EXPECT_EQ(rs::testing::attr(rt.screen, 12, 8), 0x4F);
    });
    keys.push('x');
    print_job(rt, printing, "Report\r\n");
    ASSERT_EQ(seen.size(), 25u);
    std::string all;
    for (auto& r : seen) all += r + "\n";
    EXPECT_NE(all.find("The printer lp:nosuchqueue did not take the report:"), std::string::npos) << all;
    EXPECT_NE(all.find("lp is not installed (no lp command on the PATH)"), std::string::npos) << all;
    EXPECT_NE(all.find("The report was saved as"), std::string::npos) << all;
    EXPECT_NE(all.find(dir.file("PRINT") + "/20261222-103000-000001.txt"), std::string::npos) << all;
    EXPECT_NE(all.find("Press any key to continue"), std::string::npos) << all;
    // Closed: the screen as it was, the last key as it was.
    EXPECT_EQ(rs::testing::cells(rt.screen, 12, 10, 13), "the worksheet");
    EXPECT_EQ(rs::testing::attr(rt.screen, 12, 8), 0x17);
    EXPECT_EQ(rt.last_key(), 257);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(slurp(printing.last.where), "Report\r\n");
}

// The page count pdfinfo reports.
int pdf_pages(const std::string& info) {
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

TEST(PdfPrinter, OnePdfPagePerPrintedPageWithTheText) {
    if (std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext or pdfinfo (poppler-utils) is not installed";
    TempDir dir;
    Printer printer({PrinterSink::Kind::Pdf, dir.file("pdf")}, dir.file("PRINT"));
    const std::string job = "    Halvern Lobeshop\r\n\r\n Part no.  CAM-1 \x82t\x82\r\n\r\n\n\r\f\rPage two\r\n\r\n\n\r\f\r";
    PrintOutcome out = printer.print(job, day_number({2026, 12, 22}), 0);
    ASSERT_TRUE(out.printed) << out.failure;
    EXPECT_EQ(fs::path(out.where).extension(), ".pdf");
    EXPECT_EQ(slurp(out.where).substr(0, 5), "%PDF-");
    const std::string info = dir.file("info.txt"), text = dir.file("text.txt");
    ASSERT_EQ(std::system(("pdfinfo '" + out.where + "' > '" + info + "'").c_str()), 0);
    EXPECT_EQ(pdf_pages(slurp(info)), 2) << slurp(info);
    ASSERT_EQ(std::system(("pdftotext -layout '" + out.where + "' '" + text + "'").c_str()), 0);
    const std::string t = slurp(text);
    EXPECT_NE(t.find("Halvern Lobeshop"), std::string::npos) << t;
    EXPECT_NE(t.find("CAM-1 \xC3\xA9t\xC3\xA9"), std::string::npos) << t;
    // pdftotext ends every page with a form feed: the second page holds "Page two".
    ASSERT_NE(t.find('\f'), std::string::npos) << t;
    EXPECT_NE(t.find("Page two", t.find('\f')), std::string::npos) << t;
    // A long page without a form feed goes on over a second PDF page.
    std::string longjob;
    for (int i = 1; i <= 70; ++i) longjob += "line " + std::to_string(i) + "\r\n";
    out = printer.print(longjob, 0, 0);
    ASSERT_TRUE(out.printed) << out.failure;
    ASSERT_EQ(std::system(("pdfinfo '" + out.where + "' > '" + info + "'").c_str()), 0);
    EXPECT_EQ(pdf_pages(slurp(info)), 2) << slurp(info);
}

}  // namespace
}  // namespace rs

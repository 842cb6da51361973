// The note print-out, byte for byte as the printer receives it: F8 on the note form
// prints and comes back to the prompt; only the lines up to the last one that is not
// blank are printed; the empty note prints with note number 0; a page that fills
// starts the next with the page heading again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "technotes/note_report.h"
#include "technotes/notes_fixture.h"
#include "technotes/technotes.h"

namespace rs {
namespace {

std::string pad(int spaces) { return std::string(static_cast<std::size_t>(spaces), ' '); }

// The page heading as printed on 22 December 2026 at 10:30 AM.
const std::string kPageHeading = "12/22/26" + pad(16) + "R * E * V * S * C * O * U * T\r\n" + "10:30AM" + pad(15) +
                                 "Halvern Lobeshop Electronic Catalog\r\n" + pad(35) + "TECHNOTE\r\n" + "\r\n";
const std::string kFarewell = "\r\r\n**** Thanks for using RevScout ****\r\n";

// A printed line: its text without trailing blanks, then CR LF.
std::string printed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text + "\r\n";
}

std::string note_heading(const char* numbers, const std::string& topic, const std::string& subject,
                         const std::string& line1) {
    return printed(pad(6) + "Q & A Note No.     " + numbers) + printed(pad(11) + "Topic:" + pad(4) + topic) +
           printed(pad(9) + "Subject:" + pad(4) + subject) + "\r\n" + printed(pad(21) + line1);
}

std::string note_line(const std::string& text) { return printed(pad(21) + text); }

// The jobs in the spool directory, in the order printed.
std::vector<std::string> jobs(const testing::TestProgram& p) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(p.spool_dir())) return {};
    for (const auto& e : std::filesystem::directory_iterator(p.spool_dir())) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> out;
    for (const auto& n : names) out.push_back(testing::file_bytes(n));
    return out;
}

TEST(NotePrintout, PrintsTheLinesUpToTheLastThatIsNotBlank) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    std::vector<std::string> full;
    for (int i = 1; i <= 15; ++i) full.push_back("Line " + std::to_string(i) + std::string(40, '=') + "|");
    std::vector<std::string> first_and_last(15);
    first_and_last[0] = "The first line";
    first_and_last[14] = "The fifteenth line, fifty characters to the end ..";
    testing::write_records(ctx, ctx.TOPIC, {{2, Str<40>("Installation and break-in")}});
    testing::write_records(ctx, ctx.TECHNOTE,
                           {testing::note(2, 1, "Only line 1", {"Q: Just one line?"}),
                            testing::note(2, 2, "Lines 1, 2 and 9",
                                          {"Q: Two lines", "and a second", "", "", "", "", "", "", "A: ninth"}),
                            testing::note(2, 3, "Line 15 filled", first_and_last),
                            testing::note(2, 4, "All fifteen", full)});
    Screen& s = ctx.rt.screen;
    p.keys.push(key::Enter);  // the topic
    for (int n = 0; n < 4; ++n) {
        p.keys.push(key::Enter);  // the note under the bar
        auto form = std::make_shared<std::string>();
        p.keys.probe([&s, form] { *form = testing::snapshot(s); });
        p.keys.push(key::F8);
        p.keys.probe([&, n, form] {
            EXPECT_EQ(jobs(p).size(), static_cast<std::size_t>(n + 1)) << "printed at once";
            EXPECT_EQ(s.bells(), 0);
            // Back on the form, with one line saying where the note went until the next key.
            const std::string line = "Printed: " + ctx.printing.last.where;
            int rows = 0;
            for (int r = 1; r <= 25; ++r) {
                if (testing::row(s, r).find(line) != std::string::npos) ++rows;
            }
            EXPECT_EQ(rows, 1) << "no line '" << line << "'";
        });
        p.keys.push(key::Unused);  // a key the form does not use takes the line away
        p.keys.probe([&s, form] { EXPECT_EQ(testing::snapshot(s), *form) << "back on the form as it was"; });
        p.keys.push(key::Enter);  // back at the prompt: Enter returns to the list
        p.keys.push(key::Down);
    }
    p.keys.push(key::Ins);  // the empty note
    p.keys.push(key::F8);
    p.keys.push(key::Enter);
    p.keys.push(key::Esc);
    p.keys.push(key::Esc);
    GET_TOP(ctx);

    const std::string topic = "Installation and break-in";
    std::string lines_2_to_9 = note_line("and a second");
    for (int i = 3; i <= 8; ++i) lines_2_to_9 += "\r\n";
    lines_2_to_9 += note_line("A: ninth");
    std::string blank_then_15;
    for (int i = 2; i <= 14; ++i) blank_then_15 += "\r\n";
    blank_then_15 += note_line(first_and_last[14]);
    std::string all_15;
    for (int i = 1; i < 15; ++i) all_15 += note_line(full[static_cast<std::size_t>(i)]);
    const std::vector<std::string> want = {
        "\r" + kPageHeading + note_heading("2-    1", topic, "Only line 1", "Q: Just one line?") + kFarewell,
        "\r" + kPageHeading + note_heading("2-    2", topic, "Lines 1, 2 and 9", "Q: Two lines") + lines_2_to_9 +
            kFarewell,
        "\r" + kPageHeading + note_heading("2-    3", topic, "Line 15 filled", "The first line") + blank_then_15 +
            kFarewell,
        "\r" + kPageHeading + note_heading("2-    4", topic, "All fifteen", full[0]) + all_15 + kFarewell,
        "\r" + kPageHeading + note_heading("2-    0", topic, "", "") + kFarewell,
    };
    const std::vector<std::string> got = jobs(p);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "job " << i + 1;
}

TEST(NotePrintout, APageThatFillsStartsTheNextWithThePageHeading) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    std::vector<std::string> lines;
    for (int i = 1; i <= 15; ++i) lines.push_back("Line " + std::to_string(i));
    ctx.TEC = testing::note(3, 12, "A long note", lines);
    ctx.TOPIC_DESC = "Degreeing and cam timing";
    ctx.RUN_DATE = ctx.rt.today();
    ctx.RUN_TIME = ctx.rt.time_of_day();
    print_note(ctx, 20);  // heading 4, note heading 5, lines 2 to 12: the page is full

    std::string want = "\r" + kPageHeading + note_heading("3-   12", "Degreeing and cam timing", "A long note", "Line 1");
    for (int i = 2; i <= 12; ++i) want += note_line(lines[static_cast<std::size_t>(i - 1)]);
    want += "\r\n\n\r\f\r" + kPageHeading;
    for (int i = 13; i <= 15; ++i) want += note_line(lines[static_cast<std::size_t>(i - 1)]);
    want += kFarewell;
    const std::vector<std::string> got = jobs(p);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], want);
    EXPECT_EQ(ctx.RPT_PAGE_COUNT, 2);
    EXPECT_EQ(ctx.RPT_LINE_COUNT, 9) << "heading, three lines and the farewell on the second page";
}

TEST(NotePrintout, APrinterThatFailsSaysSoAndTheFormComesBack) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    // A printer directory that cannot be made (beneath a plain file): the job goes to
    // the spool directory and a pop-up says so.
    const std::string blocked = p.dir.path() + "/not-a-directory";
    std::ofstream(blocked) << "x";
    ctx.printing.printer = Printer({PrinterSink::Kind::Dir, blocked + "/PRINTER"}, p.spool_dir());
    testing::write_records(ctx, ctx.TOPIC, {{2, Str<40>("Installation and break-in")}});
    testing::write_records(ctx, ctx.TECHNOTE, {testing::note(2, 1, "Only line 1", {"Q: Just one line?"})});
    Screen& s = ctx.rt.screen;
    std::string form;
    p.keys.push(key::Enter);
    p.keys.push(key::Enter);
    p.keys.probe([&] { form = testing::snapshot(s); });
    p.keys.push(key::F8);
    p.keys.probe([&] {
        std::string all;
        for (int r = 1; r <= kRows; ++r) all += testing::row(s, r) + "\n";
        EXPECT_NE(all.find("─ Printing ─"), std::string::npos) << all;
        EXPECT_NE(all.find("The report was saved as"), std::string::npos) << all;
    });
    p.keys.push('x');  // closes the pop-up
    p.keys.probe([&] {
        EXPECT_EQ(testing::snapshot(s), form) << "back on the form";
        EXPECT_EQ(s.bells(), 1) << "the pop-up's bell only: the key that closed it is no answer";
    });
    p.keys.push(key::Enter);
    p.keys.push(key::Esc);
    p.keys.push(key::Esc);
    GET_TOP(ctx);
    const std::vector<std::string> saved = jobs(p);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(saved[0].find("Q & A Note No.     2-    1"), std::string::npos);
}

}  // namespace
}  // namespace rs

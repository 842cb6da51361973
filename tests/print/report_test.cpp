// The report service: the bytes of sections, bare line feeds and page breaks, when a
// page is full, the page heading and footer, and the counters it keeps.
#include "print/report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"
#include "support/scripted_keyboard.h"
#include "print/print_job.h"
#include "runtime/runtime.h"

namespace rs {
namespace {

using rs::testing::TempDir;

struct ReportRig {
    TempDir dir;
    rs::testing::ScriptedKeyboard keys;
    NullDisplay display;
    FixedClock clock{day_number({2026, 12, 22}), (10 * 3600 + 30 * 60) * 100};
    Runtime rt{keys, display, clock};
    Printing printing{Printer({PrinterSink::Kind::Dir, spool()}, spool()), {}};
    std::string spool() const { return dir.path() + "/PRINT"; }
    // The one job file in the spool directory.
    std::string job() const {
        std::string text;
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(spool())) {
            std::ifstream in(e.path(), std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
            ++files;
        }
        EXPECT_EQ(files, 1);
        return text;
    }
};

TEST(Report, SectionsPrintTheirLinesAtTheirColumnsWithCrLf) {
    ReportRig rig;
    std::int16_t lines = -1, pages = -1;
    Str<10> name("Ann");
    std::int16_t number = 42;
    double ratio = 1.5;
    std::int32_t date = day_number({2026, 3, 4});
    std::int32_t time = (14 * 3600 + 5 * 60) * 100;

    Report rpt(rig.rt, rig.printing, 0, &lines, &pages);
    ReportSection& title = rpt.section(3);
    title.text(1, 5, "Title").text(3, 2, "Name:").field(3, 8, Picture::string(10), name);
    title.field(3, 20, Picture::number("zz9"), number).field(3, 25, Picture::number("9.99"), ratio);
    ReportSection& stamp = rpt.section(1);
    stamp.field(1, 1, Picture::date(), date).field(1, 10, Picture::time(), time);
    ReportSection& cr = rpt.raw("\r");
    rpt.open();
    rpt.print(title);
    rpt.line_feed();
    name = "Bob \x81";  // code page 437 u-umlaut
    number = 7;
    rpt.print(title);
    rpt.print(stamp);
    rpt.print(cr);
    EXPECT_EQ(lines, 8);
    EXPECT_EQ(pages, 1);
    const std::string expected =
        "    Title\r\n"
        "\r\n"
        " Name: Ann          42  1.50\r\n"
        "\n"
        "    Title\r\n"
        "\r\n"
        " Name: Bob \x81         7  1.50\r\n"
        "03/04/26  2:05PM\r\n"
        "\r";
    EXPECT_EQ(rpt.bytes(), expected);
    rpt.close();
    EXPECT_TRUE(rig.printing.last.printed);
    // Files hold UTF-8, the control bytes as they were.
    EXPECT_EQ(rig.job(),
              "    Title\r\n\r\n Name: Ann          42  1.50\r\n\n    Title\r\n\r\n Name: Bob \xC3\xBC         7  1.50\r\n"
              "03/04/26  2:05PM\r\n\r");
}

// Page length 5, footer of 1 line, heading of 1 line: what a page holds and where the
// breaks fall.
TEST(Report, PageIsFullBeforeTheSectionThatWouldOverflowIt) {
    ReportRig rig;
    std::int16_t lines = 0, pages = 0;
    std::int16_t page_no = 0;
    Report rpt(rig.rt, rig.printing, 5, &lines, &pages);
    rpt.page_break_section("<FF>");
    rpt.heading(1).text(1, 1, "HEAD");
    rpt.footer(1).text(1, 1, "foot").field(1, 6, Picture::number("9"), page_no);
    ReportSection& two = rpt.section(2);
    two.text(1, 1, "a").text(2, 1, "b");
    ReportSection& one = rpt.section(1);
    one.text(1, 1, "c");

    rpt.open();
    EXPECT_EQ(lines, 1);  // the heading
    page_no = 1;
    rpt.print(two);  // 3
    rpt.print(one);  // 4 (+ footer = 5: still fits)
    EXPECT_EQ(lines, 4);
    rpt.line_feed();  // 5 + footer would be 6: new page first
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(lines, 2);  // heading and the line feed
    page_no = 2;
    rpt.print(two);  // 4
    rpt.page_break();
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(rpt.bytes(),
              "HEAD\r\na\r\nb\r\nc\r\nfoot 1\r\n<FF>"
              "HEAD\r\n\na\r\nb\r\nfoot 2\r\n<FF>");  // no heading after the last break
}

TEST(Report, ExactFitStaysOnThePageAndOverlongSectionGetsAPageOfItsOwn) {
    ReportRig rig;
    std::int16_t lines = 0, pages = 0;
    Report rpt(rig.rt, rig.printing, 3, &lines, &pages);
    rpt.page_break_section(Report::kPageBreak);
    ReportSection& one = rpt.section(1);
    one.text(1, 1, "x");
    ReportSection& four = rpt.section(4);
    four.text(4, 1, "end");
    rpt.open();
    rpt.print(one);
    rpt.print(one);
    rpt.print(one);  // exactly 3: no break
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(lines, 3);
    rpt.print(four);  // breaks, then prints all four lines on the new page
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(lines, 4);
    rpt.print(one);  // the overfull page breaks again
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(rpt.bytes(), "x\r\nx\r\nx\r\n\r\n\n\r\f\r\r\n\r\n\r\nend\r\n\r\n\n\r\f\rx\r\n");
}

TEST(Report, WithoutPageLengthNoPageIsEverFull) {
    ReportRig rig;
    std::int16_t lines = 0, pages = 0;
    Report rpt(rig.rt, rig.printing, 0, &lines, &pages);
    ReportSection& one = rpt.section(1);
    one.text(1, 1, "x");
    rpt.open();
    for (int i = 0; i < 200; ++i) rpt.print(one);
    EXPECT_EQ(lines, 200);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(rpt.bytes().find('\f'), std::string::npos);
}

TEST(Report, EachCloseIsOneJobAndOpenStartsAfresh) {
    ReportRig rig;
    std::int16_t lines = 0, pages = 0;
    Report rpt(rig.rt, rig.printing, 2, &lines, &pages);
    rpt.page_break_section("\f");
    ReportSection& one = rpt.section(1);
    one.text(1, 1, "x");
    rpt.open();
    rpt.print(one);
    rpt.print(one);
    rpt.print(one);
    rpt.close();
    const std::string first = rig.printing.last.where;
    rpt.open();
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(pages, 1);
    rpt.print(one);
    rpt.close();
    EXPECT_NE(rig.printing.last.where, first);
    EXPECT_EQ(rpt.bytes(), "x\r\n");
    EXPECT_LT(first, rig.printing.last.where);  // the names sort in the order printed
    rpt.print(one);  // after close: nothing happens
    EXPECT_EQ(rpt.bytes(), "x\r\n");
}

}  // namespace
}  // namespace rs

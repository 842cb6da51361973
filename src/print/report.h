// The report service: a printed report declared once as sections, then printed section
// by section into the exact bytes a printer receives, and handed to the printer when it
// is closed (print_job: the sink chosen with --printer, the spool directory when that
// fails).
//
// Usage:
//
//     Report rpt(ctx.rt, ctx.printing, 53, &ctx.RPT_LINE_COUNT, &ctx.RPT_PAGE_COUNT);
//     rpt.page_break_section(Report::kPageBreak);       // CR LF LF CR FF CR
//     ReportSection& head = rpt.heading(4);            // printed at the top of every page
//     head.field(1, 1, Picture::date(), ctx.RUN_DATE).text(1, 25, "TITLE");
//     ReportSection& line = rpt.section(1);            // a detail section of one line
//     line.field(1, 22, Picture::string(50), some_str);
//     ReportSection& cr = rpt.raw("\r");               // a section of no line: exact bytes
//     rpt.open();
//     rpt.print(line);      // fields take their variables' values when printed
//     rpt.line_feed();      // a bare line feed
//     rpt.page_break();     // the page-break section, explicitly
//     rpt.close();          // the job goes to the printer
//
// Bytes: every line of a section is its text without trailing blanks, then CR LF; a
// bare line feed is one LF (the carriage is already at the left margin); a raw section
// is its bytes as given; the page-break section is whatever was declared (nothing if
// none). Text is code page 437 (the sinks convert it).
//
// Counting (the rules every report relies on):
// - The line count is the number of lines printed on the current page: every line of a
//   section, of the page heading and of the footer, and every bare line feed (it moves
//   the paper one line, so it counts as one). A raw section counts no line.
// - A page is full when the next section would not fit: before a section of n lines
//   (or a line feed, n = 1) is printed, if line count + n + footer lines exceeds the
//   page length (and at least one line is on the page), the footer is printed, then the
//   page-break section; the line count goes back to 0 and the page count up by one.
//   So a section is never split over two pages; a section longer than a page is
//   printed whole on a page of its own.
// - The page heading is printed at the top of the first page when the report is opened
//   and at the top of every later page, just before the first thing printed on it (a
//   page break at the very end of a report is not followed by a heading).
// - An explicit page_break() prints the footer (if any) and the page-break section and
//   starts a new page in the same way.
// - Page length 0: no page is ever full (a report without counters).
// - The page count starts at 1 when the report is opened.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "runtime/picture.h"
#include "runtime/var_ref.h"

namespace rs {

class Runtime;
struct Printing;

// A fixed block of lines; columns are 1-based, lines 1-based within the section.
struct CamCardPage;

class ReportSection {
public:
    explicit ReportSection(int lines) : lines_(lines) {}

    // A constant text at line, column.
    ReportSection& text(int line, int col, std::string text);
    // A field: the variable shown with its picture, padded or cut to the picture's width.
    ReportSection& field(int line, int col, Picture pic, VarRef var);

    int lines() const { return lines_; }
    bool is_raw() const { return raw_; }
    // Each field declared, in order: its picture and its variable.
    void each_field(const std::function<void(const Picture&, const VarRef&)>& fn) const;
    // The section's bytes with the variables' current values.
    std::string render() const;

private:
    friend class Report;
    struct Item {
        int line, col;
        std::string text;  // constant text (when var is empty)
        Picture pic;
        VarRef var;
    };
    int lines_;
    bool raw_ = false;
    std::string raw_bytes_;
    std::vector<Item> items_;
};

class Report {
public:
    // CR LF LF CR FF CR: the page-break section of the program's reports.
    static constexpr const char* kPageBreak = "\r\n\n\r\f\r";

    // page_length 0 = no page counting. The counters, when given, are kept up to date
    // with every line printed (RPT_LINE_COUNT, RPT_PAGE_COUNT).
    Report(Runtime& rt, Printing& printing, int page_length, std::int16_t* line_count = nullptr, std::int16_t* page_count = nullptr);

    // ---- Declaration.
    ReportSection& section(int lines);
    ReportSection& raw(std::string bytes);
    ReportSection& heading(int lines);
    ReportSection& footer(int lines);
    Report& page_break_section(std::string bytes);

    // ---- Printing.
    void open();  // starts a new job, page 1, line 0; prints the heading
    void print(const ReportSection& s);
    void line_feed();
    void page_break();
    // Hands the job to the printer (print_job) and ends it; a cam card, when given, goes
    // with it (a page of its own where the printer makes PDF).
    void close(const CamCardPage* card = nullptr);

    // Each field of every section declared (heading and footer included), in order.
    void each_field(const std::function<void(const Picture&, const VarRef&)>& fn) const;

    int line_count() const { return line_; }
    int page_count() const { return page_; }
    // The job so far (after close: the job handed to the printer).
    const std::string& bytes() const { return bytes_; }

private:
    void make_room(int lines);
    void begin_page_if_needed();
    void count(int lines);
    void sync();

    Runtime* rt_;
    Printing* printing_;
    int page_length_;
    std::int16_t* line_out_;
    std::int16_t* page_out_;
    std::deque<ReportSection> sections_;
    ReportSection* heading_ = nullptr;
    ReportSection* footer_ = nullptr;
    std::string page_break_;
    std::string bytes_;
    int line_ = 0;
    int page_ = 0;
    bool heading_due_ = false;
    bool open_ = false;
};

}  // namespace rs

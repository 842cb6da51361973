/*
 * Builds a print job in memory as a byte string, tracking line and page position as each piece is
 * appended. Sections hold only items and variable references; render() reads the variables, so one
 * section can be printed repeatedly with new values. Printing a counted section or a line feed
 * goes through make_room(), which may end the page and prints a pending heading, then appends and
 * counts. Printing calls do nothing before open() or after close(), which passes the accumulated
 * bytes to print_job.
 */
#include "print/report.h"

#include <algorithm>

#include "print/print_job.h"
#include "runtime/runtime.h"

namespace rs {

ReportSection& ReportSection::text(int line, int col, std::string text) {
    items_.push_back({line, col, std::move(text), {}, {}});
    return *this;
}

ReportSection& ReportSection::field(int line, int col, Picture pic, VarRef var) {
    items_.push_back({line, col, {}, std::move(pic), var});
    return *this;
}

void ReportSection::each_field(const std::function<void(const Picture&, const VarRef&)>& fn) const {
    for (const Item& item : items_)
        if (!item.var.empty()) fn(item.pic, item.var);
}

void Report::each_field(const std::function<void(const Picture&, const VarRef&)>& fn) const {
    for (const ReportSection& s : sections_) s.each_field(fn);
}

std::string ReportSection::render() const {
    if (raw_) return raw_bytes_;
    std::vector<std::string> rows(static_cast<std::size_t>(std::max(lines_, 0)));
    for (const Item& it : items_) {
        // An item outside the section's lines, or left of column 1, is dropped silently; there is
        // no right-hand limit.
        if (it.line < 1 || it.line > lines_ || it.col < 1) continue;
        std::string value;
        if (it.var.empty())
            value = it.text;
        else if (it.var.is_text())
            value = it.pic.format(it.var.text());
        else
            value = it.pic.format(it.var.number());
        std::string& row = rows[static_cast<std::size_t>(it.line - 1)];
        const std::size_t at = static_cast<std::size_t>(it.col - 1);
        // Blanks fill any gap: five characters at column 25 give at = 24 and a row of at least 29.
        // Where items overlap, the one declared later wins.
        if (row.size() < at + value.size()) row.resize(at + value.size(), ' ');
        row.replace(at, value.size(), value);
    }
    std::string out;
    for (std::string& row : rows) {
        while (!row.empty() && row.back() == ' ') row.pop_back();
        out += row;
        out += "\r\n";
    }
    return out;
}

Report::Report(Runtime& rt, Printing& printing, int page_length, std::int16_t* line_count,
               std::int16_t* page_count)
    : rt_(&rt), printing_(&printing), page_length_(page_length), line_out_(line_count), page_out_(page_count) {}

ReportSection& Report::section(int lines) { return sections_.emplace_back(lines); }

ReportSection& Report::raw(std::string bytes) {
    ReportSection& s = sections_.emplace_back(0);
    s.raw_ = true;
    s.raw_bytes_ = std::move(bytes);
    return s;
}

ReportSection& Report::heading(int lines) {
    // The pointer stays valid as more sections are declared because a deque's emplace_back does
    // not move its elements; a vector's could.
    heading_ = &sections_.emplace_back(lines);
    return *heading_;
}

ReportSection& Report::footer(int lines) {
    footer_ = &sections_.emplace_back(lines);
    return *footer_;
}

Report& Report::page_break_section(std::string bytes) {
    page_break_ = std::move(bytes);
    return *this;
}

void Report::sync() {
    if (line_out_) *line_out_ = static_cast<std::int16_t>(line_);
    if (page_out_) *page_out_ = static_cast<std::int16_t>(page_);
}

void Report::count(int lines) {
    line_ += lines;
    sync();
}

void Report::open() {
    bytes_.clear();
    open_ = true;
    line_ = 0;
    page_ = 1;
    heading_due_ = heading_ != nullptr;
    sync();
    begin_page_if_needed();
}

void Report::begin_page_if_needed() {
    if (!heading_due_) return;
    heading_due_ = false;
    bytes_ += heading_->render();
    count(heading_->lines());
}

void Report::page_break() {
    if (!open_) return;
    if (footer_) {
        // Rendered before the counters change, so a footer field bound to the page counter still
        // shows the page being ended.
        bytes_ += footer_->render();
        count(footer_->lines());
    }
    bytes_ += page_break_;
    line_ = 0;
    ++page_;
    heading_due_ = heading_ != nullptr;
    sync();
}

void Report::make_room(int lines) {
    const int footer_lines = footer_ ? footer_->lines() : 0;
    // With page length 53 and a two-line footer, one line at count 50 fits (53), but two lines
    // break the page (54). The line_ > 0 test stops a break on a page with nothing counted yet.
    if (page_length_ > 0 && line_ > 0 && line_ + lines + footer_lines > page_length_) page_break();
    begin_page_if_needed();
}

void Report::print(const ReportSection& s) {
    if (!open_) return;
    if (s.is_raw()) {
        // No line: it never fills a page, but it belongs to the page it is printed on.
        begin_page_if_needed();
        bytes_ += s.render();
        return;
    }
    make_room(s.lines());
    bytes_ += s.render();
    count(s.lines());
}

void Report::line_feed() {
    if (!open_) return;
    make_room(1);
    bytes_ += '\n';
    count(1);
}

void Report::close(const CamCardPage* card) {
    if (!open_) return;
    // Cleared first, so a second close() cannot send the job again; bytes_ stays readable until
    // the next open().
    open_ = false;
    print_job(*rt_, *printing_, bytes_, card);
}

}  // namespace rs

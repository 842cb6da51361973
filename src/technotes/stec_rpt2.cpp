// STEC_RPT2: the print-out of the note shown on the note form: the page heading (date,
// time, catalogue title) on every page, the note's numbers, topic and subject with its
// first line, its other lines down to the last one that is not blank (blank lines
// before it print blank), and the farewell. It asks nothing and always returns to the
// form; what became of the job is the printer's to tell.
#include "data/context.h"
#include "print/report.h"
#include "technotes/note_report.h"
#include "technotes/technotes.h"

namespace rs {

namespace {

// The print-out declared; printed, or with `fields` only its fields handed over.
void note_report(Context& ctx, int page_length, const FieldVisitor* fields) {
    TecRecord& tec = ctx.TEC;
    Str<50> line;

    Report rpt(ctx.rt, ctx.printing, page_length, &ctx.RPT_LINE_COUNT, &ctx.RPT_PAGE_COUNT);
    rpt.page_break_section(Report::kPageBreak);
    // The carriage return that brings the print head to the left margin goes ahead of
    // the note in the note's own job (a job of a lone carriage return would come out
    // of the printer as a blank sheet). The page heading is declared once it is out,
    // and then printed on every page from the first.
    ReportSection& carriage_return = rpt.raw("\r");
    ReportSection& note_head = rpt.section(5);
    note_head.text(1, 7, "Q & A Note No.")
        .field(1, 22, Picture::number("zzzz9"), tec.TOPIC_NO)
        .text(1, 27, "-")
        .field(1, 28, Picture::number("zzzz9"), tec.NOTE_NO)
        .text(2, 12, "Topic:")
        .field(2, 22, Picture::string(40), ctx.TOPIC_DESC)
        .text(3, 10, "Subject:")
        .field(3, 22, Picture::string(40), tec.DESC)
        .field(5, 22, Picture::string(50), tec.NOTE_LINE[0]);
    ReportSection& note_line = rpt.section(1);
    note_line.field(1, 22, Picture::string(50), line);
    ReportSection& end = rpt.raw("\r");
    ReportSection& farewell = rpt.section(2);
    farewell.text(2, 1, "**** Thanks for using RevScout ****");
    if (fields != nullptr) {
        rpt.each_field(*fields);
        return;
    }

    rpt.open();
    rpt.print(carriage_return);
    ReportSection& page_head = rpt.heading(4);
    page_head.field(1, 1, Picture::date(), ctx.RUN_DATE)
        .text(1, 25, "R * E * V * S * C * O * U * T")
        .field(2, 1, Picture::time(), ctx.RUN_TIME)
        .text(2, 23, "Halvern Lobeshop Electronic Catalog")
        .text(3, 36, "TECHNOTE");
    rpt.print(page_head);
    rpt.print(note_head);
    std::size_t last = 14;  // the last line to print, from 0
    while (last > 0 && tec.NOTE_LINE[last].blank()) --last;
    for (std::size_t k = 1; k <= last; ++k) {
        line = tec.NOTE_LINE[k].view();
        rpt.print(note_line);
    }
    rpt.print(end);
    rpt.print(farewell);
    rpt.close();
}

}  // namespace

void print_note(Context& ctx, int page_length) { note_report(ctx, page_length, nullptr); }

void note_report_fields(Context& ctx, const FieldVisitor& fields) { note_report(ctx, 53, &fields); }

void STEC_RPT2(Context& ctx) {
    ctx.RUN_TIME = ctx.rt.time_of_day();
    ctx.RUN_DATE = ctx.rt.today();
    print_note(ctx, 53);
}

}  // namespace rs

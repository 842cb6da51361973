// Printers: where a finished print job goes.
//
// A sink is named as on the command line (--printer) or in REVSCOUT_PRINTER:
// - dir:PATH   one file per job in PATH (created when missing), named
//              YYYYMMDD-HHMMSS-NNNNNN.txt from the program's date and time and a
//              sequence number one above the highest in the directory, so that jobs
//              sort in the order printed and never overwrite one another;
// - lp         the job handed to the CUPS command `lp` on its standard input (run
//   lp:QUEUE   directly, without a shell; `-d QUEUE` when a queue is named);
// - pdf:PATH   one PDF file per job in PATH, named like the text files (.pdf), one PDF
//              page per printed page, in a monospaced font; a job with a cam card
//              ends with the card's page;
// - lp-pdf     the same PDF handed to `lp` (`-d QUEUE` when a queue is named), for a
//   lp-pdf:QUEUE  printer that takes PDF.
// Text sent to lp and written to files is UTF-8: the code page 437 characters are
// converted, the control bytes CR, LF and FF are kept as they are.
//
// A job that its sink cannot take is written to the spool directory instead (the
// PRINT directory beside DATA), unless the sink is that directory itself; the outcome
// says what happened and where the job is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/cam_card.h"

namespace rs {

struct PrinterSink {
    enum class Kind { Dir, Lp, Pdf, LpPdf };
    Kind kind = Kind::Dir;
    std::string target;  // the directory (Dir, Pdf) or the queue (Lp, LpPdf; empty = lp's default)

    // "dir:PRINT", "lp", "lp:QUEUE", "pdf:PATH", "lp-pdf", "lp-pdf:QUEUE".
    std::string name() const;
    // nullopt with the reason in `why` for a name that is not a sink.
    static std::optional<PrinterSink> parse(std::string_view text, std::string* why = nullptr);
};

struct PrintOutcome {
    bool printed = false;  // the chosen sink took the job
    bool saved = false;    // the job is in a file (the sink's or the spool directory's)
    std::string where;     // the file of the job, or the sink's name for lp
    std::string request;   // lp: the first line lp wrote ("request id is office-12 (1 file(s))")
    std::string failure;   // what went wrong with the sink (empty when printed)
};

// Every printed page of a job as the paper would show it: CR moves to the left
// margin, LF down a line, FF to a new page (a last page left empty is dropped), other
// bytes are characters put at the carriage and moving it right. Lines keep no
// trailing blanks.
std::vector<std::vector<std::string>> printed_pages(std::string_view job);

// UTF-8 of a job of code page 437 bytes, CR, LF and FF kept.
std::string job_to_utf8(std::string_view job);

// The PDF of a job (one PDF page per printed page, then the card's page when there is
// a card), made by the PDF printer's module (print/pdf_module.h); nullopt with the
// reason in `why`, also when the module is missing.
std::optional<std::string> job_to_pdf(std::string_view job, std::string* why, const CamCardPage* card = nullptr);

class Printer {
public:
    Printer() : Printer(PrinterSink{PrinterSink::Kind::Dir, "PRINT"}, "PRINT") {}
    Printer(PrinterSink sink, std::string spool_dir) : sink_(std::move(sink)), spool_(std::move(spool_dir)) {}

    const PrinterSink& sink() const { return sink_; }
    const std::string& spool_dir() const { return spool_; }

    // Prints one job (code page 437 bytes); `day` and `time` (the program's clock) name
    // its file. A cam card goes only where a PDF is made (pdf, lp-pdf); the text sinks
    // print the job alone, and a job that fails is spooled as text.
    PrintOutcome print(std::string_view job, std::int32_t day, std::int32_t time,
                       const CamCardPage* card = nullptr) const;

private:
    PrinterSink sink_;
    std::string spool_;
};

// Writes `bytes` as a new job file in `dir` (created when missing, and flushed into the
// directory above it) with the extension `ext`; the file is complete and flushed before
// it gets its name. Returns the file's path, or nullopt with the reason in `why`.
std::optional<std::string> write_job_file(const std::string& dir, std::string_view bytes, std::int32_t day,
                                          std::int32_t time, const std::string& ext, std::string* why);

// Runs `lp` (with `-d queue` when queue is not empty) with the job on its standard
// input; false with the reason in `why`. `request`, when given, gets the first line lp
// wrote on its standard output (CUPS names the job it made there).
bool run_lp(const std::string& queue, std::string_view bytes, std::string* why, std::string* request = nullptr);
// The same with `data` handed to lp as it is (a PDF).
bool run_lp_raw(const std::string& queue, std::string_view data, std::string* why, std::string* request = nullptr);

}  // namespace rs

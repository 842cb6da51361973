// The PDF printer's module: the code that makes a PDF (and the PDF library it needs)
// lives in a shared module of its own, librevscout_pdf.so, loaded only when a job is
// printed to PDF, so that no other run loads the PDF library and its image libraries.
// The program and the module meet at one C entry point taking plain data, looked up by
// the name below; a module of another interface version has another name and is
// refused as missing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

extern "C" {

// One line of a printed page: code page 437 bytes, no trailing blanks (empty: a blank line).
struct RevscoutPdfLine {
    const char* bytes;
    std::size_t size;
};

// One printed page: its lines from the top.
struct RevscoutPdfPage {
    const RevscoutPdfLine* lines;
    std::size_t count;
};

// A cam card's page (print/cam_card.h, CamCardPage) as plain data: its texts are code
// page 437 bytes.
struct RevscoutPdfCardRow {
    RevscoutPdfLine label, intake, exhaust;
};
struct RevscoutPdfCard {
    RevscoutPdfLine title;
    const RevscoutPdfLine* heading;
    std::size_t heading_count;
    const RevscoutPdfCardRow* rows;
    std::size_t row_count;
    const RevscoutPdfLine* notes;
    std::size_t note_count;
    const double* intake_lift;
    std::size_t intake_count;
    const double* exhaust_lift;
    std::size_t exhaust_count;
    double check_lift;
};

// Makes the PDF of `page_count` printed pages, then the card's page when `card` is not
// null: 0 and *out (malloc'd, to be freed with free()) of *out_size bytes; otherwise
// non-zero and the reason, a NUL-terminated text, in why (why_size bytes).
using RevscoutPdfMake = int (*)(const RevscoutPdfPage* pages, std::size_t page_count, const RevscoutPdfCard* card,
                                char** out, std::size_t* out_size, char* why, std::size_t why_size);
}

namespace rs {

// The file name of the module and the name of its entry point.
inline constexpr const char* PDF_MODULE_FILE = "librevscout_pdf.so";
inline constexpr const char* PDF_MODULE_ENTRY = "revscout_pdf_make_v1";

// Where the module is looked for, in order: beside the installed program's libraries,
// then in the build tree's lib/revscout/.
std::vector<std::string> pdf_module_places();

}  // namespace rs

// The PDF of a print job: one Letter page per printed page, Courier 10 point, 66 lines
// of 11 points a page (6 lines an inch, as on the paper of the printer); a printed page
// longer than that goes on over the next PDF page. A job with a cam card ends with the
// card's page (printer_pdf_card.cpp).
#include <hpdf.h>

#include <cstdio>

#include "runtime/cp437.h"
#include "print/printer.h"
#include "print/printer_pdf_card.h"

namespace rs {
namespace {

constexpr int kLinesPerPage = 66;
constexpr float kLeading = 11.0f;
constexpr float kFontSize = 10.0f;
constexpr float kLeft = 66.0f;  // 80 columns of 6 points centred on 612

struct PdfErrors {
    unsigned long error = 0, detail = 0;
};

void HPDF_STDCALL on_error(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
    auto* e = static_cast<PdfErrors*>(user);
    if (e->error == 0) {
        e->error = error;
        e->detail = detail;
    }
}

}  // namespace

char win_ansi(unsigned char b) {
    const char32_t u = cp437::to_unicode(b);
    if (u >= 0x20 && u < 0x7F) return static_cast<char>(u);
    if (u >= 0xA0 && u <= 0xFF) return static_cast<char>(static_cast<unsigned char>(u));
    switch (u) {
        case 0x2022:
        case 0x2219:
            return static_cast<char>(0x95);  // bullet
        case 0x0192:
            return static_cast<char>(0x83);
        case 0x2500:
        case 0x2550:
            return '-';
        case 0x2502:
        case 0x2551:
            return '|';
        default:
            break;
    }
    if (u >= 0x2500 && u <= 0x257F) return '+';  // other box-drawing corners and crossings
    return '?';
}

std::optional<std::string> job_to_pdf(std::string_view job, std::string* why, const CamCardPage* card) {
    PdfErrors errors;
    HPDF_Doc pdf = HPDF_New(on_error, &errors);
    if (!pdf) {
        if (why) *why = "cannot make a PDF: out of memory";
        return std::nullopt;
    }
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_SetInfoAttr(pdf, HPDF_INFO_CREATOR, "RevScout");
    HPDF_SetInfoAttr(pdf, HPDF_INFO_TITLE, "RevScout report");
    HPDF_Font font = HPDF_GetFont(pdf, "Courier", "WinAnsiEncoding");

    auto new_page = [&] {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_PORTRAIT);
        return page;
    };
    for (const auto& printed : printed_pages(job)) {
        std::size_t first = 0;
        do {
            HPDF_Page page = new_page();
            const float top = HPDF_Page_GetHeight(page) - (HPDF_Page_GetHeight(page) - kLinesPerPage * kLeading) / 2;
            HPDF_Page_BeginText(page);
            HPDF_Page_SetFontAndSize(page, font, kFontSize);
            for (std::size_t i = first; i < printed.size() && i < first + kLinesPerPage; ++i) {
                if (printed[i].empty()) continue;
                std::string text;
                for (unsigned char c : printed[i]) text += win_ansi(c);
                const float y = top - static_cast<float>(i - first + 1) * kLeading + 2.0f;
                HPDF_Page_TextOut(page, kLeft, y, text.c_str());
            }
            HPDF_Page_EndText(page);
            first += kLinesPerPage;
        } while (first < printed.size());
    }
    if (card != nullptr) draw_cam_card_page(pdf, *card);
    std::string out;
    if (errors.error == 0 && HPDF_SaveToStream(pdf) == HPDF_OK) {
        HPDF_UINT32 size = HPDF_GetStreamSize(pdf);
        out.resize(size);
        HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
        out.resize(size);
    }
    HPDF_Free(pdf);
    if (errors.error != 0 || out.empty()) {
        if (why) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "cannot make the PDF (PDF library error 0x%04lX, %lu)", errors.error,
                          errors.detail);
            *why = buf;
        }
        return std::nullopt;
    }
    return out;
}

}  // namespace rs

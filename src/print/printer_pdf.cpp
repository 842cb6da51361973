// The PDF of a print job: one Letter page per printed page, Courier 10 point, 66 lines
// of 11 points a page (6 lines an inch, as on the paper of the printer); a printed page
// longer than that goes on over the next PDF page. A job with a cam card ends with the
// card's page (printer_pdf_card.cpp). Built into the PDF printer's module
// (print/pdf_module.h), with every other printer_pdf*.cpp the only code that sees the
// PDF library.
#include <hpdf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "print/pdf_module.h"
#include "print/printer_pdf_card.h"
#include "runtime/cp437.h"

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

namespace {

void say(char* why, std::size_t why_size, const char* text) {
    if (why_size == 0) return;
    std::strncpy(why, text, why_size - 1);
    why[why_size - 1] = '\0';
}

std::string text_of(const RevscoutPdfLine& l) { return std::string(l.bytes, l.size); }

// The card as the card's drawing takes it.
CamCardPage card_of(const RevscoutPdfCard& c) {
    CamCardPage card;
    card.title = text_of(c.title);
    for (std::size_t i = 0; i < c.heading_count; ++i) card.heading.push_back(text_of(c.heading[i]));
    for (std::size_t i = 0; i < c.row_count; ++i)
        card.rows.push_back({text_of(c.rows[i].label), text_of(c.rows[i].intake), text_of(c.rows[i].exhaust)});
    for (std::size_t i = 0; i < c.note_count; ++i) card.notes.push_back(text_of(c.notes[i]));
    card.intake_lift.assign(c.intake_lift, c.intake_lift + c.intake_count);
    card.exhaust_lift.assign(c.exhaust_lift, c.exhaust_lift + c.exhaust_count);
    card.check_lift = c.check_lift;
    return card;
}

int make_pdf(const RevscoutPdfPage* pages, std::size_t page_count, const CamCardPage* card, char** out_bytes,
             std::size_t* out_size, char* why, std::size_t why_size) {
    PdfErrors errors;
    HPDF_Doc pdf = HPDF_New(on_error, &errors);
    if (!pdf) {
        say(why, why_size, "cannot make a PDF: out of memory");
        return 1;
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
    for (std::size_t n = 0; n < page_count; ++n) {
        const RevscoutPdfPage& printed = pages[n];
        std::size_t first = 0;
        do {
            HPDF_Page page = new_page();
            const float top = HPDF_Page_GetHeight(page) - (HPDF_Page_GetHeight(page) - kLinesPerPage * kLeading) / 2;
            HPDF_Page_BeginText(page);
            HPDF_Page_SetFontAndSize(page, font, kFontSize);
            for (std::size_t i = first; i < printed.count && i < first + kLinesPerPage; ++i) {
                const RevscoutPdfLine& line = printed.lines[i];
                if (line.size == 0) continue;
                std::string text;
                for (std::size_t b = 0; b < line.size; ++b) text += win_ansi(static_cast<unsigned char>(line.bytes[b]));
                const float y = top - static_cast<float>(i - first + 1) * kLeading + 2.0f;
                HPDF_Page_TextOut(page, kLeft, y, text.c_str());
            }
            HPDF_Page_EndText(page);
            first += kLinesPerPage;
        } while (first < printed.count);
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
        char buf[96];
        std::snprintf(buf, sizeof buf, "cannot make the PDF (PDF library error 0x%04lX, %lu)", errors.error,
                      errors.detail);
        say(why, why_size, buf);
        return 1;
    }
    *out_bytes = static_cast<char*>(std::malloc(out.size()));
    if (!*out_bytes) {
        say(why, why_size, "cannot make a PDF: out of memory");
        return 1;
    }
    std::memcpy(*out_bytes, out.data(), out.size());
    *out_size = out.size();
    return 0;
}

}  // namespace
}  // namespace rs

// The module's entry point (print/pdf_module.h); nothing thrown leaves it.
extern "C" __attribute__((visibility("default"))) int revscout_pdf_make_v1(
    const RevscoutPdfPage* pages, std::size_t page_count, const RevscoutPdfCard* card, char** out,
    std::size_t* out_size, char* why, std::size_t why_size) {
    try {
        if (card == nullptr) return rs::make_pdf(pages, page_count, nullptr, out, out_size, why, why_size);
        const rs::CamCardPage page = rs::card_of(*card);
        return rs::make_pdf(pages, page_count, &page, out, out_size, why, why_size);
    } catch (...) {
        rs::say(why, why_size, "cannot make a PDF: out of memory");
        return 1;
    }
}

// The program looks the entry point up by this name, with this type.
static_assert(std::string_view(rs::PDF_MODULE_ENTRY) == "revscout_pdf_make_v1");
[[maybe_unused]] static constexpr RevscoutPdfMake kEntryHasItsType = &revscout_pdf_make_v1;

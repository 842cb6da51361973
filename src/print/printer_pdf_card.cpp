// The cam card's page of a PDF print-out: a Letter page with the title and the
// customer's vehicle, the timing table, its notes, and the picture of the intake and
// exhaust valve lift over one cycle (crankshaft degrees 0 to 720, top and bottom dead
// centres marked, the .050" line across, the overlap shaded where both valves are
// open). Vector drawing only; the figures and texts come made (print/cam_card.h).
#include <algorithm>
#include <cmath>
#include <string>

#include "print/printer_pdf_card.h"

namespace rs {
namespace {

// The picture's frame on the page, in points.
constexpr float kPlotLeft = 96.0f, kPlotRight = 552.0f;
constexpr float kPlotBottom = 150.0f, kPlotTop = 430.0f;

struct Rgb {
    float r, g, b;
};
constexpr Rgb kIntake{0.0f, 0.2f, 0.85f};
constexpr Rgb kExhaust{0.85f, 0.05f, 0.05f};
constexpr Rgb kOverlap{0.70f, 0.90f, 0.70f};

std::string pdf_text(const std::string& cp437) {
    std::string out;
    for (unsigned char c : cp437) out += win_ansi(c);
    return out;
}

void text_at(HPDF_Page page, HPDF_Font font, float size, float x, float y, const std::string& text) {
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, size);
    HPDF_Page_TextOut(page, x, y, pdf_text(text).c_str());
    HPDF_Page_EndText(page);
}

// Text centred on x.
void text_centred(HPDF_Page page, HPDF_Font font, float size, float x, float y, const std::string& text) {
    const std::string t = pdf_text(text);
    HPDF_Page_SetFontAndSize(page, font, size);
    const float w = HPDF_Page_TextWidth(page, t.c_str());
    HPDF_Page_BeginText(page);
    HPDF_Page_TextOut(page, x - w / 2, y, t.c_str());
    HPDF_Page_EndText(page);
}

// Text ending at x.
void text_right(HPDF_Page page, HPDF_Font font, float size, float x, float y, const std::string& text) {
    const std::string t = pdf_text(text);
    HPDF_Page_SetFontAndSize(page, font, size);
    const float w = HPDF_Page_TextWidth(page, t.c_str());
    HPDF_Page_BeginText(page);
    HPDF_Page_TextOut(page, x - w, y, t.c_str());
    HPDF_Page_EndText(page);
}

void line(HPDF_Page page, float x0, float y0, float x1, float y1) {
    HPDF_Page_MoveTo(page, x0, y0);
    HPDF_Page_LineTo(page, x1, y1);
    HPDF_Page_Stroke(page);
}

// The picture's coordinates of a degree and a lift.
struct Scale {
    double top_lift;
    float x(double degree) const { return kPlotLeft + static_cast<float>(degree / 720.0) * (kPlotRight - kPlotLeft); }
    float y(double lift) const {
        return kPlotBottom + static_cast<float>(std::clamp(lift / top_lift, 0.0, 1.0)) * (kPlotTop - kPlotBottom);
    }
};

double at(const std::vector<double>& v, std::size_t i) { return i < v.size() ? v[i] : 0.0; }

// The curve where the valve is open, from the degree before it opens to the degree
// after it closes (the rest lies on the axis).
void draw_curve(HPDF_Page page, const Scale& s, const std::vector<double>& lift, Rgb colour) {
    std::size_t first = lift.size(), last = 0;
    for (std::size_t i = 0; i < lift.size() && i <= 720; ++i)
        if (lift[i] > 0) first = std::min(first, i), last = i;
    if (first == lift.size()) return;
    if (first > 0) --first;
    if (last + 1 < lift.size() && last < 720) ++last;
    HPDF_Page_SetRGBStroke(page, colour.r, colour.g, colour.b);
    HPDF_Page_SetLineWidth(page, 1.6f);
    HPDF_Page_SetLineJoin(page, HPDF_ROUND_JOIN);
    HPDF_Page_MoveTo(page, s.x(static_cast<double>(first)), s.y(lift[first]));
    for (std::size_t i = first + 1; i <= last; ++i) HPDF_Page_LineTo(page, s.x(static_cast<double>(i)), s.y(lift[i]));
    HPDF_Page_Stroke(page);
}

// The overlap: the area under both curves wherever both valves are open.
void shade_overlap(HPDF_Page page, const Scale& s, const CamCardPage& card) {
    HPDF_Page_SetRGBFill(page, kOverlap.r, kOverlap.g, kOverlap.b);
    std::size_t i = 0;
    while (i <= 720) {
        auto both = [&](std::size_t k) { return at(card.intake_lift, k) > 0 && at(card.exhaust_lift, k) > 0; };
        if (!both(i)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 <= 720 && both(j + 1)) ++j;
        // From the degree before the first open one to the degree after the last, so
        // that the shading reaches the points where the curves leave the axis.
        const std::size_t from = i > 0 ? i - 1 : i, to = j < 720 ? j + 1 : j;
        HPDF_Page_MoveTo(page, s.x(static_cast<double>(from)), s.y(0));
        for (std::size_t k = from; k <= to; ++k) {
            const double low = std::min(at(card.intake_lift, k), at(card.exhaust_lift, k));
            HPDF_Page_LineTo(page, s.x(static_cast<double>(k)), s.y(low));
        }
        HPDF_Page_LineTo(page, s.x(static_cast<double>(to)), s.y(0));
        HPDF_Page_ClosePath(page);
        HPDF_Page_Fill(page);
        i = j + 1;
    }
}

void draw_picture(HPDF_Page page, HPDF_Font font, HPDF_Font bold, const CamCardPage& card) {
    double high = 0;
    for (double v : card.intake_lift) high = std::max(high, v);
    for (double v : card.exhaust_lift) high = std::max(high, v);
    Scale s{std::max(0.1, std::ceil(high * 10.0 - 1e-9) / 10.0)};

    shade_overlap(page, s, card);

    // Lift grid and its labels, every tenth of an inch.
    HPDF_Page_SetLineWidth(page, 0.4f);
    HPDF_Page_SetGrayStroke(page, 0.8f);
    HPDF_Page_SetGrayFill(page, 0.0f);
    const int tenths = static_cast<int>(std::lround(s.top_lift * 10.0));
    for (int t = 0; t <= tenths; ++t) {
        const float y = s.y(t / 10.0);
        if (t > 0 && t < tenths) line(page, kPlotLeft, y, kPlotRight, y);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.3f", t / 10.0);
        text_right(page, font, 8, kPlotLeft - 4, y - 3, buf);
    }
    // The dead centres: every 180 degrees, numbered every 90.
    const float below = kPlotBottom - 12;
    for (int deg = 0; deg <= 720; deg += 90) {
        const float x = s.x(deg);
        text_centred(page, font, 8, x, below, std::to_string(deg));
        if (deg % 180 != 0) continue;
        if (deg > 0 && deg < 720) {
            const HPDF_UINT16 dots[] = {2, 2};
            HPDF_Page_SetDash(page, dots, 2, 0);
            HPDF_Page_SetGrayStroke(page, 0.45f);
            line(page, x, kPlotBottom, x, kPlotTop);
            HPDF_Page_SetDash(page, nullptr, 0, 0);
            HPDF_Page_SetGrayStroke(page, 0.8f);
        }
        text_centred(page, bold, 8, x, kPlotTop + 5, deg % 360 == 0 ? "TDC" : "BDC");
    }
    // The .050" line.
    const float y050 = s.y(card.check_lift);
    const HPDF_UINT16 dashes[] = {5, 3};
    HPDF_Page_SetDash(page, dashes, 2, 0);
    HPDF_Page_SetGrayStroke(page, 0.3f);
    HPDF_Page_SetLineWidth(page, 0.6f);
    line(page, kPlotLeft, y050, kPlotRight, y050);
    HPDF_Page_SetDash(page, nullptr, 0, 0);
    text_at(page, font, 7, kPlotRight + 3, y050 - 2, ".050\"");

    draw_curve(page, s, card.exhaust_lift, kExhaust);
    draw_curve(page, s, card.intake_lift, kIntake);

    // The frame and the axes' titles.
    HPDF_Page_SetGrayStroke(page, 0.0f);
    HPDF_Page_SetLineWidth(page, 0.8f);
    HPDF_Page_Rectangle(page, kPlotLeft, kPlotBottom, kPlotRight - kPlotLeft, kPlotTop - kPlotBottom);
    HPDF_Page_Stroke(page);
    text_at(page, bold, 9, kPlotLeft - 40, kPlotTop + 18, "Valve lift, inches");
    text_centred(page, bold, 9, (kPlotLeft + kPlotRight) / 2, kPlotBottom - 28,
                 "Crankshaft degrees (0 = TDC of the power stroke)");

    // The key, below the axis title.
    const float key_y = kPlotBottom - 50;
    float x = kPlotLeft + 60;
    auto key_line = [&](Rgb c, const char* name) {
        HPDF_Page_SetRGBStroke(page, c.r, c.g, c.b);
        HPDF_Page_SetLineWidth(page, 1.6f);
        line(page, x, key_y + 3, x + 24, key_y + 3);
        text_at(page, font, 9, x + 30, key_y, name);
        x += 110;
    };
    key_line(kExhaust, "Exhaust valve");
    key_line(kIntake, "Intake valve");
    HPDF_Page_SetRGBFill(page, kOverlap.r, kOverlap.g, kOverlap.b);
    HPDF_Page_Rectangle(page, x, key_y - 1, 24, 9);
    HPDF_Page_Fill(page);
    HPDF_Page_SetGrayFill(page, 0.0f);
    text_at(page, font, 9, x + 30, key_y, "Overlap (both valves open)");
}

}  // namespace

void draw_cam_card_page(HPDF_Doc pdf, const CamCardPage& card) {
    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_PORTRAIT);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    HPDF_Font bold = HPDF_GetFont(pdf, "Helvetica-Bold", "WinAnsiEncoding");
    const float left = 72.0f;

    HPDF_Page_SetGrayFill(page, 0.0f);
    float y = 730.0f;
    text_at(page, bold, 16, left, y, card.title);
    y -= 20;
    for (const std::string& h : card.heading) {
        text_at(page, font, 11, left, y, h);
        y -= 14;
    }

    // The table: the label, then the intake and exhaust columns.
    y -= 8;
    const float col_intake = left + 200, col_exhaust = left + 300;
    for (std::size_t i = 0; i < card.rows.size(); ++i) {
        const CamCardPage::Row& r = card.rows[i];
        // The heading and the rows of a figure bold, the points under them not.
        HPDF_Font f = i == 0 || (!r.label.empty() && r.label[0] != ' ') ? bold : font;
        text_at(page, f, 10, left, y, r.label);
        text_at(page, i == 0 ? bold : font, 10, col_intake, y, r.intake);
        text_at(page, i == 0 ? bold : font, 10, col_exhaust, y, r.exhaust);
        y -= 13.5f;
    }
    y -= 6;
    for (const std::string& n : card.notes) {
        text_at(page, font, 9, left, y, n);
        y -= 12;
    }

    draw_picture(page, font, bold, card);
}

}  // namespace rs

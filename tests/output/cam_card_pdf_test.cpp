// The cam card's page of a PDF print-out: the report's pages as they were, then the
// card, whose text (pdftotext) holds the figures and whose picture, rendered
// (pdftoppm), has the curves' peaks at the centrelines and the overlap shaded between
// them; no card for a custom grind or a cam the report could not read again, none on
// a text printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "output/cam_card.h"
#include "output/output.h"
#include "print/printer.h"
#include "selection/worksheet_fixture.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using testing::TestProgram;

bool poppler() {
    return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1 && "
                       "command -v pdftoppm >/dev/null 2>&1") == 0;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text of each page of a PDF (pdftotext, runs of blanks made one).
std::vector<std::string> pdf_pages_text(const std::string& pdf, const std::string& scratch) {
    const std::string text = scratch + "/text.txt";
    if (std::system(("pdftotext -layout '" + pdf + "' '" + text + "'").c_str()) != 0) {
        ADD_FAILURE() << "pdftotext failed on " << pdf;
        return {};
    }
    std::vector<std::string> pages(1);
    for (char c : slurp(text)) {
        if (c == '\f')
            pages.emplace_back();
        else
            pages.back() += c;
    }
    if (pages.back().empty()) pages.pop_back();  // pdftotext ends every page with a form feed
    for (auto& p : pages) p = std::regex_replace(p, std::regex("[ ]+"), " ");
    return pages;
}

// The recommendation of the fixture's HL11-270H as the report prints it.
void set_up(Context& ctx) {
    testing::add_message(ctx, 40, "Thank you for choosing Halvern Lobeshop.");
    CamRecord cam = testing::fixture_cam();
    ctx.CAM = cam;
    testing::add_or_fail(ctx.CAMFILE);
    ctx.CAM = {};  // the report reads the cam again
    ctx.MOD.ROCKER_RATIO = 1.5;
    WorksheetGroup& ws = ctx.WORKSHEET;
    ws.CAM_FOUND = 1;
    ws.CAM_PART_NO = "HL11-270H";
    ws.VEH_YEAR_MAKE = "1969 Camaro RS";
    ws.MFR_NAME = "Chevrolet";
    ws.MODEL_NAME = "Small Block V8";
    ws.DISPLACEMENT = 350;
    ctx.CAM_MSG = "Part no.  HL11-270H";
    ctx.TEST_RESULTS = "111111";
    ctx.RECORD_NO = 7;
    ctx.CONFIG.CONFIG_PAGE_EJECT = 1;
}

void print_on_pdf(TestProgram& p, const std::string& dir) {
    p.ctx.printing.printer = Printer({PrinterSink::Kind::Pdf, dir}, p.spool_dir());
    CS2_RPT(p.ctx);
    ASSERT_TRUE(p.ctx.printing.last.printed) << p.ctx.printing.last.failure;
}

TEST(CamCardPdf, TheLastPageHoldsTheCardsFigures) {
    if (!poppler()) GTEST_SKIP() << "pdftotext, pdfinfo or pdftoppm (poppler-utils) is not installed";
    TestProgram p;
    set_up(p.ctx);
    print_on_pdf(p, p.dir.path() + "/pdf");
    const std::vector<std::string> pages = pdf_pages_text(p.ctx.printing.last.where, p.dir.path());
    ASSERT_EQ(pages.size(), 2u);  // the report's one page, then the card
    EXPECT_NE(pages[0].find("Part no. HL11-270H"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[0].find("Cam card"), std::string::npos) << pages[0];
    const std::string& card = pages[1];
    // 270/276 on 112: 135-112 = 23, 135+112-180 = 67, 138+112-180 = 70, 138-112 = 26,
    // overlap 49; at .050" (212/218) 106-112 = -6, 38, 41, 109-112 = -3, overlap -9.
    for (const char* line : {"Cam card HL11-270H",
                             "Vehicle: 1969 Camaro RS",
                             "Engine: Chevrolet Small Block V8, 350 C.I.D.",
                             "Intake Exhaust",
                             "Advertised duration 270 276",
                             "Opens 23 BTDC 70 BBDC",
                             "Closes 67 ABDC 26 ATDC",
                             "Duration at .050\" 212 218",
                             "Opens 6 ATDC 41 BBDC",
                             "Closes 38 ABDC 3 BTDC",
                             "Centerline 112 ATDC 112 BTDC",
                             "Valve lift, 1.50 rockers 0.447 0.454",
                             "Lobe separation 112",
                             "Overlap, advertised 49",
                             "Overlap at .050\" -9",
                             "Timed straight up (0 degrees advance)",
                             "their shape between them is modelled",
                             "Valve lift, inches",
                             "Crankshaft degrees",
                             "TDC BDC TDC BDC TDC",
                             "0 90 180 270 360 450 540 630 720",
                             "0.500", "0.000", ".050\"",
                             "Exhaust valve", "Intake valve", "Overlap (both valves open)"})
        EXPECT_NE(card.find(line), std::string::npos) << line << "\n" << card;
}

// The report's pages are the ones a job without a card makes; the card adds one.
TEST(CamCardPdf, TheReportsPagesStayAsTheyWere) {
    if (!poppler()) GTEST_SKIP() << "pdftotext, pdfinfo or pdftoppm (poppler-utils) is not installed";
    testing::TempDir dir;
    std::string job = "    Halvern Lobeshop\r\n\r\n Part no.  CAM-1\r\n\r\n\n\r\f\rPage two\r\n\r\n\n\r\f\r";
    const CamCardPage card = cam_card_page(cam_card(testing::fixture_cam(), 1.5), "1969 Camaro", "");
    std::string why;
    const auto plain = job_to_pdf(job, &why), with_card = job_to_pdf(job, &why, &card);
    ASSERT_TRUE(plain && with_card) << why;
    std::ofstream(dir.path() + "/plain.pdf", std::ios::binary) << *plain;
    std::ofstream(dir.path() + "/card.pdf", std::ios::binary) << *with_card;
    const auto a = pdf_pages_text(dir.path() + "/plain.pdf", dir.path());
    const auto b = pdf_pages_text(dir.path() + "/card.pdf", dir.path());
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0], a[0]);
    EXPECT_EQ(b[1], a[1]);
    EXPECT_NE(b[2].find("Cam card HL11-270H"), std::string::npos) << b[2];
}

// No card where the report knows no catalogue cam: a custom grind, a cam not found
// again by its part number. A text printer gets the job alone either way.
TEST(CamCardPdf, NoCardWithoutACatalogueCam) {
    if (!poppler()) GTEST_SKIP() << "pdftotext, pdfinfo or pdftoppm (poppler-utils) is not installed";
    struct Case {
        const char* name;
        void (*change)(Context&);
    } cases[] = {
        {"custom grind",
         [](Context& ctx) {
             ctx.WORKSHEET.CAM_FOUND = 0;
             ctx.CAM_MSG = "Let us custom grind a cam for you!";
         }},
        {"cam not on file", [](Context& ctx) { ctx.WORKSHEET.CAM_PART_NO = "HL99-999Z"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram p;
        set_up(p.ctx);
        c.change(p.ctx);
        print_on_pdf(p, p.dir.path() + "/pdf");
        const std::vector<std::string> pages = pdf_pages_text(p.ctx.printing.last.where, p.dir.path());
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].find("Cam card"), std::string::npos) << pages[0];
        EXPECT_NE(pages[0].find("Thanks for using RevScout"), std::string::npos) << pages[0];
    }
}

// ---- The picture, rendered.

struct Image {
    int width = 0, height = 0;
    std::string rgb;  // 3 bytes a pixel, row after row
    int r(int x, int y) const { return static_cast<unsigned char>(rgb[static_cast<std::size_t>((y * width + x) * 3)]); }
    int g(int x, int y) const { return static_cast<unsigned char>(rgb[static_cast<std::size_t>((y * width + x) * 3 + 1)]); }
    int b(int x, int y) const { return static_cast<unsigned char>(rgb[static_cast<std::size_t>((y * width + x) * 3 + 2)]); }
};

// A binary PPM (P6, maxval 255) as pdftoppm writes it.
Image read_ppm(const std::string& path) {
    Image im;
    const std::string data = slurp(path);
    std::size_t at = 0;
    auto word = [&] {
        while (at < data.size() && (std::isspace(static_cast<unsigned char>(data[at])) || data[at] == '#')) {
            if (data[at] == '#')
                while (at < data.size() && data[at] != '\n') ++at;
            else
                ++at;
        }
        const std::size_t from = at;
        while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
        return data.substr(from, at - from);
    };
    if (word() != "P6") return im;
    im.width = std::stoi(word());
    im.height = std::stoi(word());
    if (word() != "255") return {};
    ++at;  // the one blank after the header
    im.rgb = data.substr(at);
    if (im.rgb.size() < static_cast<std::size_t>(im.width * im.height * 3)) return {};
    return im;
}

TEST(CamCardPdf, ThePictureHasThePeaksAtTheCentrelinesAndTheOverlapBetween) {
    if (!poppler()) GTEST_SKIP() << "pdftotext, pdfinfo or pdftoppm (poppler-utils) is not installed";
    testing::TempDir dir;
    // HL11-260H: exhaust centreline 112 BTDC (degree 248), intake 112 ATDC (472);
    // both open from 18 BTDC (342) to 23 ATDC (383).
    CamRecord cam = testing::fixture_cam();
    cam.PART_NO = "HL11-260H";
    cam.INT_ADV_DUR = 260;
    cam.EXH_ADV_DUR = 270;
    cam.INT_DUR_050 = 206;
    cam.EXH_DUR_050 = 216;
    cam.INT_LIFT = 0.443;
    cam.EXH_LIFT = 0.465;
    const CamCardPage card = cam_card_page(cam_card(cam, 1.5), "1969 Camaro", "");
    std::string why;
    const auto pdf = job_to_pdf("Report\r\n", &why, &card);
    ASSERT_TRUE(pdf) << why;
    std::ofstream(dir.path() + "/card.pdf", std::ios::binary) << *pdf;
    ASSERT_EQ(std::system(("pdftoppm -f 2 -l 2 -r 100 -singlefile '" + dir.path() + "/card.pdf' '" + dir.path() +
                           "/card'").c_str()),
              0);
    const Image im = read_ppm(dir.path() + "/card.ppm");
    ASSERT_GT(im.width, 0) << "pdftoppm wrote no picture";

    // The frame: the rows with the longest runs of dark pixels are its top and bottom
    // edges; the bottom one is the degree axis from 0 to 720.
    auto dark = [&](int x, int y) { return im.r(x, y) < 90 && im.g(x, y) < 90 && im.b(x, y) < 90; };
    std::vector<int> longest(static_cast<std::size_t>(im.height));
    std::vector<std::pair<int, int>> extent(static_cast<std::size_t>(im.height));
    for (int y = 0; y < im.height; ++y) {
        int run = 0;
        for (int x = 0; x < im.width; ++x) {
            run = dark(x, y) ? run + 1 : 0;
            if (run > longest[static_cast<std::size_t>(y)]) {
                longest[static_cast<std::size_t>(y)] = run;
                extent[static_cast<std::size_t>(y)] = {x - run + 1, x};
            }
        }
    }
    const int max_run = *std::max_element(longest.begin(), longest.end());
    ASSERT_GT(max_run, im.width / 2) << "no frame found";
    int top = -1, bottom = -1;
    for (int y = 0; y < im.height; ++y)
        if (longest[static_cast<std::size_t>(y)] >= max_run * 9 / 10) {
            if (top < 0) top = y;
            bottom = y;
        }
    ASSERT_GT(bottom - top, 100) << "the frame's top and bottom edges were not told apart";
    const auto [left, right] = extent[static_cast<std::size_t>(bottom)];
    auto degree = [&](double x) { return (x - left) / (right - left) * 720.0; };

    auto blue = [&](int x, int y) { return im.b(x, y) > 150 && im.r(x, y) < 90 && im.g(x, y) < 130; };
    auto red = [&](int x, int y) { return im.r(x, y) > 150 && im.g(x, y) < 90 && im.b(x, y) < 90; };
    auto shade = [&](int x, int y) {
        return im.g(x, y) > 200 && im.r(x, y) > 140 && im.r(x, y) < 215 && im.b(x, y) > 140 && im.b(x, y) < 215 &&
               im.g(x, y) - im.r(x, y) > 25;
    };
    // A curve's peak: the middle of its pixels in the highest row inside the frame
    // that holds any.
    auto peak = [&](const std::function<bool(int, int)>& is) {
        for (int y = top + 3; y < bottom - 2; ++y) {
            double sum = 0;
            int n = 0;
            for (int x = left + 3; x < right - 2; ++x)
                if (is(x, y)) sum += x, ++n;
            if (n > 0) return degree(sum / n);
        }
        return -1.0;
    };
    EXPECT_NEAR(peak(red), 248, 4);   // the exhaust
    EXPECT_NEAR(peak(blue), 472, 4);  // the intake

    // The overlap's shading lies around TDC, where both valves are open (its thin ends
    // lie under the curves' lines).
    int first = im.width, last = -1, count = 0;
    for (int y = top + 3; y < bottom - 2; ++y)
        for (int x = left + 3; x < right - 2; ++x)
            if (shade(x, y)) {
                first = std::min(first, x);
                last = std::max(last, x);
                ++count;
            }
    ASSERT_GT(count, 20) << "no overlap shading";
    EXPECT_GE(degree(first), 342 - 3);
    EXPECT_LE(degree(last), 383 + 3);
    EXPECT_LT(degree(first), 355);
    EXPECT_GT(degree(last), 365);
}

}  // namespace
}  // namespace rs

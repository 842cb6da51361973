/*
 * Builds the title screen on the caller's form: the areas with their attributes first, then the
 * block graphic on rows 9 to 12, then the frame and the text. Block and frame characters are
 * single code page 437 bytes, not UTF-8.
 */
#include "data/notice_screen.h"

#include <string>
#include <utility>
#include <vector>

#include "runtime/form.h"

namespace rs {

namespace {
using Spans = std::vector<std::pair<int, int>>;  // first and last column of each run

// One row of the block graphic: full blocks over the given runs, the rest untouched.
void blocks(Form& form, int row, const Spans& spans) {
    // Both columns belong to the run, hence the + 1: {16, 18} becomes three blocks.
    for (auto [first, last] : spans) form.text(row, first, std::string(static_cast<std::size_t>(last - first + 1), '\xDB'));
}
}  // namespace

void declare_notice_screen(Form& form) {
    // The first area spans the graphic: four rows from 9, 45 columns from 16, so up to column 60
    // where the last run ends.
    form.area({9, 16, 4, 45}, 0x0E)
        .area({24, 7, 1, 61}, 0x03)
        .area({7, 21, 1, 37}, 0x03)
        .area({6, 21, 1, 36}, 0x03)
        .area({23, 7, 1, 67}, 0x03)
        .area({25, 1, 1, 80}, 0x07);
    blocks(form, 9, {{16, 18}, {25, 26}, {44, 45}, {58, 60}});
    const Spans middle = {{16, 18}, {21, 22}, {25, 26}, {29, 30}, {34, 35},
                          {39, 40}, {44, 45}, {49, 50}, {54, 55}, {58, 60}};
    blocks(form, 10, middle);
    blocks(form, 11, middle);
    blocks(form, 12, {{16, 18}, {29, 30}, {49, 50}, {58, 60}});
    form.line(13, 13, 0xDA, 0xC4, 49, 0xBF)
        .line(14, 13, 0xB3, 0, 49, 0xB3, 7)
        .line(21, 13, 0xC0, 0xC4, 49, 0xD9)
        .text(4, 26, "R  E  V    S  C  O  U  T", 0x03)
        .text(6, 21, "Halvern Lobeshop Electronic Catalog")
        .text(17, 21, "Screen design: the Lobeshop catalog team")
        .text(23, 11, "(c) 2026 Halvern Lobeshop - screens by the catalog team");
}

}  // namespace rs

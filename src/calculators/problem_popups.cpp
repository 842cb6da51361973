// DISP_PROBLEM and TIRE_PROBLEM: the two "PROBLEM" pop-ups of the calculation routines,
// a red box with its title in the top line and a shadow. The figure in question is
// shown on the row above the box, where it falls on the calculator's own field
// beneath. Each waits for one key, which closes it.
#include <string>

#include "calculators/calculators.h"
#include "data/context.h"
#include "runtime/form.h"

namespace rs {

namespace {

constexpr std::uint8_t kProblemAttr = 0x4F;
constexpr std::uint8_t kValueAttr = 0x0B;

// The box: window rows 2 to 9 of a 10 x 43 window at (row, col); the first row, the
// last column and the last row are the caller's and the shadow's.
void declare_problem(Form& f, int row, int col, const char* const lines[3]) {
    auto r = [row](int n) { return row + n - 1; };
    auto c = [col](int n) { return col + n - 1; };
    f.transparent();
    for (int n = 2; n <= 9; ++n) f.text(r(n), col, std::string(42, ' '), kProblemAttr);
    f.text(r(2), col, "\xDA" + std::string(16, '\xC4') + "PROBLEM" + std::string(17, '\xC4') + "\xBF", kProblemAttr);
    f.line(r(3), col, 0xB3, 0, 40, 0xB3, 6, kProblemAttr);
    f.text(r(9), col, "\xC0" + std::string(40, '\xC4') + "\xD9", kProblemAttr);
    f.line(r(3), c(43), 0xDB, 0, 0, 0, 7);
    f.text(r(10), c(3), std::string(41, '\xDB'));
    for (int n = 0; n < 3; ++n) f.text(r(3 + n), c(4), lines[n]);
    f.text(r(8), c(8), "Press <Enter> to continue.");
}

void wait_one_key(Context& ctx, Form& f) {
    f.open();
    ctx.rt.screen.cursor_off();
    ctx.rt.wait_any_key();
    f.close();
}

}  // namespace

void DISP_PROBLEM(Context& ctx, std::int16_t displacement, std::int16_t low, std::int16_t high) {
    const int row = 14, col = 20;
    static const char* const lines[3] = {"The displacement calculated is not", "within the acceptable range for the",
                                         "engine model selected.  Displacement"};
    std::int16_t shown = displacement, low_v = low, high_v = high;
    Form f(ctx.rt, {row, col, 10, 43}, kProblemAttr);
    declare_problem(f, row, col, lines);
    f.show(row, col + 21, Picture::number("zzz9"), shown, kValueAttr);
    f.text(row + 5, col + 3, "must be")
        .text(row + 5, col + 16, "to")
        .text(row + 5, col + 24, "cubic inches.");
    f.show(row + 5, col + 11, Picture::number("zzz9"), low_v, kValueAttr);
    f.show(row + 5, col + 19, Picture::number("zzz9"), high_v, kValueAttr);
    wait_one_key(ctx, f);
}

void TIRE_PROBLEM(Context& ctx) {
    const int row = 11, col = 20;
    static const char* const lines[3] = {"The tire diameter entered is outside", "the acceptable range for RevScout",
                                         "processing.  Tire diameter must be"};
    Form f(ctx.rt, {row, col, 10, 43}, kProblemAttr);
    declare_problem(f, row, col, lines);
    f.show(row, col + 22, Picture::number("z9.99"), ctx.UTILITY.UT_TIRE_DIAM, kValueAttr);
    f.text(row + 5, col + 16, "to").text(row + 5, col + 25, "inches.");
    f.show(row + 5, col + 10, Picture::number("z9.99"), ctx.CONFIG.CONFIG_TIRE_MIN, kValueAttr);
    f.show(row + 5, col + 19, Picture::number("z9.99"), ctx.CONFIG.CONFIG_TIRE_MAX, kValueAttr);
    wait_one_key(ctx, f);
}

}  // namespace rs

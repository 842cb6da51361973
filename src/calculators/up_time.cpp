// UP_TIME: the cam timing calculator. After the fourth figure the timing points are
// shown and input waits, invisible, below the inputs, with a prompt there saying so
// for as long as it waits; completing that spot opens the message panel with message
// 48. Esc in the panel goes back to the degrees of advance, Enter there closes the
// calculator.
//
// A negative timing point (a short duration: the valve opens after top dead centre or
// closes before bottom dead centre) is shown with a minus sign just before its first
// digit, "-12.50"; the field has six places like the others, so a point of -100 or
// below shows as asterisks, as any figure too large for its field does.
#include <array>
#include <string>

#include "calculators/calc_form.h"
#include "calculators/calculators.h"
#include "runtime/help_topics.h"
#include "data/procedures.h"

namespace rs {

namespace {
const char* const kDegree = "\xF8";

// A timing point as its zz9.99 field shows it, with a floating minus sign.
std::string timing_figure(double v) {
    const Picture mask = Picture::number("zz9.99");
    std::string shown = mask.format(v < 0 ? -v : v);
    if (v >= 0 || shown == mask.format(0.0)) return shown;
    const std::size_t first = shown.find_first_not_of(' ');
    if (first == 0 || first == std::string::npos) return std::string(shown.size(), '*');
    shown[first - 1] = '-';
    return shown;
}
}  // namespace

void UP_TIME(Context& ctx) {
    UtTiming& t = ctx.UTILITY.UT_TIMING;
    // The seven points as shown: int open, int close, exh open, exh close, the two
    // centrelines, overlap.
    std::array<Str<6>, 7> shown;
    const std::array<const double*, 7> points = {&t.UT_INT_OPEN, &t.UT_INT_CLOSE, &t.UT_EXH_OPEN, &t.UT_EXH_CLOSE,
                                                 &t.UT_INT_CL,   &t.UT_EXH_CL,    &t.UT_OVERLAP};
    auto input = [&](int row, const char* label, std::int16_t& var, CalcStep step = {}) {
        return calc_entry(row, label, 11, 39, "999", var, kDegree, 43, std::move(step));
    };
    // The prompt of the wait below the inputs, in the row it has to itself (window row
    // 10, left of the invisible field); blank in the window colour while it does not wait.
    constexpr int kStopField = 6;
    const std::string prompt = "Press ENTER for the message";
    auto show_prompt = [prompt](Context& c, bool on) {
        c.rt.screen.put_text(2 + 10 - 1, 13 + 11 - 1, on ? prompt : std::string(prompt.size(), ' '),
                             on ? kCalcPromptAttr : kCalcWindowAttr);
    };
    CalcField stop;
    stop.kind = CalcFieldKind::Stop;
    stop.row = 10;
    stop.col = 39;
    stop.var = ctx.STOP_FIELD_25;
    stop.step = [show_prompt](CalcRun& run) {
        show_prompt(run.ctx, false);
        UP_TIME2(run.ctx);
        if (!accepted_key(run.ctx.rt.last_key())) run.select(run.field() - 1);
    };

    CalcScreen s;
    s.help = std::string(help::TIMING);
    s.window = {{2, 13, 18, 59}, true, CalcShadow::BlackRow, false};
    s.title = "Cam Timing Calculator";
    s.title_col = 19;
    s.on_open = [&t] { t = {}; };
    bool prompting = false;
    s.on_wait = [&prompting, show_prompt](CalcRun& run, int field) {
        if ((field == kStopField) == prompting) return;
        prompting = field == kStopField;
        show_prompt(run.ctx, prompting);
    };
    s.each_pass = [&] {
        for (std::size_t i = 0; i < points.size(); ++i) shown[i] = timing_figure(*points[i]);
    };
    s.fields = {
        input(6, "Intake lobe duration    :", t.UT_INT_DUR),
        input(7, "Exhaust lobe duration   :", t.UT_EXH_DUR),
        input(8, "Lobe separation angle   :", t.UT_LOBE_SEP),
        input(9, "Degrees of advance      :", t.UT_ADVANCE,
              [](CalcRun& run) {
                  CALC_TIMING(run.ctx);
                  run.ctx.RET_VAL = LOAD_MSG8(run.ctx, 48);
                  run.display();
              }),
        stop,
    };
    s.texts = {
        {11, 6, "Timing Points :"},
        {12, 6, "Intake  Opens"}, {12, 27, kDegree}, {12, 29, "BTDC  Closes"}, {12, 49, kDegree}, {12, 51, "ABDC"},
        {13, 6, "Exhaust Opens"}, {13, 27, kDegree}, {13, 29, "BBDC  Closes"}, {13, 49, kDegree}, {13, 51, "ATDC"},
        {14, 6, "Intake  Centerline"}, {14, 33, kDegree},
        {15, 6, "Exhaust Centerline"}, {15, 33, kDegree},
        {16, 6, "Length of Overlap"}, {16, 33, kDegree},
    };
    const Picture six = Picture::string(6);
    s.shows = {{12, 20, six, shown[0]}, {12, 42, six, shown[1]}, {13, 20, six, shown[2]}, {13, 42, six, shown[3]},
               {14, 26, six, shown[4]}, {15, 26, six, shown[5]}, {16, 26, six, shown[6]}};
    s.first_row = 16;
    s.first_col = 32;
    s.last_row = 10;
    s.last_col = 40;
    run_calculator(ctx, s);
}

}  // namespace rs

// CS_FORM3: the cam selection worksheet. One full screen whose input order is the order
// of the dialogue: the answers from the vehicle down to the exhaust, with invisible
// placeholders between them that open the lists and pop-ups, run the tests and walk
// back on Esc; then the end sequence (confirmation, mailing list, recommendation,
// "try again"). The help box always explains the answer asked next.
#include "calculators/calculators.h"
#include "data/context.h"
#include "mailing/mailing.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "runtime/idle_clock.h"
#include "runtime/keys.h"
#include "selection/selection.h"
#include "selection/worksheet_actions.h"
#include "selection/worksheet_screen.h"

namespace rs {

namespace {

// The answers the calculators can change or clear, as they stood before F9 or Alt+C.
struct SharedAnswers {
    std::int16_t displacement = 0;
    std::int32_t weight = 0;
    double tire = 0;
    double gear = 0;
};

SharedAnswers shared_answers(const WorksheetGroup& w) {
    return {w.DISPLACEMENT, w.VEH_WEIGHT, w.TIRE_DIAM, w.GEAR_RATIO};
}

// Where input goes on after F9 or Alt+C at the answer `here`: back to that answer,
// unless the calculators changed one given before it whose consequences nobody works
// out again. A new displacement needs its range, and with it the duration row and the
// tests, found again; a weight, tyre or gear ratio cleared has to be given again. Input
// then goes back to the first such answer, with its help. (A tyre or gear ratio the rpm
// calculator changes has the engine speed and its test worked out again there.)
int after_calculators(Context& ctx, const SharedAnswers& was, int here) {
    const SharedAnswers now = shared_answers(ctx.WORKSHEET);
    struct Back {
        int field;
        bool stale;
        std::int16_t help;
    };
    const Back backs[] = {
        {Displacement, now.displacement != was.displacement, 5},
        {Weight, now.weight != was.weight, 9},
        {Tire, now.tire == 0 && was.tire != 0, 8},
        {Gear, now.gear == 0 && was.gear != 0, 10},
    };
    for (const Back& b : backs) {
        if (b.field < here && b.stale) {
            worksheet_message(ctx, b.help);
            return b.field;
        }
    }
    return here;
}

}  // namespace

void CS_FORM3(Context& ctx) {
    WorksheetGroup& w = ctx.WORKSHEET;
    // The name given on the mailing-list form serves every try of this visit ("try
    // again" is the same customer) and goes with it, however the worksheet is left.
    struct ForgetOnLeaving {
        Context& ctx;
        ~ForgetOnLeaving() { forget_customer(ctx); }
    } forget_on_leaving{ctx};
    Form form(ctx.rt, {1, 1, 25, 80}, 0x70, help::WORKSHEET);
    declare_worksheet(form, ctx);
    // F1 explains the answer asked now with its own help message, then the keys.
    form.help_lead([&ctx] { return worksheet_help_lines(ctx); });
    // The one-digit field waits with its own help, also when Esc walked back to it.
    form.on_wait([&](int n) {
        if (n != 2) return;
        worksheet_message(ctx, 1);
        form.draw_elements();
    });
    form.open();
    ctx.rt.screen.cursor_off();
    UTIL_2_CS(ctx, worksheet_link());
    worksheet_message(ctx, 1);
    IDLE_OFF(ctx.rt);
    form.draw();

    double size_diameter = 0;  // see WorksheetTurn

    for (;;) {
        form.draw();
        form.reset_alerts();
        form.alert(key::Accept);
        form.alert(key::Reject);
        form.alert(key::F9);
        form.alert(key::AltC);
        const int field = form.accept();
        const int k = form.last_key();
        // The alerted keys count only where they ended a wait (an answer); a list or
        // pop-up left with one of them must not restart completion at a placeholder.
        const bool answer = form.field_kind(field) == FieldKind::Entry;
        if (answer && (k == key::F9 || k == key::AltC)) {
            form.take(field);
            const SharedAnswers was = shared_answers(w);
            const std::int16_t saved = ctx.ACTION;
            if (k == key::F9)
                RUN_UTIL(ctx, worksheet_link());
            else
                CLR_CALCS(ctx);
            ctx.ACTION = saved;
            if (double{w.TIRE_DIAM} != was.tire) w.TIRE_SIZE = "";
            form.select(after_calculators(ctx, was, field));
            continue;
        }
        if (k == key::Reject) return;
        if (answer && k == key::Accept) {
            form.take_all();
            form.complete_all();
            continue;
        }
        WorksheetTurn turn{ctx, form, k == key::Esc, size_diameter};
        if (worksheet_action(turn, field) == WorksheetNext::Leave) return;
    }
}

}  // namespace rs

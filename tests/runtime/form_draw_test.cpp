// Redrawing a form: whatever changed on the screen or in the variables since the last
// draw, the screen afterwards holds exactly what drawing every element and field again
// would give (elements later in drawing order stay on top of earlier ones).
#include <gtest/gtest.h>

#include <functional>

#include "runtime/form.h"
#include "support/screen_rows.h"

namespace rs {
namespace {

struct Vars {
    Str<10> shown{"display"};
    Str<8> typed{"entry"};
    std::int16_t count = 5;
};

// Overlaps on purpose: a text over the display field, a box around both, a line whose
// middle is left alone, an area beneath an entry.
void declare(Form& f, Vars& v) {
    f.area({2, 2, 6, 40}, 0x1E)
        .box({2, 2, 6, 40}, true)
        .line(9, 3, 0xC3, 0, 20, 0xB4, 2, 0x1F);
    f.show(3, 5, Picture::string(10), v.shown, 0x1F);
    f.text(3, 8, "XY");
    f.show(4, 5, Picture::number("zz9"), v.count);
    f.area({4, 5, 1, 2}, 0x4F);
    f.placeholder(1, 1);
    f.entry(5, 5, Picture::string(8), v.typed, {.attr = 0x1F, .edit_attr = 0x4F});
    f.pause(6, 5, "Go on");
    f.placeholder(1, 1);
}

TEST(FormDraw, ARedrawGivesWhatDrawingEverythingAgainGives) {
    ListKeyboard keys;
    NullDisplay display;
    FixedClock clock{day_number({2026, 12, 22}), 0};
    Runtime rt{keys, display, clock};
    rt.screen.put_text(3, 30, "beneath the form", 0x07);
    rt.screen.put_text(25, 1, "bottom line");
    Vars v;
    Form form(rt, {2, 2, 8, 42}, 0x70);
    declare(form, v);
    form.transparent();
    form.open();

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"the display variable under the text", [&] { v.shown = "other text"; }},
        {"a cell under the text written over", [&] { rt.screen.put_text(3, 9, "#", 0x07); }},
        {"a cell of the display field written over", [&] { rt.screen.put_text(3, 6, "#"); }},
        {"an attribute under an area", [&] { rt.screen.at(4, 6).attr = 0x07; }},
        {"a number under an area", [&] { v.count = 123; }},
        {"the entry's variable", [&] { v.typed = "new"; }},
        {"a cell inside the box that no element draws", [&] { rt.screen.put_text(7, 30, "kept"); }},
        {"a cell outside the form", [&] { rt.screen.put_text(25, 20, "kept too"); }},
        {"the middle of the line", [&] { rt.screen.put_text(9, 10, "mid"); }},
        {"a pop-up opened and closed over it", [&] {
             Form popup(rt, {3, 3, 4, 20}, 0x4F);
             popup.text(4, 4, "pop-up");
             popup.open();
             popup.close();
         }},
        {"a window left open over it", [&] {
             rt.screen.save_window({3, 3, 2, 10});
             rt.screen.blank({3, 3, 2, 10}, 0x4F);
         }},
        {"the window closed again", [&] { rt.screen.restore_window(); }},
        {"text typed into the entry and not taken", [&] {
             keys.type("ab");
             keys.push(key::Accept);
             form.reset_alerts();
             form.alert(key::Accept);
             ASSERT_EQ(form.accept(), 1);
             ASSERT_EQ(form.accept(), 2);
             ASSERT_EQ(form.last_key(), key::Accept);
             ASSERT_EQ(testing::cells(rt.screen, 5, 5, 3), "ab ") << "shown until the next draw";
         }},
    };
    for (const Change& c : changes) {
        c.apply();
        // What drawing everything again over the same screen gives.
        Runtime ref_rt{keys, display, clock};
        ref_rt.screen = rt.screen;
        Vars ref_v = v;
        Form ref(ref_rt, {2, 2, 8, 42}, 0x70);
        declare(ref, ref_v);
        ref.transparent();
        ref.open();

        form.draw();
        for (int r = 1; r <= kRows; ++r) {
            EXPECT_EQ(testing::row(rt.screen, r), testing::row(ref_rt.screen, r)) << c.what << ", row " << r;
            for (int col = 1; col <= kCols; ++col)
                ASSERT_EQ(rt.screen.at(r, col).attr, ref_rt.screen.at(r, col).attr)
                    << c.what << ", row " << r << " column " << col;
        }
    }
    EXPECT_EQ(testing::cells(rt.screen, 3, 5, 10), "othXY text") << "the text stays on top of the display field";
    EXPECT_EQ(testing::cells(rt.screen, 25, 20, 8), "kept too");
}

}  // namespace
}  // namespace rs

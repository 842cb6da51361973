// A result that falls exactly on a half of its last place is rounded away from zero,
// like every other result, also where the binary arithmetic lands a hair below the
// half: 2 x 1000 x 21.06 / 1728 is 24.375 exactly and shows as 24.38, not 24.37.
// Each case is typed into its calculator and read off the screen.
#include <gtest/gtest.h>

#include <functional>

#include "calculators/calc_fixture.h"
#include "runtime/keys.h"

namespace rs {
namespace {

using testing::TestProgram;
using testing::WindowView;

void type(TestProgram& p, const std::string& text) {
    p.keys.type(text);
    p.keys.push(key::Enter);
}

struct Shown {
    int row, col;
    std::string text;
};

struct HalfCase {
    const char* name;
    void (*run)(Context&);
    Rect window;
    std::function<void(UtilityGroup&)> preset;  // values already in the calculators
    std::vector<std::string> typed;             // one figure (or menu letter) per input
    std::vector<Shown> shown;                   // with input waiting after the last one
};

TEST(ExactHalves, AreRoundedAwayFromZeroOnScreen) {
    const HalfCase cases[] = {
        // The ratio is shown rounded by its field: 30.09 / 6.00 = 5.015 (a 1.917 stroke
        // under a 4.000 bore is 24.0897 cubic inches, a 98.32 cc chamber 5.9999).
        {"compression ratio", UP_COMPRATIO, {4, 14, 18, 54}, {}, {"4", "1.917", "0", "0", "98.32", "0"},
         {{15, 30, " 5.02"}}},
        // The cylinder count works the volume out afresh: a 345.11 cc chamber over no
        // bore is 21.06 cubic inches. Two intake strokes a revolution: 24.375 cfm at
        // 1000 rpm, 73.125 at 3000, 121.875 at 5000.
        {"air flow, 4 cylinders of 21.06", UP_THEAIR, {2, 14, 19, 54},
         [](UtilityGroup& ut) { ut.UT_HEAD_CC = 345.11; },
         {"1", "4"},
         {{6, 30, " 21.06"}, {11, 29, "    24.38"}, {12, 29, "    48.75"}, {13, 29, "    73.13"},
          {14, 29, "    97.50"}, {15, 29, "   121.88"}}},
        // 55 x 2.70 x 336.2 / 24.60 = 2029.5
        {"rpm at 55 mph", [](Context& c) { UP_RPM(c); }, {4, 14, 15, 54}, {}, {"55", "2.7", "24.6"}, {{11, 28, " 2030"}}},
        // 5880 x 304 / 3456 x 0.9 = 465.5
        {"carburettor, high performance", UP_CARB, {5, 14, 15, 55}, {}, {"304", "5880", "2"}, {{13, 30, " 466"}}},
        // 24.00 / 25.60 x 4.56 = 4.275; 25.60 / 24.00 x 4.56 = 4.864
        {"effective ratio", UP_EFRATIO, {4, 14, 18, 54}, {}, {"24", "4.56", "25.6"},
         {{11, 6, "effective ratio to 4.28 : 1."}, {14, 6, "ratio to approximately 4.86 : 1."}}},
    };
    for (const HalfCase& c : cases) {
        TestProgram p;
        testing::load_calc_catalogue(p.ctx);
        if (c.preset) c.preset(p.ctx.UTILITY);
        const WindowView v{p.rt.screen, c.window};
        for (std::size_t i = 0; i < c.typed.size(); ++i) {
            if (i + 1 < c.typed.size() || c.run != UP_CARB)
                type(p, c.typed[i]);
            else
                p.keys.type(c.typed[i]);  // a menu letter chooses its item at once
        }
        p.keys.probe([&] {
            for (const Shown& s : c.shown)
                EXPECT_EQ(v.at(s.row, s.col, static_cast<int>(s.text.size())), s.text)
                    << c.name << ", row " << s.row << " column " << s.col;
        });
        p.keys.push(key::Reject);
        if (c.run == UP_CARB) p.keys.push(key::Reject);  // the panel, then the calculator
        c.run(p.ctx);
        EXPECT_EQ(p.rt.screen.open_windows(), 0) << c.name;
    }
}

}  // namespace
}  // namespace rs

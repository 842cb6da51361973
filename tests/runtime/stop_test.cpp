// The stop message: a red box in the middle of the screen, the message wrapped on up to
// four lines. In a terminal it waits for a key before the program ends, and says so.
#include <gtest/gtest.h>

#include <string>

#include "runtime/clock.h"
#include "runtime/display.h"
#include "runtime/keys.h"
#include "runtime/runtime.h"
#include "support/screen_rows.h"
#include "support/scripted_keyboard.h"

namespace rs {
namespace {

// The first row (1 to 25) that holds `text`, or 0.
int row_holding(const Screen& s, const std::string& text) {
    for (int r = 1; r <= 25; ++r)
        if (testing::row(s, r).find(text) != std::string::npos) return r;
    return 0;
}

TEST(Stop, WaitingForAKeyTheBoxSaysSoBelowTheMessage) {
    const std::string long_message =
        "Cannot Open CAMFILE - Error: File differs from the catalogue as built: CAMFILE.DAT, page 1 differs; "
        "restore it or rebuild DATA from the catalogue sources";
    for (const std::string& message : {std::string("Cannot Open TOPIC - Error: File not found"), long_message}) {
        SCOPED_TRACE(message);
        testing::ScriptedKeyboard keys;
        NullDisplay display;
        FixedClock clock{1, 0};
        Runtime rt{keys, display, clock};
        rt.set_wait_on_stop(true);
        keys.probe([&] {
            const int text = row_holding(rt.screen, "Cannot Open");
            const int prompt = row_holding(rt.screen, "Press any key to end RevScout");
            ASSERT_GT(text, 0) << "the message is on the screen";
            ASSERT_GT(prompt, text) << "the prompt is under the message";
            const int end = row_holding(rt.screen, message.substr(message.rfind(' ') + 1));
            ASSERT_GT(end, 0);
            EXPECT_GT(prompt, end) << "the prompt follows the whole message";
            EXPECT_NE(testing::row(rt.screen, prompt + 1).find("└"), std::string::npos)
                << "the prompt is the box's last line: " << testing::row(rt.screen, prompt + 1);
        });
        keys.push(key::Enter);
        EXPECT_THROW(rt.stop(message), StopProgram);
    }
}

TEST(Stop, WithoutWaitingTheBoxHoldsTheMessageAlone) {
    testing::ScriptedKeyboard keys;
    NullDisplay display;
    FixedClock clock{1, 0};
    Runtime rt{keys, display, clock};
    EXPECT_THROW(rt.stop("Cannot Open TOPIC - Error: File not found"), StopProgram);
    EXPECT_EQ(row_holding(rt.screen, "Press any key"), 0) << "nothing waits, so nothing asks for a key";
    EXPECT_GT(row_holding(rt.screen, "Cannot Open TOPIC - Error: File not found"), 0);
}

}  // namespace
}  // namespace rs

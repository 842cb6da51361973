// Type-to-find's text over time: keys less than a second apart add to it, a pause of a
// second or more starts it afresh, so does a clock that went back (past midnight);
// Backspace takes a character off and leaves nothing to look for once the text is
// empty (the bar stays where it is).
#include "runtime/type_to_find.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/keys.h"

namespace rs {
namespace {

constexpr std::int32_t kMidnight = 24 * 3600 * 100;  // hundredths in a day
constexpr std::int32_t T = (10 * 3600 + 30 * 60) * 100;

struct Step {
    int key;
    std::int32_t at;                 // hundredths since midnight
    std::optional<std::string> want; // the text looked for; nullopt: nothing
    bool found = true;               // whether the list found a row for it
};

TEST(TypeToFind, TheTextLookedForAfterEachKey) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"keys 99 hundredths apart add to the text", {{'o', T, "o"}, {'l', T + 99, "ol"}, {'d', T + 198, "old"}}},
        {"a pause of exactly a second starts afresh", {{'o', T, "o"}, {'l', T + 100, "l"}}},
        {"a longer pause starts afresh", {{'o', T, "o"}, {'l', T + 101, "l"}, {'x', T + 500, "x"}}},
        {"the pause counts from the last key, not the first",
         {{'o', T, "o"}, {'l', T + 60, "ol"}, {'d', T + 120, "old"}, {'s', T + 219, "olds"}}},
        {"the clock going back past midnight starts afresh",
         {{'o', kMidnight - 10, "o"}, {'l', 50, "l"}, {'d', 80, "ld"}}},
        {"a clock set back a little starts afresh", {{'o', T, "o"}, {'l', T - 1, "l"}}},
        {"the first key of the day", {{'c', 0, "c"}, {'h', 99, "ch"}, {'r', 199, "r"}}},
        {"Backspace takes the last character off", {{'o', T, "o"}, {'l', T + 10, "ol"}, {key::Backspace, T + 20, "o"}}},
        {"Backspace to an empty text leaves nothing to look for",
         {{'o', T, "o"}, {key::Backspace, T + 10, std::nullopt}, {key::Backspace, T + 20, std::nullopt},
          {'c', T + 30, "c"}}},
        {"Backspace before any key", {{key::Backspace, T, std::nullopt}, {'c', T + 10, "c"}}},
        {"Backspace after a pause: the text was already given up",
         {{'o', T, "o"}, {'l', T + 10, "ol"}, {key::Backspace, T + 110, std::nullopt}, {'c', T + 120, "c"}}},
        {"a key that found nothing is not kept",
         {{'o', T, "o"}, {'x', T + 10, "ox", false}, {'l', T + 20, "ol"}, {key::Backspace, T + 30, "o"}}},
        {"a key that is no character adds nothing", {{'o', T, "o"}, {key::Down, T + 10, std::nullopt}, {'l', T + 20, "ol"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeToFind finder;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            const std::optional<std::string> got = finder.wanted(s.key, s.at);
            EXPECT_EQ(got, s.want) << "key " << i + 1 << " at " << s.at;
            if (got && s.found) finder.found(*got);
        }
    }
}

TEST(TypeToFind, RowsMatchByTheirLeadingLettersInAnyCase) {
    EXPECT_TRUE(TypeToFind::matches("Oldsmobile", "oL"));
    EXPECT_TRUE(TypeToFind::matches("  350", "3"));
    EXPECT_FALSE(TypeToFind::matches("Oldsmobile", "ld"));
    EXPECT_FALSE(TypeToFind::matches("Ol", "Old"));
    EXPECT_TRUE(TypeToFind::matches("\x82t\x82", "\x82"));  // bytes above 127 as they are
}

}  // namespace
}  // namespace rs

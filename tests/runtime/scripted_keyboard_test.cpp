// The tests' scripted keyboard checks its own script: destroyed with keys or probes
// never reached it fails the test and says how many were left; a keyboard whose script
// was used up, or that may leave keys over, adds no failure.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include "runtime/keys.h"
#include "support/scripted_keyboard.h"

namespace rs {
namespace {

using testing::ScriptedKeyboard;

int read(ScriptedKeyboard& kb) { return kb.next_key([] {}); }

TEST(ScriptedKeyboard, KeysOrProbesLeftOverFailTheTestWithTheirCount) {
    const auto key_left = [] {
        ScriptedKeyboard kb{'a', 'b'};
        EXPECT_EQ(read(kb), 'a');
    };
    const auto probe_left = [] {
        ScriptedKeyboard kb{'a'};
        bool ran = false;
        kb.probe([&] { ran = true; });
        EXPECT_EQ(read(kb), 'a');
        EXPECT_FALSE(ran) << "a probe runs only when input reaches it";
    };
    const auto nothing_read = [] {
        ScriptedKeyboard kb;
        kb.type("xy");
        kb.probe([] {});
    };
    EXPECT_NONFATAL_FAILURE(key_left(), "1 scripted key(s) or probe(s) were never used");
    EXPECT_NONFATAL_FAILURE(probe_left(), "1 scripted key(s) or probe(s) were never used");
    EXPECT_NONFATAL_FAILURE(nothing_read(), "3 scripted key(s) or probe(s) were never used");
}

// Run `script` with failures captured; returns how many it added.
int failures_of(const std::function<void()>& script) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        script();
    }
    return results.size();
}

TEST(ScriptedKeyboard, AScriptUsedUpOrAllowedToRemainAddsNoFailure) {
    EXPECT_EQ(failures_of([] {
                  ScriptedKeyboard kb{'a', 'b'};
                  kb.may_remain = true;
                  EXPECT_EQ(read(kb), 'a');
              }),
              0)
        << "may_remain leaves a key over";
    EXPECT_EQ(failures_of([] {
                  ScriptedKeyboard kb;
                  kb.probe([] {});
                  kb.may_remain = true;
              }),
              0)
        << "may_remain leaves a probe over";
    EXPECT_EQ(failures_of([] {
                  ScriptedKeyboard kb{key::Enter};
                  int probes = 0;
                  kb.probe([&] { ++probes; });
                  EXPECT_EQ(read(kb), key::Enter);
                  EXPECT_THROW(read(kb), KeysExhausted);  // runs the probe on the way
                  EXPECT_EQ(probes, 1);
              }),
              0)
        << "every key and probe used";
}

}  // namespace
}  // namespace rs

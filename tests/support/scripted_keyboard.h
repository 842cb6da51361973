// Test support: the scripted keyboard. A test whose keys or probes are not all used by
// its end fails, since a probe that never ran asserted nothing and a key left over
// means the screen stopped reading earlier than the test thinks. A test that means to
// leave keys over sets `may_remain`.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "runtime/keyboard.h"

namespace rs::testing {

class ScriptedKeyboard : public ListKeyboard {
public:
    using ListKeyboard::ListKeyboard;
    ScriptedKeyboard(std::initializer_list<int> keys) : ListKeyboard(std::vector<int>(keys)) {}
    ~ScriptedKeyboard() override {
        if (!may_remain && remaining() > 0) {
            ADD_FAILURE() << remaining() << " scripted key(s) or probe(s) were never used";
        }
    }
    ScriptedKeyboard(const ScriptedKeyboard&) = delete;
    ScriptedKeyboard& operator=(const ScriptedKeyboard&) = delete;

    bool may_remain = false;
};

}  // namespace rs::testing

// Where keys come from: the terminal, a key script, or a test's list of keys.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rs {

// Thrown by a scripted keyboard when it has no keys left; the program then ends with
// status 3 (the driver writes one last screen first).
struct KeysExhausted : std::runtime_error {
    KeysExhausted() : std::runtime_error("the key script ran out of keys") {}
};

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Waits for the next key code (runtime/keys.h). While waiting it calls `idle` about
    // once a second (a scripted keyboard calls it where its script says so).
    virtual int next_key(const std::function<void()>& idle) = 0;
};

// A fixed list of key codes, for tests; throws KeysExhausted after the last one.
class ListKeyboard : public Keyboard {
public:
    explicit ListKeyboard(std::vector<int> keys = {}) : keys_(std::move(keys)) {}
    void push(int code) { keys_.push_back(code); }
    void type(const std::string& text) {
        for (unsigned char c : text) keys_.push_back(c);
    }
    int next_key(const std::function<void()>&) override {
        if (pos_ >= keys_.size()) throw KeysExhausted();
        return keys_[pos_++];
    }
    std::size_t remaining() const { return keys_.size() - pos_; }

private:
    std::vector<int> keys_;
    std::size_t pos_ = 0;
};

}  // namespace rs

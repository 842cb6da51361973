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

// Thrown by a keyboard's wait when the program is to end at once (a signal asked it to,
// or the user chose to end it at Ctrl+C): the program unwinds, putting everything back,
// and ends with `status`.
struct EndRequested : std::runtime_error {
    explicit EndRequested(int code) : std::runtime_error("the program was asked to end"), status(code) {}
    int status;
};

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Waits for the next key code (runtime/keys.h; key::Unused for a key the program has
    // no use for). While waiting it calls `idle` about once a second (a scripted keyboard
    // calls it where its script says so).
    virtual int next_key(const std::function<void()>& idle) = 0;
    // Drops the keys typed ahead while the program was busy, so that a message shown
    // after a long job is not closed by a key meant for the screen before it. Scripted
    // keyboards have no type-ahead: their keys are all meant.
    virtual void discard_typeahead() {}
};

// A fixed list of key codes, for tests; throws KeysExhausted after the last one. A
// probe placed between the keys runs when input reaches it (while the program waits
// for the next key), so a test can look at the screen at that moment.
class ListKeyboard : public Keyboard {
public:
    explicit ListKeyboard(std::vector<int> keys = {}) {
        for (int k : keys) push(k);
    }
    void push(int code) { items_.push_back({code, nullptr}); }
    void type(const std::string& text) {
        for (unsigned char c : text) push(c);
    }
    void probe(std::function<void()> fn) { items_.push_back({0, std::move(fn)}); }
    int next_key(const std::function<void()>&) override {
        while (pos_ < items_.size()) {
            Item& item = items_[pos_++];
            if (!item.probe) return item.code;
            item.probe();
        }
        throw KeysExhausted();
    }
    std::size_t remaining() const { return items_.size() - pos_; }

private:
    struct Item {
        int code;
        std::function<void()> probe;
    };
    std::vector<Item> items_;
    std::size_t pos_ = 0;
};

}  // namespace rs

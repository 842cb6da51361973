// The key-script driver's keyboard: keys read from a script instead of a terminal, for
// tests and automation. Tokens are separated by white space; '#' starts a comment.
// Key names (Esc Enter Tab ... F12 AltC Accept Reject CtrlC), "text" typed character by
// character (\" and \\ inside; only characters a keyboard types, key::typeable), Snap and SnapAttr (write the screen), Idle (run the idle
// procedure once).
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/keyboard.h"
#include "runtime/screen.h"

namespace rs {

struct ScriptError {
    int line = 0;
    std::string token;
    std::string message;  // "line 3: unknown key name 'Foo'"
};

class KeyScript : public Keyboard {
public:
    // Parses the whole script first; a fault is reported before anything runs.
    static std::optional<KeyScript> parse(const std::string& text, ScriptError* error);

    // Where Snap writes and which screen it shows; set before the program runs.
    void attach(const Screen& screen, std::ostream& out) {
        screen_ = &screen;
        out_ = &out;
    }
    // The next key; when the script has none left, writes one last Snap of the screen
    // as it stands and throws KeysExhausted.
    int next_key(const std::function<void()>& idle) override;
    // Writes the screen as Snap does.
    void snap(bool attrs) const;

private:
    struct Token {
        enum Kind { Key, Snap, SnapAttr, Idle } kind;
        int code = 0;
    };
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    bool exhausted_ = false;
    const Screen* screen_ = nullptr;
    std::ostream* out_ = nullptr;
};

// The screen as the driver writes it (header line, 25 text lines, and with attrs 25
// lines of attributes as hex).
std::string snapshot(const Screen& screen, bool attrs);

}  // namespace rs

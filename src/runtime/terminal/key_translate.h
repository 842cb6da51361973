// Turns what the terminal library delivers (a character or a function-key code) into
// the program's key codes (runtime/keys.h). Pure and table-driven: the terminal reads,
// this decides, so tests feed it numbers without a terminal.
#pragma once

#include <cstdint>
#include <optional>

namespace rs::term {

// Function-key codes of the terminal library, named here so that callers and tests need
// not include it (key_translate.cpp checks every value against the library's own).
namespace curses_key {
constexpr int Down = 0402, Up = 0403, Left = 0404, Right = 0405, Home = 0406;
constexpr int Backspace = 0407;
constexpr int F0 = 0410;  // F1 is F0 + 1, ... F10 is F0 + 10
constexpr int Del = 0512, Ins = 0513, PgDn = 0522, PgUp = 0523;
constexpr int KeypadEnter = 0527, BackTab = 0541, Find = 0552, Select = 0601, End = 0550;
constexpr int Resize = 0632;
constexpr int F(int n) { return F0 + n; }
}  // namespace curses_key

// Codes that differ per terminal: looked up in its description or bound by the backend
// at start-up (its own codes lie above 0x1000). -1: this terminal has none.
struct ExtraKeys {
    int ctrl_pgup = -1;
    int ctrl_pgdn = -1;
    int ctrl_enter = -1;
};

// The backend's own codes for the sequences it binds when the terminal lacks them.
constexpr int kOwnCtrlPgUp = 0x1001;
constexpr int kOwnCtrlPgDn = 0x1002;
constexpr int kOwnCtrlEnter = 0x1003;

// One thing the terminal delivered: a character (Unicode code point) or, with
// `function` set, a function-key code.
struct RawKey {
    bool function = false;
    std::uint32_t value = 0;
};

// Ctrl+C: with raw input it arrives as a plain byte 3; the backend restores the
// terminal and ends the program.
constexpr int kLeave = -1;

// The key code for one raw key; key::None for keys the program does not use (the
// caller ignores those). Esc (27) comes back as key::Esc: see translate_after_esc.
int translate_key(RawKey raw, const ExtraKeys& extra);

// Esc and what arrived at once after it (nullopt: nothing did). Esc then 'c' or 'C' is
// Alt+C and uses the second key; anything else is Esc alone, and the second key is
// left for the next read.
struct EscResult {
    int code;
    bool used_next;
};
EscResult translate_after_esc(std::optional<RawKey> next);

}  // namespace rs::term

// Turns what the terminal library delivers (a character or a function-key code) into
// the program's key codes (runtime/keys.h). Pure and table-driven: the terminal reads,
// this decides, so tests feed it numbers without a terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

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

// The key code for one raw key; key::None for keys the program does not use (the
// backend hands those on as key::Unused). Ctrl+C, a plain byte 3 with raw input, is
// key::Interrupt. Esc (27) comes back as key::Esc: see translate_after_esc.
int translate_key(RawKey raw, const ExtraKeys& extra);

// Esc and what arrived at once after it. Esc is Esc only when nothing follows it at
// once. Esc then 'c' or 'C' is Alt+C; Esc then a sequence of the usual forms (Esc [
// parameters final, Esc O final, the console's Esc [ [ letter) is the key the sequence
// stands for when it is one of the well-known ones the terminal's description may
// lack (F1 to F10, arrows, the editing block), and is swallowed whole otherwise. Esc
// and any other key (Alt+letter) is swallowed too.
struct EscResult {
    int code;                         // key::Esc, key::AltC, a decoded key or key::None
    std::optional<RawKey> leftover;   // a key read that belongs to no sequence: read it next
};
// `next` gives the next key that has already arrived (or arrives within a few
// milliseconds), nullopt when there is none; `first` is true for the read right after
// the Esc.
EscResult read_after_esc(const std::function<std::optional<RawKey>(bool)>& next);

// The key code for one key as the backend reads it: `raw` the key read; after an Esc
// the rest is read with `next` (see read_after_esc), and a key read that belongs to no
// sequence is put into `pending` for the next read. key::None: nothing to act on.
using NextRaw = std::function<std::optional<RawKey>(bool first)>;
int decode_key(RawKey raw, const ExtraKeys& extra, const NextRaw& next, std::optional<RawKey>& pending);

// The key a well-known sequence stands for (the bytes after the Esc), key::None if it
// is not one of them.
int known_sequence(std::string_view after_esc);

}  // namespace rs::term

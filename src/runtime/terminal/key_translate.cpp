// Key translation: one table for function keys, a few rules for characters.
#include "runtime/terminal/key_translate.h"

#include <ncursesw/curses.h>

#include <array>
#include <utility>

#include "runtime/cp437.h"
#include "runtime/keys.h"

namespace rs::term {

static_assert(curses_key::Down == KEY_DOWN && curses_key::Up == KEY_UP && curses_key::Left == KEY_LEFT &&
              curses_key::Right == KEY_RIGHT && curses_key::Home == KEY_HOME && curses_key::End == KEY_END);
static_assert(curses_key::Backspace == KEY_BACKSPACE && curses_key::F0 == KEY_F0 && curses_key::Del == KEY_DC &&
              curses_key::Ins == KEY_IC && curses_key::PgDn == KEY_NPAGE && curses_key::PgUp == KEY_PPAGE);
static_assert(curses_key::KeypadEnter == KEY_ENTER && curses_key::BackTab == KEY_BTAB &&
              curses_key::Find == KEY_FIND && curses_key::Select == KEY_SELECT &&
              curses_key::Resize == KEY_RESIZE);
static_assert(kOwnCtrlPgUp > KEY_MAX && kOwnCtrlPgDn > KEY_MAX && kOwnCtrlEnter > KEY_MAX);

namespace {

using namespace curses_key;

// Function keys with the same code on every terminal. Find and Select are what some
// terminals send for the Home and End of the editing block.
constexpr std::array<std::pair<int, int>, 25> kFunctionKeys = {{
    {Up, key::Up},         {Down, key::Down},       {Left, key::Left},     {Right, key::Right},
    {Home, key::Home},     {End, key::End},         {Find, key::Home},     {Select, key::End},
    {PgUp, key::PgUp},     {PgDn, key::PgDn},       {Ins, key::Ins},       {Del, key::Del},
    {Backspace, key::Backspace}, {KeypadEnter, key::Enter}, {BackTab, key::ShiftTab},
    {F(1), key::F1},       {F(2), key::F2},         {F(3), key::F3},       {F(4), key::F4},
    {F(5), key::F5},       {F(6), key::F6},         {F(7), key::F7},       {F(8), key::F8},
    {F(9), key::F9},       {F(10), key::F10},
}};

// Control characters the program uses; every other one is ignored.
int control_key(std::uint32_t c) {
    switch (c) {
        case 3: return kLeave;           // Ctrl+C
        case 8: return key::Backspace;   // Ctrl+H, what some terminals send for Backspace
        case 9: return key::Tab;
        case 10: return key::Accept;     // Ctrl+J: the accept key every terminal reports
        case 13: return key::Enter;
        case 18: return key::Reject;     // Ctrl+R
        case 27: return key::Esc;
        case 127: return key::Backspace;
        default: return key::None;
    }
}

}  // namespace

int translate_key(RawKey raw, const ExtraKeys& extra) {
    if (raw.function) {
        const int code = static_cast<int>(raw.value);
        for (const auto& [curses, ours] : kFunctionKeys)
            if (curses == code) return ours;
        if (code <= 0) return key::None;
        if (code == extra.ctrl_pgup) return key::CtrlPgUp;
        if (code == extra.ctrl_pgdn) return key::CtrlPgDn;
        if (code == extra.ctrl_enter) return key::Accept;
        return key::None;
    }
    const std::uint32_t c = raw.value;
    if (c < 32 || c == 127) return control_key(c);
    if (c < 127) return static_cast<int>(c);
    if (c == 0x00E3) return key::AltC;  // Alt+c on terminals that set the eighth bit
    // Other characters are typed as their code page 437 byte; the picture glyphs of
    // bytes below 32 are not typeable characters.
    const auto byte = cp437::from_unicode(static_cast<char32_t>(c));
    if (byte && *byte >= 128) return *byte;
    return key::None;
}

EscResult translate_after_esc(std::optional<RawKey> next) {
    if (next && !next->function && (next->value == 'c' || next->value == 'C')) return {key::AltC, true};
    return {key::Esc, false};
}

}  // namespace rs::term

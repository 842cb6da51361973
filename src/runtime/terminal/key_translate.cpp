// Key translation: one table for function keys, a few rules for characters.
#include "runtime/terminal/key_translate.h"

#include <ncursesw/curses.h>

#include <array>
#include <string>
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
        case 3: return key::Interrupt;    // Ctrl+C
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

namespace {

// The sequences terminals commonly send for the keys the program uses, after the Esc.
// A terminal's own description comes first (the terminal library decodes those before
// they get here); these catch a terminal that sends what its TERM does not describe
// (tmux sends its own sequences whatever TERM the program runs with).
struct Sequence {
    std::string_view bytes;
    int code;
};
constexpr Sequence kSequences[] = {
    {"[A", key::Up},      {"[B", key::Down},    {"[C", key::Right},   {"[D", key::Left},
    {"OA", key::Up},      {"OB", key::Down},    {"OC", key::Right},   {"OD", key::Left},
    {"[H", key::Home},    {"[F", key::End},     {"OH", key::Home},    {"OF", key::End},
    {"[1~", key::Home},   {"[4~", key::End},    {"[7~", key::Home},   {"[8~", key::End},
    {"[2~", key::Ins},    {"[3~", key::Del},    {"[5~", key::PgUp},   {"[6~", key::PgDn},
    {"[5;5~", key::CtrlPgUp}, {"[6;5~", key::CtrlPgDn},
    {"[13;5u", key::Accept},  {"[27;5;13~", key::Accept},
    {"OP", key::F1},      {"OQ", key::F2},      {"OR", key::F3},      {"OS", key::F4},
    {"[11~", key::F1},    {"[12~", key::F2},    {"[13~", key::F3},    {"[14~", key::F4},
    {"[[A", key::F1},     {"[[B", key::F2},     {"[[C", key::F3},     {"[[D", key::F4},
    {"[[E", key::F5},     {"[15~", key::F5},    {"[17~", key::F6},    {"[18~", key::F7},
    {"[19~", key::F8},    {"[20~", key::F9},    {"[21~", key::F10},
    // The numeric keypad in application mode (vt100 and its kin).
    {"OM", key::Enter},   {"Op", '0'},          {"Oq", '1'},          {"Or", '2'},
    {"Os", '3'},          {"Ot", '4'},          {"Ou", '5'},          {"Ov", '6'},
    {"Ow", '7'},          {"Ox", '8'},          {"Oy", '9'},          {"On", '.'},
    {"Om", '-'},          {"Ok", '+'},          {"Oj", '*'},          {"Oo", '/'},
};

// Longer sequences are read to their end but are none of the known ones.
constexpr std::size_t kMaxSequence = 16;

bool plain(const std::optional<RawKey>& k) { return k && !k->function && k->value < 127; }

}  // namespace

int known_sequence(std::string_view after_esc) {
    for (const Sequence& s : kSequences)
        if (s.bytes == after_esc) return s.code;
    return key::None;
}

EscResult read_after_esc(const std::function<std::optional<RawKey>(bool)>& next) {
    const std::optional<RawKey> k1 = next(true);
    if (!k1) return {key::Esc, std::nullopt};
    if (k1->function) return {key::None, std::nullopt};  // Alt with a function key
    const std::uint32_t c1 = k1->value;
    if (c1 == 27) return {key::Esc, k1};                  // two Escs in a row
    if (c1 < 32 || c1 == 127) return {key::None, k1};     // Alt+Ctrl+key: the Ctrl+key
    if (c1 == 'c' || c1 == 'C') return {key::AltC, std::nullopt};
    if (c1 != '[' && c1 != 'O') return {key::None, std::nullopt};  // Alt+letter

    std::string seq(1, static_cast<char>(c1));
    if (c1 == 'O') {
        // Esc O and one final character.
        const std::optional<RawKey> k2 = next(false);
        if (!k2) return {key::None, std::nullopt};
        if (!plain(k2) || k2->value < 0x20) return {key::None, k2};
        seq.push_back(static_cast<char>(k2->value));
        return {known_sequence(seq), std::nullopt};
    }
    // Esc [: parameter and intermediate bytes (0x20 to 0x3F) up to a final byte (0x40
    // to 0x7E); the console's Esc [ [ takes one letter more.
    for (;;) {
        const std::optional<RawKey> k = next(false);
        if (!k) return {key::None, std::nullopt};
        if (!plain(k) || k->value < 0x20) return {key::None, k};
        const auto c = static_cast<char>(k->value);
        // A sequence longer than any known one is read to its end all the same.
        if (seq.size() < kMaxSequence) seq.push_back(c);
        if (seq == "[[") continue;
        if (c >= 0x40 && c <= 0x7E) return {known_sequence(seq), std::nullopt};
    }
}

int decode_key(RawKey raw, const ExtraKeys& extra, const NextRaw& next, std::optional<RawKey>& pending) {
    if (raw.function || raw.value != 27) return translate_key(raw, extra);
    const EscResult r = read_after_esc(next);
    if (r.leftover) pending = r.leftover;
    return r.code;
}

}  // namespace rs::term

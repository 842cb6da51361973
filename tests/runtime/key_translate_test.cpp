#include "runtime/terminal/key_translate.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/keys.h"

namespace rs::term {
namespace {

// The first member separates characters from function-key codes, so the same number made by ch and
// by fn is two different keys.
RawKey ch(std::uint32_t c) { return {false, c}; }
// The cast makes fn(-1) carry 0xFFFFFFFF, which a test below relies on.
RawKey fn(int code) { return {true, static_cast<std::uint32_t>(code)}; }

// As the backend sets them up on a terminal whose description has kPRV5/kNXT5.
const ExtraKeys kExtra{0x230, 0x22B, kOwnCtrlEnter};

TEST(KeyTranslate, WhatTheTerminalDeliversBecomesTheProgramsKeys) {
    struct Case {
        const char* name;
        RawKey raw;
        int want;
    };
    const Case cases[] = {
        {"letter", ch('a'), 'a'},
        {"digit", ch('7'), '7'},
        {"space", ch(' '), ' '},
        {"tilde", ch('~'), '~'},
        {"e acute as its byte", ch(0x00E9), 0x82},
        {"degree sign as its byte", ch(0x00B0), 0xF8},
        {"no-break space", ch(0x00A0), 0xFF},
        {"Enter (CR)", ch(13), key::Enter},
        {"keypad Enter", fn(curses_key::KeypadEnter), key::Enter},
        {"Ctrl+J is accept", ch(10), key::Accept},
        {"Ctrl+R is reject", ch(18), key::Reject},
        {"Ctrl+C is the interrupt key", ch(3), key::Interrupt},
        {"Esc", ch(27), key::Esc},
        {"Tab", ch(9), key::Tab},
        {"Shift+Tab", fn(curses_key::BackTab), key::ShiftTab},
        {"Backspace key", fn(curses_key::Backspace), key::Backspace},
        {"Backspace as DEL", ch(127), key::Backspace},
        {"Backspace as Ctrl+H", ch(8), key::Backspace},
        {"Up", fn(curses_key::Up), key::Up},
        {"Down", fn(curses_key::Down), key::Down},
        {"Left", fn(curses_key::Left), key::Left},
        {"Right", fn(curses_key::Right), key::Right},
        {"Home", fn(curses_key::Home), key::Home},
        {"End", fn(curses_key::End), key::End},
        {"Home as Find", fn(curses_key::Find), key::Home},
        {"End as Select", fn(curses_key::Select), key::End},
        {"PgUp", fn(curses_key::PgUp), key::PgUp},
        {"PgDn", fn(curses_key::PgDn), key::PgDn},
        {"Ins", fn(curses_key::Ins), key::Ins},
        {"Del", fn(curses_key::Del), key::Del},
        {"F1", fn(curses_key::F(1)), key::F1},
        {"F8", fn(curses_key::F(8)), key::F8},
        {"F9", fn(curses_key::F(9)), key::F9},
        {"F10", fn(curses_key::F(10)), key::F10},
        {"Ctrl+PgUp from the description", fn(0x230), key::CtrlPgUp},
        {"Ctrl+PgDn from the description", fn(0x22B), key::CtrlPgDn},
        {"Ctrl+Enter bound by the backend", fn(kOwnCtrlEnter), key::Accept},
        {"Alt+c with the eighth bit", ch(0x00E3), key::AltC},
        {"F11 is not used", fn(curses_key::F(11)), key::None},
        {"resize is not a key", fn(curses_key::Resize), key::None},
        {"unbound own code", fn(kOwnCtrlPgUp), key::None},
        {"Ctrl+A", ch(1), key::None},
        {"Ctrl+X", ch(24), key::None},
        {"euro sign, not in the code page", ch(0x20AC), key::None},
        {"left-arrow glyph of byte 0x1B", ch(0x2190), key::None},
        {"house glyph of byte 0x7F", ch(0x2302), key::None},
        {"CJK character", ch(0x4E00), key::None},
    };
    for (const Case& c : cases) EXPECT_EQ(translate_key(c.raw, kExtra), c.want) << c.name;
}

TEST(KeyTranslate, CtrlPageKeysFollowTheCodesTheBackendFound) {
    // A terminal without kPRV5/kNXT5: the backend bound its own codes instead.
    const ExtraKeys own{kOwnCtrlPgUp, kOwnCtrlPgDn, kOwnCtrlEnter};
    // The codes that worked with kExtra have no fixed meaning: with these keys 0x230 is unknown
    // and the backend's own codes take its place.
    EXPECT_EQ(translate_key(fn(kOwnCtrlPgUp), own), key::CtrlPgUp);
    EXPECT_EQ(translate_key(fn(kOwnCtrlPgDn), own), key::CtrlPgDn);
    EXPECT_EQ(translate_key(fn(0x230), own), key::None);
    // None found at all: nothing turns into them.
    const ExtraKeys none{};
    // An entry that was not found must not match a raw code of -1, even after the cast to
    // unsigned.
    EXPECT_EQ(translate_key(fn(-1), none), key::None);
    EXPECT_EQ(translate_key(fn(kOwnCtrlEnter), none), key::None);
}

// What the backend makes of raw keys as they arrive: `input` is what the terminal
// library delivers, '|' marking a pause (nothing more there at once). Every byte goes
// through decode_key, the backend's own reading step.
std::vector<int> keys_from(std::string_view input, const ExtraKeys& extra = kExtra) {
    // An empty optional in the queue stands for a pause.
    std::deque<std::optional<RawKey>> q;
    // Without the cast to unsigned char, a byte from 0x80 up would turn negative where char is
    // signed and become a huge code.
    for (char c : input) q.push_back(c == '|' ? std::nullopt : std::optional<RawKey>(ch(static_cast<unsigned char>(c))));
    const NextRaw next = [&](bool) -> std::optional<RawKey> {
        // A pause is seen but not removed, so repeated calls within one decode_key keep getting
        // "nothing there" and cannot read past it. The outer loop takes it off. An exhausted queue
        // looks the same, which is why some inputs need no closing '|'.
        if (q.empty() || !q.front()) return std::nullopt;
        const RawKey k = *q.front();
        q.pop_front();
        return k;
    };
    std::vector<int> out;
    std::optional<RawKey> pending;
    // A key left in pending goes before the queue, which keeps the order of typing, and it is
    // still handled when the queue is already empty.
    while (pending || !q.empty()) {
        RawKey raw;
        if (pending) {
            raw = *pending;
            // Cleared before the call, so that afterwards pending holds only what this decode_key
            // put there.
            pending.reset();
        } else {
            const std::optional<RawKey> k = q.front();
            q.pop_front();
            if (!k) continue;
            raw = *k;
        }
        const int code = decode_key(raw, extra, next, pending);
        // Dropping None is what makes a swallowed sequence show up as an empty list.
        if (code != key::None) out.push_back(code);
    }
    return out;
}

TEST(KeyTranslate, EscIsEscOnlyAloneAndSequencesAreReadWhole) {
    using V = std::vector<int>;
    struct Case {
        const char* name;
        std::string_view bytes;
        V want;
    };
    const Case cases[] = {
        {"lone Esc", "\x1b|", {key::Esc}},
        {"Esc, pause, x", "\x1b|x", {key::Esc, 'x'}},
        {"two lone Escs", "\x1b\x1b|", {key::Esc, key::Esc}},
        {"Alt+c", "\x1b" "c|", {key::AltC}},
        {"Alt+C", "\x1b" "C|", {key::AltC}},
        {"Alt+A swallowed", "\x1b" "a|", {}},
        {"Alt+X swallowed, the next key kept", "\x1b" "x|y", {'y'}},
        {"Alt+digit swallowed", "\x1b" "5|", {}},
        {"Alt+[ alone swallowed", "\x1b[|", {}},
        {"Alt+O alone swallowed", "\x1bO|", {}},
        {"unknown CSI swallowed whole", "\x1b[99~|", {}},
        {"unknown CSI then a letter", "\x1b[99~a", {'a'}},
        {"CSI with parameters and intermediates", "\x1b[1;5 q|", {}},
        {"Ctrl+Up (unused) swallowed", "\x1b[1;5A|", {}},
        {"cut-off CSI swallowed", "\x1b[12|z", {'z'}},
        {"mouse-like noise stops at its final byte", "\x1b[M|", {}},
        {"runaway CSI given up", "\x1b[111111111111111111111111|", {}},
        {"control key ends a sequence and counts", "\x1b[1\r", {key::Enter}},
        {"Alt+Ctrl+R is Ctrl+R", "\x1b\x12|", {key::Reject}},
        {"Esc inside a sequence starts a new one", "\x1b[1\x1b|", {key::Esc}},
        {"xterm F1", "\x1bOP|", {key::F1}},
        {"vt220 F1", "\x1b[11~|", {key::F1}},
        {"console F1", "\x1b[[A|", {key::F1}},
        {"console F5", "\x1b[[E|", {key::F5}},
        {"F8", "\x1b[19~|", {key::F8}},
        {"F9", "\x1b[20~|", {key::F9}},
        {"F12 unused", "\x1b[24~|", {}},
        {"Up, normal mode", "\x1b[A|", {key::Up}},
        {"Down, application mode", "\x1bOB|", {key::Down}},
        {"PgDn", "\x1b[6~|", {key::PgDn}},
        {"Ctrl+PgUp", "\x1b[5;5~|", {key::CtrlPgUp}},
        {"Ctrl+Enter from tmux", "\x1b[13;5u|", {key::Accept}},
        {"Ctrl+Enter from xterm", "\x1b[27;5;13~|", {key::Accept}},
        {"keypad 7 in application mode", "\x1bOw|", {'7'}},
        {"keypad Enter", "\x1bOM|", {key::Enter}},
        {"SS3 with an unknown final", "\x1bOZ|", {}},
        {"two sequences back to back", "\x1b[A\x1b[B|", {key::Up, key::Down}},
        {"sequence then text", "\x1b[99~abc", {'a', 'b', 'c'}},
        {"Ctrl+C after Esc is still the interrupt key", "\x1b\x03", {key::Interrupt}},
    };
    for (const Case& c : cases) EXPECT_EQ(keys_from(c.bytes), c.want) << c.name;
}

// Every sequence after an Esc that stands for a key, as the terminals send them: the
// vt100 and xterm cursor and keypad keys in normal and application mode, the vt220
// editing block and function keys, rxvt's Home and End and F1 to F4, the console's
// F1 to F5, the Ctrl+PgUp and Ctrl+PgDn of xterm and tmux, and Ctrl+Enter of tmux
// (extended keys) and of xterm (modifyOtherKeys). Each is read whole through the
// backend's step and gives its key; every other sequence of the same shapes (Esc O and
// a final, Esc [ with up to three numbers and a final, Esc [ [ and a letter) gives none.
TEST(KeyTranslate, EveryKnownSequenceGivesItsKeyAndNoOtherSequenceGivesAny) {
    struct Case {
        std::string_view bytes;  // after the Esc
        int want;
    };
    const Case cases[] = {
        // Cursor keys: normal mode (Esc [), application mode (Esc O).
        {"[A", key::Up}, {"[B", key::Down}, {"[C", key::Right}, {"[D", key::Left},
        {"OA", key::Up}, {"OB", key::Down}, {"OC", key::Right}, {"OD", key::Left},
        // Home and End: xterm in both modes, vt220 (Find, Select), rxvt.
        {"[H", key::Home}, {"[F", key::End}, {"OH", key::Home}, {"OF", key::End},
        {"[1~", key::Home}, {"[4~", key::End}, {"[7~", key::Home}, {"[8~", key::End},
        // The rest of the editing block: Insert, Delete (Remove), Prior, Next.
        {"[2~", key::Ins}, {"[3~", key::Del}, {"[5~", key::PgUp}, {"[6~", key::PgDn},
        // With Ctrl (modifier 5).
        {"[5;5~", key::CtrlPgUp}, {"[6;5~", key::CtrlPgDn},
        {"[13;5u", key::Accept}, {"[27;5;13~", key::Accept},
        // F1 to F4: xterm (SS3), rxvt and vt220 (11 to 14), the console.
        {"OP", key::F1}, {"OQ", key::F2}, {"OR", key::F3}, {"OS", key::F4},
        {"[11~", key::F1}, {"[12~", key::F2}, {"[13~", key::F3}, {"[14~", key::F4},
        {"[[A", key::F1}, {"[[B", key::F2}, {"[[C", key::F3}, {"[[D", key::F4}, {"[[E", key::F5},
        // F5 to F10: 15, then 17 to 21 (16 was never used).
        {"[15~", key::F5}, {"[17~", key::F6}, {"[18~", key::F7}, {"[19~", key::F8},
        {"[20~", key::F9}, {"[21~", key::F10},
        // The numeric keypad in application mode: p to y are 0 to 9.
        {"Op", '0'}, {"Oq", '1'}, {"Or", '2'}, {"Os", '3'}, {"Ot", '4'},
        {"Ou", '5'}, {"Ov", '6'}, {"Ow", '7'}, {"Ox", '8'}, {"Oy", '9'},
        {"On", '.'}, {"Om", '-'}, {"Ok", '+'}, {"Oj", '*'}, {"Oo", '/'}, {"OM", key::Enter},
    };
    std::map<std::string, int> want;
    for (const Case& c : cases) {
        EXPECT_TRUE(want.emplace(std::string(c.bytes), c.want).second) << "twice in the table: " << c.bytes;
        EXPECT_EQ(known_sequence(c.bytes), c.want) << "Esc " << c.bytes;
        EXPECT_EQ(keys_from("\x1b" + std::string(c.bytes) + "|"), std::vector<int>{c.want}) << "Esc " << c.bytes;
    }

    // Every sequence of those shapes: the ones above give their keys, all others none.
    std::vector<std::string> all;
    const auto finals = [](char from) {
        std::string f;
        for (char c = from; c <= '~'; ++c) f += c;
        return f;
    };
    for (char c : finals(' ')) all.push_back(std::string("O") + c);
    for (char c : finals('@')) {
        all.push_back(std::string("[") + c);
        all.push_back(std::string("[[") + c);
        for (int a = 0; a <= 40; ++a) {
            const std::string one = "[" + std::to_string(a);
            all.push_back(one + c);
            for (int b = 0; b <= 16; ++b) all.push_back(one + ";" + std::to_string(b) + c);
        }
    }
    for (char c : {'~', 'u'})
        for (int a = 0; a <= 30; ++a)
            for (int b = 0; b <= 9; ++b)
                for (int d = 0; d <= 20; ++d)
                    all.push_back("[" + std::to_string(a) + ";" + std::to_string(b) + ";" + std::to_string(d) + c);
    std::size_t known = 0;
    for (const std::string& s : all) {
        const auto it = want.find(s);
        known += it != want.end();
        EXPECT_EQ(known_sequence(s), it == want.end() ? key::None : it->second) << "Esc " << s;
    }
    EXPECT_EQ(known, want.size()) << "every sequence of the table is of one of the shapes walked";
}

TEST(KeyTranslate, FunctionKeyAfterEscIsAltWithItAndSwallowed) {
    std::optional<RawKey> pending;
    // keys_from makes only characters, so a function key after Esc needs its own queue.
    std::deque<RawKey> q{fn(curses_key::Down)};
    const NextRaw next = [&](bool) -> std::optional<RawKey> {
        if (q.empty()) return std::nullopt;
        const RawKey k = q.front();
        q.pop_front();
        return k;
    };
    EXPECT_EQ(decode_key(ch(27), kExtra, next, pending), key::None);
    // With pending and the queue both empty, Down was used up together with the Esc; handed back,
    // it would still move the cursor after a combination meant to do nothing.
    EXPECT_FALSE(pending);
    EXPECT_TRUE(q.empty());
}

}  // namespace
}  // namespace rs::term

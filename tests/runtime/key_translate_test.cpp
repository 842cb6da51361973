#include "runtime/terminal/key_translate.h"

#include <gtest/gtest.h>

#include "runtime/keys.h"

namespace rs::term {
namespace {

RawKey ch(std::uint32_t c) { return {false, c}; }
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
        {"Ctrl+C leaves", ch(3), kLeave},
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
    EXPECT_EQ(translate_key(fn(kOwnCtrlPgUp), own), key::CtrlPgUp);
    EXPECT_EQ(translate_key(fn(kOwnCtrlPgDn), own), key::CtrlPgDn);
    EXPECT_EQ(translate_key(fn(0x230), own), key::None);
    // None found at all: nothing turns into them.
    const ExtraKeys none{};
    EXPECT_EQ(translate_key(fn(-1), none), key::None);
    EXPECT_EQ(translate_key(fn(kOwnCtrlEnter), none), key::None);
}

TEST(KeyTranslate, EscFollowedAtOnceByCIsAltC) {
    struct Case {
        const char* name;
        std::optional<RawKey> next;
        int want;
        bool used;
    };
    const Case cases[] = {
        {"Esc alone", std::nullopt, key::Esc, false},
        {"Esc c", ch('c'), key::AltC, true},
        {"Esc C", ch('C'), key::AltC, true},
        {"Esc x leaves x for the next read", ch('x'), key::Esc, false},
        {"Esc Esc", ch(27), key::Esc, false},
        {"Esc then Down", fn(curses_key::Down), key::Esc, false},
        {"function code equal to 'c'", fn('c'), key::Esc, false},
    };
    for (const Case& c : cases) {
        const EscResult r = translate_after_esc(c.next);
        EXPECT_EQ(r.code, c.want) << c.name;
        EXPECT_EQ(r.used_next, c.used) << c.name;
    }
}

}  // namespace
}  // namespace rs::term

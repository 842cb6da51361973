// Key codes: the one vocabulary of keys above the terminal edge. Printable characters
// arrive as their code page 437 byte (32..255); everything else has a code here.
#pragma once

namespace rs::key {

constexpr int None = 0;
constexpr int Esc = 256;
constexpr int Enter = 257;
constexpr int Tab = 258;
constexpr int Backspace = 259;
constexpr int Left = 260;
constexpr int Right = 261;
constexpr int Up = 262;
constexpr int PgUp = 263;
constexpr int Home = 264;
constexpr int End = 265;
constexpr int ShiftTab = 266;
constexpr int Down = 269;
constexpr int PgDn = 270;
constexpr int Ins = 271;
constexpr int Del = 272;
constexpr int Reject = 279;  // leave the screen at once (Ctrl+R on the terminal)
constexpr int Accept = 280;  // accept the screen as it stands (Ctrl+Enter, or Ctrl+J)
constexpr int CtrlPgUp = 284;
constexpr int CtrlPgDn = 288;
constexpr int AltC = 1091;
constexpr int F1 = 2049;
constexpr int F2 = 2050;
constexpr int F3 = 2051;
constexpr int F4 = 2052;
constexpr int F5 = 2053;
constexpr int F6 = 2054;
constexpr int F7 = 2055;
constexpr int F8 = 2056;
constexpr int F9 = 2057;
constexpr int F10 = 2058;
// Ctrl+C. A wait for a key asks before the program ends on it (Runtime::wait_key).
constexpr int Interrupt = 2100;
// A key the program has no use for (F11, F12, Alt with a letter). Only the waits that
// any key ends see it (Runtime::wait_any_key): every other wait passes over it.
constexpr int Unused = 2101;

// A character a keyboard types: the code page 437 bytes from 32 up, except 127, whose
// glyph no key types (a terminal's 127 is Backspace). The texts typed at the counter
// (the mailing list, the history) hold only these.
constexpr bool typeable(unsigned char byte) { return byte >= 32 && byte != 127; }
constexpr bool is_char(int code) { return code >= 0 && code <= 255 && typeable(static_cast<unsigned char>(code)); }

}  // namespace rs::key

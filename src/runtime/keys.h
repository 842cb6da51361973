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

constexpr bool is_char(int code) { return code >= 32 && code <= 255; }

}  // namespace rs::key

// The ncurses backend: set-up, drawing the cell grid, reading keys, and putting the
// terminal back on every way out.
#include "runtime/terminal/ncurses_terminal.h"

#include <ncursesw/curses.h>

#include <array>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <optional>
#include <string>
#include <vector>

#include "runtime/cp437.h"
#include "runtime/keys.h"
#include "runtime/terminal/colour_map.h"
#include "runtime/terminal/key_translate.h"

namespace rs {
namespace term {

// Signals after which the terminal must be put back before the program dies.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
// Of those, the ones that ask the program to end rather than report a crash: the
// program ends at its next wait for a key, where nothing is half written.
constexpr bool asks_to_end(int sig) { return sig == SIGINT || sig == SIGTERM || sig == SIGHUP; }

// The escape delay: how long the terminal library waits after an Esc for the rest of
// a sequence; also the wait for each further byte of a sequence it did not decode.
constexpr int kSequenceWaitMs = 25;

struct TerminalState {
    SCREEN* screen = nullptr;
    bool active = false;
    ColourMode mode = ColourMode::None;
    ExtraKeys extra;
    const Screen* last = nullptr;        // the screen last shown, redrawn after idle and resize
    std::optional<RawKey> pending;       // a key read after Esc that was not part of Alt+C
    std::chrono::steady_clock::time_point next_idle;
    int cursor = -1;                     // the visibility last set with curs_set
    std::array<Cell, kRows * kCols> sent{};  // the cells as last put on stdscr
    bool sent_valid = false;             // false: stdscr is to be drawn afresh
    struct sigaction old_actions[kSignalCount] = {};
};

namespace {

// The terminal in full-screen mode, for the signal handlers and the exit handler: a
// signal handler is given no context, so this one pointer is how it finds the state to
// restore. Set while an NcursesTerminal is alive and not yet restored, else null.
std::atomic<TerminalState*> g_active{nullptr};
// The signal that asked the program to end, 0 while none has: set by the handler, read
// by the wait for a key.
std::atomic<int> g_end_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void put_back_signals(const TerminalState& s) {
    for (std::size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &s.old_actions[i], nullptr);
}

// Leaves full-screen mode and hands the signals back; only the first call does anything.
void restore_state(TerminalState& s) {
    TerminalState* expected = &s;
    g_active.compare_exchange_strong(expected, nullptr);
    if (!s.active) return;
    s.active = false;
    if (!isendwin()) endwin();
    put_back_signals(s);
}

extern "C" void on_fatal_signal(int sig) {
    // A request to end is taken at the next wait for a key (the wait returns within a
    // second); a second one, or one while no terminal is set up, ends the program now.
    int none = 0;
    if (asks_to_end(sig) && g_active.load() != nullptr && g_end_signal.compare_exchange_strong(none, sig)) return;
    // The handlers that were there before ours take over again (the default one
    // normally), and the signal is raised anew so the program dies of it as it would
    // have without a terminal to restore.
    if (TerminalState* s = g_active.exchange(nullptr)) {
        s->active = false;
        endwin();
        put_back_signals(*s);
    } else {
        std::signal(sig, SIG_DFL);
    }
    std::raise(sig);
}

extern "C" void restore_at_exit() {
    if (TerminalState* s = g_active.load()) restore_state(*s);
}

bool utf8_locale() {
    const char* set = nl_langinfo(CODESET);
    return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

// The key code the terminal description gives a capability, or -1.
int described_key(const char* capability) {
    const char* seq = tigetstr(capability);
    if (seq == nullptr || seq == reinterpret_cast<const char*>(-1)) return -1;
    const int code = key_defined(seq);
    return code > 0 ? code : -1;
}

// A key known by its description or already bound to `seq`; else `seq` is bound to `own`.
int key_for(const char* capability, const char* seq, int own) {
    if (int code = described_key(capability); code > 0) return code;
    if (int code = key_defined(seq); code > 0) return code;
    define_key(seq, own);
    return own;
}

void set_up_colours(TerminalState& s) {
    const bool colours = has_colors();
    if (colours) start_color();
    s.mode = colour_mode(colours, COLORS, COLOR_PAIRS);
    if (s.mode == ColourMode::Eight) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    if (s.mode == ColourMode::None) return;
    for (int attr = 0; attr < 256; ++attr) {
        const PairStyle p = pair_style(static_cast<std::uint8_t>(attr), s.mode);
        if (p.pair > 0) init_pair(p.pair, p.fg, p.bg);
    }
}

// The notice for a terminal that is too small, in lines no wider than `width`: the two
// halves of the sentence on their own lines if they fit, else broken between words.
std::vector<std::string> notice_lines(int cols, int rows, int width) {
    const std::string first = "RevScout needs a terminal of at least 80 x 25;";
    const std::string second =
        "this one is " + std::to_string(cols) + " x " + std::to_string(rows) + ". Please enlarge it.";
    const auto w = static_cast<std::size_t>(width < 1 ? 1 : width);
    if (first.size() + 1 + second.size() <= w) return {first + " " + second};
    std::vector<std::string> lines;
    for (const std::string& part : {first, second}) {
        std::string line;
        std::size_t pos = 0;
        while (pos < part.size()) {
            std::size_t end = part.find(' ', pos);
            if (end == std::string::npos) end = part.size();
            const std::string word = part.substr(pos, end - pos);
            if (!line.empty() && line.size() + 1 + word.size() > w) {
                lines.push_back(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
            pos = end + 1;
        }
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

void set_cursor(TerminalState& s, int visibility) {
    if (s.cursor == visibility) return;
    curs_set(visibility);
    s.cursor = visibility;
}

void draw_notice(TerminalState& s) {
    s.sent_valid = false;
    werase(stdscr);
    const std::vector<std::string> lines = notice_lines(COLS, LINES, COLS);
    const int top = LINES > static_cast<int>(lines.size()) ? (LINES - static_cast<int>(lines.size())) / 2 : 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int len = static_cast<int>(lines[i].size());
        mvwaddnstr(stdscr, top + static_cast<int>(i), len < COLS ? (COLS - len) / 2 : 0, lines[i].c_str(), COLS);
    }
    set_cursor(s, 0);
    wrefresh(stdscr);
}

bool too_small() { return LINES < kRows || COLS < kCols; }

void put_cell(const TerminalState& s, int r, int c, const Cell& cell) {
    const PairStyle p = pair_style(cell.attr, s.mode);
    // Text in its own background colour is hidden on every terminal, also where reverse
    // video or bold would make it show.
    const std::uint8_t ch = hides_text(cell.attr) ? ' ' : cell.ch;
    const wchar_t text[2] = {static_cast<wchar_t>(cp437::to_unicode(ch)), L'\0'};
    attr_t attrs = A_NORMAL;
    if (p.bold) attrs |= A_BOLD;
    if (p.reverse) attrs |= A_REVERSE;
    cchar_t cc;
    setcchar(&cc, text, attrs, p.pair, nullptr);
    mvwadd_wch(stdscr, r - 1, c - 1, &cc);  // ERR on the bottom-right cell, drawn anyway
}

// Puts the screen on stdscr: every cell after a resize or the notice, else only the
// cells that changed since the last time (ncurses then sends only what differs from
// the terminal's contents).
void draw(TerminalState& s) {
    if (too_small()) {
        draw_notice(s);
        return;
    }
    if (!s.sent_valid) werase(stdscr);
    if (s.last) {
        const auto& cells = s.last->cells();
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kCols; ++c) {
                const auto i = static_cast<std::size_t>((r - 1) * kCols + (c - 1));
                if (s.sent_valid && cells[i] == s.sent[i]) continue;
                put_cell(s, r, c, cells[i]);
            }
        }
        s.sent = cells;
        s.sent_valid = true;
    }
    if (s.last && s.last->cursor_visible()) {
        wmove(stdscr, s.last->cursor_row() - 1, s.last->cursor_col() - 1);
        set_cursor(s, 1);
    } else {
        set_cursor(s, 0);
    }
    wrefresh(stdscr);
}

}  // namespace
}  // namespace term

using term::g_active;
using term::TerminalState;

NcursesTerminal::NcursesTerminal() : state_(std::make_unique<TerminalState>()) {
    TerminalState& s = *state_;
    TerminalState* none = nullptr;
    if (!g_active.compare_exchange_strong(none, &s))
        throw TerminalError("the terminal is already in use by this program");

    std::setlocale(LC_ALL, "");
    if (!term::utf8_locale()) std::setlocale(LC_ALL, "C.UTF-8");

    // Our handlers go in before ncurses starts, so it leaves the signals to us; the
    // ones found are put back when the terminal is restored.
    struct sigaction act = {};
    act.sa_handler = term::on_fatal_signal;
    sigemptyset(&act.sa_mask);  // no SA_RESTART: a signal cuts the wait for a key short
    for (std::size_t i = 0; i < term::kSignalCount; ++i) sigaction(term::kSignals[i], &act, &s.old_actions[i]);
    static const bool at_exit_registered = (std::atexit(term::restore_at_exit) == 0);
    (void)at_exit_registered;

    s.screen = newterm(nullptr, stdout, stdin);
    if (s.screen == nullptr) {
        term::put_back_signals(s);
        g_active.store(nullptr);
        const char* name = std::getenv("TERM");
        throw TerminalError(std::string("cannot use this terminal: TERM=") + (name ? name : "(not set)") +
                            " is unknown or unsuitable");
    }
    s.active = true;
    set_term(s.screen);
    raw();
    noecho();
    nonl();  // keeps Enter (13) apart from Ctrl+J (10)
    keypad(stdscr, TRUE);
    set_escdelay(term::kSequenceWaitMs);
    term::set_up_colours(s);

    s.extra.ctrl_pgup = term::key_for("kPRV5", "\033[5;5~", term::kOwnCtrlPgUp);
    s.extra.ctrl_pgdn = term::key_for("kNXT5", "\033[6;5~", term::kOwnCtrlPgDn);
    define_key("\033[13;5u", term::kOwnCtrlEnter);
    define_key("\033[27;5;13~", term::kOwnCtrlEnter);
    s.extra.ctrl_enter = term::kOwnCtrlEnter;

    s.next_idle = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    term::set_cursor(s, 0);
}

NcursesTerminal::~NcursesTerminal() {
    restore();
    if (state_->screen) delscreen(state_->screen);
}

void NcursesTerminal::restore() { term::restore_state(*state_); }

void NcursesTerminal::show(const Screen& screen) {
    if (!state_->active) return;
    state_->last = &screen;
    term::draw(*state_);
}

void NcursesTerminal::ring() {
    if (state_->active) beep();
}

int NcursesTerminal::next_key(const std::function<void()>& idle) {
    using std::chrono::steady_clock;
    TerminalState& s = *state_;
    if (!s.active) return key::Esc;
    for (;;) {
        if (const int sig = term::g_end_signal.load()) throw EndRequested(128 + sig);
        term::RawKey raw;
        if (s.pending) {
            raw = *s.pending;
            s.pending.reset();
        } else {
            const auto now = steady_clock::now();
            if (now >= s.next_idle) {
                s.next_idle = now + std::chrono::seconds(1);
                if (idle) {
                    idle();
                    term::draw(s);
                }
                continue;
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(s.next_idle - now).count();
            wtimeout(stdscr, static_cast<int>(wait) + 1);
            wint_t ch = 0;
            const int rc = wget_wch(stdscr, &ch);
            if (rc == ERR) continue;
            raw = {rc == KEY_CODE_YES, static_cast<std::uint32_t>(ch)};
        }
        if (raw.function && raw.value == KEY_RESIZE) {
            s.sent_valid = false;
            term::draw(s);
            continue;
        }
        // After an Esc the terminal library has already waited for the rest of a
        // sequence, so the first key after it is taken only if it is there; a
        // sequence's own bytes get a few milliseconds more.
        const int code = term::decode_key(raw, s.extra, [](bool first) -> std::optional<term::RawKey> {
            wtimeout(stdscr, first ? 0 : term::kSequenceWaitMs);
            wint_t ch = 0;
            const int rc = wget_wch(stdscr, &ch);
            if (rc == ERR) return std::nullopt;
            return term::RawKey{rc == KEY_CODE_YES, static_cast<std::uint32_t>(ch)};
        }, s.pending);
        // Keys typed while the too-small notice hides the screen are not acted on.
        if (term::too_small()) continue;
        return code == key::None ? key::Unused : code;
    }
}

void NcursesTerminal::discard_typeahead() {
    if (!state_->active) return;
    state_->pending.reset();
    flushinp();
}

}  // namespace rs

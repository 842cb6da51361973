// Editing an entry field: typing over its picture, the cursor keys, completing it.
#include "runtime/form.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "runtime/form_text.h"

namespace rs {

using form_text::trim;
using form_text::rtrim;

bool Form::run_entry(int n, bool resume) {
    Field& f = at(n);
    std::string text = f.screen;
    bool fresh = true;
    int cur = 0;
    // The value is still what was typed (the screen may have taken it, and nothing
    // changed it since).
    auto still_typed = [&] {
        if (f.var.is_text()) return rtrim(f.resume_text) == rtrim(f.screen);
        const auto typed = f.pic.parse(f.resume_text);
        const auto now = f.pic.parse(f.screen);
        return f.resume_text == f.screen || (typed && now && *typed == *now);
    };
    if (resume && still_typed()) {
        // Back after an alerted key: the typing goes on where it was.
        text = f.resume_text;
        cur = std::min(f.resume_cur, static_cast<int>(text.size()));
        fresh = f.resume_fresh;
    }
    auto redraw = [&] {
        draw_entry(f, true, text);
        if (f.opts.invisible)
            rt_.screen.cursor_off();
        else
            rt_.screen.cursor_on(f.row, f.col + std::min(cur, std::max(0, f.width - 1)));
    };
    auto finish = [&](bool keep) {
        if (keep && text != f.screen) {
            f.screen = text;
            f.typed = true;
        }
        rt_.screen.cursor_off();
    };
    // Typed text an entry takes: it fits the picture, and its value the variable.
    auto fits = [&f](const std::string& t) {
        auto v = f.pic.parse(t);
        return v && f.var.holds(*v);
    };
    redraw();
    for (;;) {
        int k = read_key();
        // The accept key takes every value as shown: a figure the variable cannot hold
        // is refused here as Enter refuses it, not dropped by the take.
        if (k == key::Accept && alerted_.count(k) && text != f.screen && !f.var.is_text() && !fits(text)) {
            rt_.bell();
            continue;
        }
        if (alerted_.count(k)) {
            // The typed text stays on screen (not yet in the variable: see take()).
            f.resume_text = text;
            f.resume_cur = cur;
            f.resume_fresh = fresh;
            resume_field_ = n;
            finish(true);
            if (f.typed && !f.opts.invisible) {
                std::string shown = f.screen.substr(0, static_cast<std::size_t>(f.width));
                shown.resize(static_cast<std::size_t>(f.width), ' ');
                rt_.screen.put_text(f.row, f.col, shown, f.opts.attr);
            } else {
                draw_entry(f, false, f.screen);
            }
            return true;
        }
        if (k == key::Esc) {
            finish(false);
            draw_entry(f, false, f.screen);
            return false;
        }
        if (k == key::Enter || k == key::Tab) {
            // Text left as it was shown needs no parsing: nothing is taken from it (a
            // value too large for its mask shows as asterisks and is kept).
            // A figure the variable cannot hold (a five-digit mask over a 16-bit
            // number) is refused the same way.
            if (text != f.screen && !f.var.is_text() && !fits(text)) {
                rt_.bell();
                continue;
            }
            finish(true);
            take(n);
            reset_screen_value(f);
            draw_entry(f, false, f.screen);
            return true;
        }
        if (key::is_char(k)) {
            auto ch = static_cast<unsigned char>(k);
            if (f.opts.upper && ch < 128) ch = static_cast<unsigned char>(std::toupper(ch));
            if (fresh) {
                text.clear();
                cur = 0;
            }
            if (f.pic.accepts(text, cur, ch) || (f.opts.one_key && f.pic.kind() == Picture::Kind::None)) {
                text.insert(text.begin() + cur, static_cast<char>(ch));
                ++cur;
                fresh = false;
                redraw();
                if (f.opts.one_key) {
                    finish(true);
                    take(n);
                    reset_screen_value(f);
                    draw_entry(f, false, f.screen);
                    return true;
                }
            } else {
                if (fresh) text = f.screen;
                rt_.bell();
                if (f.opts.one_key) {
                    finish(false);
                    draw_entry(f, false, f.screen);
                    return true;
                }
            }
            continue;
        }
        if (f.opts.one_key) {  // any other key ends a one-key entry
            finish(false);
            draw_entry(f, false, f.screen);
            return true;
        }
        const int len = static_cast<int>(text.size());
        switch (k) {
            case key::Backspace:
                if (fresh) cur = len;
                if (cur > 0) text.erase(static_cast<std::size_t>(--cur), 1);
                break;
            case key::Del:
                if (fresh) cur = 0;
                if (cur < static_cast<int>(text.size())) text.erase(static_cast<std::size_t>(cur), 1);
                break;
            case key::Left:
                cur = std::max(0, cur - 1);
                break;
            case key::Right:
                cur = std::min(len, cur + 1);
                break;
            case key::Home:
                cur = 0;
                break;
            case key::End:
                cur = len;
                break;
            default:
                continue;
        }
        fresh = false;
        redraw();
    }
}

}  // namespace rs

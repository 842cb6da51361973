/*
 * Turns a script into a list of tokens and plays it back as a keyboard. Parsing checks the whole
 * text and yields a script only if every token is good. Playback walks the list once, returning
 * keys and carrying out snapshots and idle calls on the way to the next key, so these happen while
 * the program waits for input. attach() must come before playback for any screen to be written.
 */
#include "runtime/key_script.h"

#include <cctype>
#include <cstdio>
#include <map>

#include "runtime/cp437.h"
#include "runtime/keys.h"

namespace rs {

namespace {
// Names must match in case. F11 and F12 share one code, as keys the program has no use for.
const std::map<std::string, int>& key_names() {
    static const std::map<std::string, int> names = {
        {"Esc", key::Esc},           {"Enter", key::Enter},       {"Tab", key::Tab},
        {"Backspace", key::Backspace}, {"Up", key::Up},           {"Down", key::Down},
        {"Left", key::Left},         {"Right", key::Right},       {"Home", key::Home},
        {"End", key::End},           {"PgUp", key::PgUp},         {"PgDn", key::PgDn},
        {"CtrlPgUp", key::CtrlPgUp}, {"CtrlPgDn", key::CtrlPgDn}, {"Ins", key::Ins},
        {"Del", key::Del},           {"F1", key::F1},             {"F2", key::F2},
        {"F3", key::F3},             {"F4", key::F4},             {"F5", key::F5},
        {"F6", key::F6},             {"F7", key::F7},             {"F8", key::F8},
        {"F9", key::F9},             {"F10", key::F10},           {"AltC", key::AltC},
        {"Accept", key::Accept},     {"Reject", key::Reject},     {"CtrlC", key::Interrupt},
        {"F11", key::Unused},        {"F12", key::Unused},
    };
    return names;
}
}  // namespace

// Stops at the first fault and returns nullopt; the details are filled in only when error is not
// null.
std::optional<KeyScript> KeyScript::parse(const std::string& text, ScriptError* error) {
    KeyScript script;
    int line = 1;
    std::size_t i = 0;
    auto fail = [&](const std::string& token, const std::string& why) {
        if (error) *error = {line, token, "line " + std::to_string(line) + ": " + why};
        return std::nullopt;
    };
    while (i < text.size()) {
        char c = text[i];
        // Tested ahead of the general white space, which would skip the newline without counting
        // the line.
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            // The newline is left for the next round, so that it is counted.
            continue;
        }
        if (c == '"') {
            std::size_t start = i++;
            std::string typed;
            bool closed = false;
            while (i < text.size()) {
                char d = text[i];
                // Only a quote or another backslash can be escaped; before any other character the
                // backslash is typed as itself.
                if (d == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
                    typed.push_back(text[i + 1]);
                    i += 2;
                    continue;
                }
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                // Text cannot run over a line end, so a forgotten quote is reported on its own
                // line.
                if (d == '\n') break;
                typed.push_back(d);
                ++i;
            }
            std::string token = text.substr(start, i - start);
            if (!closed) return fail(token, "text without its closing quote: " + token);
            // Converted before splitting into keys, so a character of several UTF-8 bytes becomes
            // one key.
            auto bytes = cp437::from_utf8(typed);
            if (!bytes) return fail(token, "text with a character the keyboard cannot type: " + token);
            for (unsigned char b : *bytes) {
                // Only what a keyboard types: a control code's glyph (byte 127's too)
                // would go into the files as that code.
                if (!key::typeable(b))
                    return fail(token, "text with a character no keyboard types (code " + std::to_string(b) +
                                           "; a control character): " + token);
                script.tokens_.push_back({Token::Key, b});
            }
            continue;
        }
        // A word ends at white space or '#', not at a quote: Enter"abc" is one unknown name, while
        // "abc"Enter gives three keys and then Enter.
        std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '#') ++i;
        std::string word = text.substr(start, i - start);
        if (word == "Snap") {
            script.tokens_.push_back({Token::Snap, 0});
        } else if (word == "SnapAttr") {
            script.tokens_.push_back({Token::SnapAttr, 0});
        } else if (word == "Idle") {
            script.tokens_.push_back({Token::Idle, 0});
        } else if (auto it = key_names().find(word); it != key_names().end()) {
            script.tokens_.push_back({Token::Key, it->second});
        } else {
            return fail(word, "unknown key name '" + word + "'");
        }
    }
    return script;
}

// The position moves on before a token is acted on, so no token runs twice.
int KeyScript::next_key(const std::function<void()>& idle) {
    while (pos_ < tokens_.size()) {
        const Token& t = tokens_[pos_++];
        switch (t.kind) {
            case Token::Key:
                return t.code;
            case Token::Snap:
            case Token::SnapAttr:
                snap(t.kind == Token::SnapAttr);
                break;
            case Token::Idle:
                if (idle) idle();
                break;
        }
    }
    // The screen as it stands when the keys run out, before anything unwinds.
    if (!exhausted_) snap(false);
    // Later calls throw again but write no second final screen.
    exhausted_ = true;
    throw KeysExhausted();
}

void KeyScript::snap(bool attrs) const {
    // Does nothing until attach() has been called. The flush puts each screen out before the
    // program goes on or unwinds.
    if (screen_ && out_) *out_ << snapshot(*screen_, attrs) << std::flush;
}

// The header reads, for example, "--- screen bells=1 cursor=5,12 attrs ---", with "off" in place
// of the position when the cursor is hidden.
std::string snapshot(const Screen& screen, bool attrs) {
    std::string out = "--- screen bells=" + std::to_string(screen.bells()) + " cursor=";
    if (screen.cursor_visible())
        out += std::to_string(screen.cursor_row()) + "," + std::to_string(screen.cursor_col());
    else
        out += "off";
    out += attrs ? " attrs ---\n" : " ---\n";
    for (int r = 1; r <= kRows; ++r) out += cp437::to_utf8(screen.row_text(r)) + "\n";
    if (attrs) {
        // Room for two hex digits and the closing zero; attribute 31 is written as 1F, with no
        // space between cells.
        char hex[3];
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kCols; ++c) {
                std::snprintf(hex, sizeof hex, "%02X", screen.at(r, c).attr);
                out += hex;
            }
            out += "\n";
        }
    }
    return out;
}

}  // namespace rs

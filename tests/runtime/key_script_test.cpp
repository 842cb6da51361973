/*
 * Checks how a key script's text becomes key codes, refusals and screen dumps. parse() gives
 * either a script or a ScriptError with the line, the token and a message, and next_key() then
 * hands out the keys until it throws KeysExhausted. Idle and Snap stand among the keys but yield
 * none: next_key() carries them out on its way to the next key, and the Snap test first names the
 * screen and the stream with attach(). snapshot() is also called directly to check its layout with
 * attributes.
 */
#include "runtime/key_script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "runtime/keys.h"

namespace rs {
namespace {

// Running out of keys is the normal end here, so the exception is swallowed and the keys read so
// far are returned.
std::vector<int> all_keys(KeyScript& s) {
    std::vector<int> out;
    try {
        for (;;) out.push_back(s.next_key([] {}));
    } catch (const KeysExhausted&) {
    }
    return out;
}

TEST(KeyScript, ReadsKeyNamesTextAndComments) {
    ScriptError err;
    // Inside the quotes a backslash makes the next quote or backslash an ordinary character, so
    // the quoted text gives four keys.
    auto s = KeyScript::parse("Down Enter # a comment \"ignored\"\n\"a\\\"b\\\\\" CtrlPgDn F10 AltC\n", &err);
    ASSERT_TRUE(s.has_value()) << err.message;
    std::vector<int> expected = {key::Down, key::Enter, 'a', '"', 'b', '\\', key::CtrlPgDn, key::F10, key::AltC};
    EXPECT_EQ(all_keys(*s), expected);
}

TEST(KeyScript, FaultsNameTheLineAndTheToken) {
    // Lines count from 1, blank ones included. Key names are case-sensitive, so enter is refused,
    // and the token of an unclosed text begins with its quote.
    const struct {
        const char* script;
        int line;
        const char* token;
    } cases[] = {
        {"Enter\nDown\nFoo", 3, "Foo"},
        {"Enter \"open", 1, "\"open"},
        {"\n\nenter", 3, "enter"},
    };
    for (const auto& c : cases) {
        ScriptError err;
        EXPECT_FALSE(KeyScript::parse(c.script, &err).has_value()) << c.script;
        EXPECT_EQ(err.line, c.line) << c.script;
        EXPECT_EQ(err.token, c.token) << c.script;
    }
}

// A script types only what a keyboard types: a control code's glyph (byte 127, the
// house, among them) is refused with the line that holds it.
TEST(KeyScript, TextAKeyboardCannotTypeIsRefusedNamingTheLine) {
    const struct {
        const char* script;
        int line;
    } cases[] = {
        {"Enter\n\"Bob\xE2\x8C\x82\"", 2},     // U+2302, byte 127
        {"\n\n\"\xE2\x86\x90\"", 3},         // U+2190, byte 27
        {"\"a\tb\"", 1},                        // a tab inside the quotes
        {"\"\xE2\x99\xAA\" Enter", 1},          // U+266A, byte 13
    };
    for (const auto& c : cases) {
        ScriptError err;
        EXPECT_FALSE(KeyScript::parse(c.script, &err).has_value()) << c.script;
        EXPECT_EQ(err.line, c.line) << c.script;
        EXPECT_NE(err.message.find("line " + std::to_string(c.line) + ": "), std::string::npos) << err.message;
        EXPECT_NE(err.message.find("no keyboard types"), std::string::npos) << err.message;
    }
    ScriptError err;
    auto s = KeyScript::parse("\"\xC3\xA9\xC2\xB0~\" CtrlC", &err);  // e acute, degree sign, tilde
    ASSERT_TRUE(s.has_value()) << err.message;
    // Each two-byte UTF-8 character becomes one key, its code page 437 byte.
    EXPECT_EQ(all_keys(*s), (std::vector<int>{0x82, 0xF8, '~', key::Interrupt}));
}

TEST(KeyScript, SnapWritesTheScreenAndIdleRunsTheIdleProcedure) {
    ScriptError err;
    auto s = KeyScript::parse("Idle Snap Enter", &err);
    ASSERT_TRUE(s.has_value());
    Screen screen;
    screen.put_text(1, 1, "\xC9\xCD Hello");
    screen.bell();
    screen.cursor_on(3, 7);
    std::ostringstream out;
    s->attach(screen, out);
    int idles = 0;
    // This one call runs Idle, writes the snapshot and only then returns Enter.
    EXPECT_EQ(s->next_key([&] { ++idles; }), key::Enter);
    EXPECT_EQ(idles, 1);
    std::string text = out.str();
    EXPECT_EQ(text.substr(0, text.find('\n')), "--- screen bells=1 cursor=3,7 ---");
    EXPECT_NE(text.find("╔═ Hello"), std::string::npos);
    // The header and 25 screen rows, each ended by a newline.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 26);
    EXPECT_THROW(s->next_key([] {}), KeysExhausted);
}

TEST(KeyScript, SnapAttrAddsTheAttributes) {
    Screen screen;
    screen.at(2, 1).attr = 0x4F;
    std::string text = snapshot(screen, true);
    EXPECT_EQ(text.substr(0, text.find('\n')), "--- screen bells=0 cursor=off attrs ---");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[27].substr(0, 4), "4F07");
    EXPECT_EQ(lines[27].size(), 160u);
}

}  // namespace
}  // namespace rs

/*
 * Checks the code page 437 tables in both directions, byte to code point and back, and the UTF-8
 * conversions built around them. A hand-picked table covers the glyphs that matter for drawing,
 * the system's iconv confirms the upper half independently, and a round trip covers the bytes from
 * 1 to 255. The last test fixes how from_utf8() refuses input: no result, and the offset of the
 * character at fault.
 */
#include "runtime/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>

namespace rs {
namespace {

std::string hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02X", v);
    return buf;
}

TEST(Cp437, GlyphsOfTheLineBlockAndPictureCharacters) {
    struct Case {
        std::uint8_t byte;
        char32_t cp;
    };
    const Case cases[] = {
        {0x00, 0x0020}, {0x01, 0x263A}, {0x10, 0x25BA}, {0x1B, 0x2190}, {0x20, 0x0020},
        {0x41, 0x0041}, {0x7F, 0x2302}, {0x80, 0x00C7}, {0xB3, 0x2502}, {0xB4, 0x2524},
        {0xB6, 0x2562}, {0xBA, 0x2551}, {0xBB, 0x2557}, {0xBC, 0x255D}, {0xBF, 0x2510},
        {0xC0, 0x2514}, {0xC3, 0x251C}, {0xC4, 0x2500}, {0xC5, 0x253C}, {0xC7, 0x255F},
        {0xC8, 0x255A}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xD9, 0x2518}, {0xDA, 0x250C},
        {0xDB, 0x2588}, {0xDC, 0x2584}, {0xDF, 0x2580}, {0xF8, 0x00B0}, {0xFF, 0x00A0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437::to_unicode(c.byte), c.cp) << "byte " << hex(c.byte);
        // Byte 0x00 shows as a blank, and a blank reads back as 0x20, so the way back cannot give
        // 0x00.
        if (c.byte != 0x00) {
            EXPECT_EQ(cp437::from_unicode(c.cp), c.byte) << "byte " << hex(c.byte);
        }
    }
    EXPECT_EQ(cp437::to_utf8("\xC9\xCD\xBB \x1B"), "╔═╗ ←");
}

TEST(Cp437, UpperHalfAgreesWithTheSystemConverter) {
    // Naming the byte order keeps iconv from writing a byte order mark, so each character fills
    // exactly the four bytes of out.
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "glibc's CP437 converter is missing";
    // The lower half is left out because iconv takes the bytes below 0x20 as control codes, where
    // the table above expects pictures, such as 0x263A for 0x01.
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* ip = &in;
        char* op = reinterpret_cast<char*>(out);
        // iconv moves the pointers and counts down both lengths, so they are set afresh for each
        // byte.
        std::size_t il = 1, ol = 4;
        ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<std::size_t>(-1)) << hex(b);
        // The lowest byte comes first: 0xC9 arrives as 54 25 00 00 and gives 0x2554. The fourth
        // byte is zero for any Unicode character.
        const char32_t want = out[0] | (out[1] << 8) | (out[2] << 16);
        EXPECT_EQ(cp437::to_unicode(static_cast<std::uint8_t>(b)), want) << "byte " << hex(b);
    }
    iconv_close(cd);
}

TEST(Cp437, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = cp437::to_utf8(all);
    // A value that no failure here is expected to give, so that the check below can tell an
    // untouched offset from a written one.
    std::size_t bad = 99;
    auto back = cp437::from_utf8(utf8, &bad);
    ASSERT_TRUE(back) << "rejected at offset " << bad;
    EXPECT_EQ(*back, all);
    EXPECT_EQ(bad, 99u) << "the offset is only written on failure";
    // 0x00 shows as a blank and so reads back as one.
    EXPECT_EQ(cp437::from_utf8(cp437::to_utf8(std::string(1, '\0'))), " ");
    // Control codes typed as themselves stay themselves (line breaks in notes).
    EXPECT_EQ(cp437::from_utf8("a\nb\r"), "a\nb\r");
}

TEST(Cp437, BadUtf8AndForeignCharactersAreRejectedWithTheirOffset) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t offset;
    };
    // The offset is where the faulty character starts, not the byte at which decoding gives up:
    // the emoji after a two-byte é is reported at 2, and so is the sequence cut short.
    const Case cases[] = {
        {"euro sign, not in the code page", "ab\xE2\x82\xAC", 2},
        {"CJK character", "x\xE4\xB8\x80y", 1},
        {"emoji (four bytes)", "\xC3\xA9\xF0\x9F\x98\x80", 2},
        {"stray continuation byte", "ok\x80", 2},
        {"sequence cut short", "\xC3\xA9\xE2\x94", 2},
        {"overlong slash", "a\xC0\xAF", 1},
        {"surrogate", "\xED\xA0\x80", 0},
        {"lead byte followed by ASCII", "\xC3(", 0},
        {"invalid lead byte", "\xFF", 0},
    };
    for (const Case& c : cases) {
        std::size_t bad = 999;
        EXPECT_FALSE(cp437::from_utf8(c.text, &bad)) << c.name;
        EXPECT_EQ(bad, c.offset) << c.name;
    }
    EXPECT_FALSE(cp437::from_unicode(0x20AC));
    // One past 0x10FFFF, the last Unicode code point.
    EXPECT_FALSE(cp437::from_unicode(0x110000));
    EXPECT_EQ(cp437::from_utf8("Caf\xC3\xA9 \xC2\xB0"), "Caf\x82 \xF8");
}

}  // namespace
}  // namespace rs

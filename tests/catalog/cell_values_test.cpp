// Cell values of the catalogue sources: what each field type accepts and how faults read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "catalog/cell_values.h"

namespace rs::tools {
namespace {

// An empty cell reads as 0, and blanks around a number, a plus sign and leading zeros are
// accepted. Both ends of a range belong to it.
TEST(CellValues, WholeNumbersWithinTheirType) {
    EXPECT_EQ(parse_whole("", 0, 255, "BYTE").value, 0);
    EXPECT_EQ(parse_whole(" 255 ", 0, 255, "BYTE").value, 255);
    EXPECT_EQ(parse_whole("-32768", -32768, 32767, "SHORT").value, -32768);
    EXPECT_EQ(parse_whole("+007", -32768, 32767, "SHORT").value, 7);
    EXPECT_EQ(parse_whole("256", 0, 255, "BYTE").fault, "256 does not fit BYTE (0 to 255)");
    EXPECT_EQ(parse_whole("-1", 0, 255, "BYTE").fault, "-1 does not fit BYTE (0 to 255)");
    // Twenty digits are more than a 64-bit integer holds, so the value must not wrap into range on
    // the way. The message repeats the digits as typed.
    EXPECT_EQ(parse_whole("99999999999999999999", -32768, 32767, "SHORT").fault,
              "99999999999999999999 does not fit SHORT (-32768 to 32767)");
    EXPECT_EQ(parse_whole("1.5", 0, 255, "BYTE").fault, "\"1.5\" is not a whole number");
    EXPECT_EQ(parse_whole("12a", 0, 255, "BYTE").fault, "\"12a\" is not a whole number");
    // A sign without digits is not taken for 0, as the empty cell is.
    EXPECT_FALSE(parse_whole("-", 0, 255, "BYTE").value);
}

TEST(CellValues, RealsArePlainDecimalsAndReadBackExactly) {
    EXPECT_EQ(parse_real("").value, 0.0);
    EXPECT_EQ(parse_real("1.52").value, 1.52);
    EXPECT_EQ(parse_real("-.5").value, -0.5);
    EXPECT_EQ(parse_real("+3.").value, 3.0);
    EXPECT_EQ(parse_real("1e5").fault, "\"1e5\" is not a plain decimal number");
    EXPECT_EQ(parse_real("1,5").fault, "\"1,5\" is not a plain decimal number");
    // Since parse_real refuses exponents, format_real must write even 0.00001578 and 1e22 in full,
    // or its own text could not be read again. The comparison is exact, with no tolerance.
    for (double v : {0.1, 1.52, 0.00001578, 123456.789, -2.5, 1e22}) {
        std::string text = format_real(v);
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
        EXPECT_EQ(parse_real(text).value, v) << text;
    }
    // The short form is wanted, not the 1.6000000000000001 that seventeen digits would give.
    EXPECT_EQ(format_real(1.6), "1.6");
}

// The value is a whole number scaled by the decimal places: 25.5 with two places is 2550. Of the
// five digits two are decimals, so 999.99 is the largest. Extra zeros cost nothing (026.500 is
// 2650), but 25.555 is refused, not rounded.
TEST(CellValues, DecimalsKeepTheirDigitsAndPlaces) {
    EXPECT_EQ(parse_decimal("25.5", 5, 2).value, 2550);
    EXPECT_EQ(parse_decimal("999.99", 5, 2).value, 99999);
    EXPECT_EQ(parse_decimal("-0.07", 5, 2).value, -7);
    EXPECT_EQ(parse_decimal("026.500", 5, 2).value, 2650);
    EXPECT_EQ(parse_decimal("1000", 5, 2).fault, "1000 does not fit DECIMAL(5,2) (at most 999.99)");
    EXPECT_EQ(parse_decimal("25.555", 5, 2).fault, "25.555 has more than 2 decimal places (DECIMAL(5,2))");
    EXPECT_EQ(parse_decimal("1.2", 3, 3).fault, "1.2 does not fit DECIMAL(3,3) (at most 0.999)");
    EXPECT_EQ(format_decimal(2550, 2), "25.50");
    // The whole part of -7 hundredths is 0, which has no sign of its own, so the minus must come
    // from the full value.
    EXPECT_EQ(format_decimal(-7, 2), "-0.07");
    EXPECT_EQ(format_decimal(42, 0), "42");
}

// Trailing blanks go before the width is judged: 13 characters typed fit a width of 11. A text
// still too long is refused, not cut.
TEST(CellValues, TextsFitWidthAndCodePage) {
    EXPECT_EQ(parse_text("Small Block  ", 11).value, "Small Block");
    EXPECT_EQ(parse_text("caf\xC3\xA9", 4).value, "caf\x82");  // é is one character
    EXPECT_EQ(parse_text("Small Block", 10).fault, "text of 11 characters is longer than 10");
    EXPECT_EQ(parse_text("price \xE2\x82\xAC", 20).fault, "character U+20AC has no code page 437 form");
    EXPECT_EQ(parse_text("a\tb", 20).fault, "control character 0x09 in the text");
    // The byte is counted from 1: the lone lead byte follows four good ones.
    EXPECT_EQ(parse_text("bad \xC3", 20).fault, "the text is not valid UTF-8 (byte 5)");
    EXPECT_EQ(format_text("caf\x82   "), "caf\xC3\xA9");
}

TEST(CellValues, MemosSplitOnLineBreaks) {
    // Trailing empty lines do not count against the limit of 3, and a shorter memo is filled up
    // with empty lines.
    auto m = parse_memo("one  \r\ntwo\n\n", 3, 5);
    ASSERT_TRUE(m.value);
    EXPECT_EQ(*m.value, (std::vector<std::string>{"one", "two", ""}));
    EXPECT_EQ(parse_memo("", 3, 5).value, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(parse_memo("a\nb\nc\nd", 3, 5).fault, "memo of 4 lines is longer than 3");
    EXPECT_EQ(parse_memo("a\nbcdefg", 3, 5).fault, "memo line 2: text of 6 characters is longer than 5");
    // Blank lines at the end are dropped, but one between texts stays.
    EXPECT_EQ(format_memo({"one  ", "", "three", "   "}), "one\n\nthree");
}


// A text is judged 16 or eight bytes at a time: a control character or 127 is found at every
// place and in texts of every length (shorter than eight too), and no other byte is.
TEST(CellValues, EveryControlCharacterIsFoundWhereverItLies) {
    // Lengths up to 70 cover several full blocks of 16 and 8 with many leftover lengths.
    for (std::size_t length = 1; length <= 70; ++length) {
        // Blank, the lowest and highest typed bytes and code page 437's glyphs above 127.
        std::string sound(length, ' ');
        // Seven different bytes against blocks of eight: from length 56 on, each has stood at
        // every place in a block.
        for (std::size_t i = 0; i < length; ++i) sound[i] = "\x20~\x80\xFF!Az"[i % 7];
        EXPECT_EQ(text_fault(sound), "") << length;
        for (std::size_t at = 0; at < length; ++at)
            for (int bad : {0x00, 0x09, 0x1F, 0x7F}) {
                // A fresh copy keeps a single bad byte in the text. The 0x00 must count as a
                // character, not as the end.
                std::string t = sound;
                t[at] = static_cast<char>(bad);
                char want[64];
                std::snprintf(want, sizeof want, "control character 0x%02X in the text", bad);
                EXPECT_EQ(text_fault(t), want) << "length " << length << ", at " << at;
            }
    }
}

}  // namespace
}  // namespace rs::tools

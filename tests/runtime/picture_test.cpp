/*
 * Checks that a Picture turns numbers, strings, dates and times into fixed-width text and reads
 * typed text back, and that day numbers and a fixed clock agree with the calendar. A mask or kind
 * builds the Picture; format then gives the text, fits predicts whether a number will show,
 * accepts judges one typed character, and parse returns an empty optional for text it refuses.
 * Dates travel as day numbers and times as hundredths of a second since midnight, so the clock
 * functions supply the expected values for the date cases.
 */
#include "runtime/picture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/clock.h"

namespace rs {
namespace {

// The expected text is compared exactly, so its leading blanks count: the result is as wide as the
// mask.
struct FormatCase {
    const char* mask;
    double value;
    const char* shown;
};

TEST(Picture, NumericMasksShowValues) {
    // A 9 prints its digit even when it is a leading zero, while a z blanks it, and a comma among
    // blanked digits goes blank too: 345 in zz,zz9 is three blanks and 345. The sign keeps the
    // first column, away from the digits.
    const FormatCase cases[] = {
        {"99", 7, "07"},           {"999", 42, "042"},       {"zzz9", 42, "  42"},
        {"zzz9", 0, "   0"},       {"zzzz", 0, "    "},      {"z9.99", 5.5, " 5.50"},
        {"z9.99", 26, "26.00"},    {"9.99", 3.73, "3.73"},   {"-9.999", -1.25, "-1.250"},
        {"-9.999", 1.25, " 1.250"}, {"zz,zz9", 12345, "12,345"}, {"zz,zz9", 345, "   345"},
        {"zzzz9", 2893.87, " 2894"}, {"99", 123, "**"},       {"z9.99", 0.005, " 0.01"},
        // Rounding decides both the sign and the overflow: a negative value that rounds
        // to zero has no sign, and a value that rounds past the mask is asterisks.
        {"-zz9.99", -0.004, "   0.00"}, {"-zz9", -0.4, "   0"}, {"99", 99.4, "99"},
        {"99", 99.6, "**"},          {"z9.99", 99.996, "*****"},
        // An exact half worked out in binary lands a hair below it (30.09 / 6.00 is
        // 5.015, computed 5.01499999...): still a half, away from zero. Just below a
        // half is not one.
        {"z9.99", 30.09 / 6.0, " 5.02"}, {"-zz9.99", -30.09 / 6.0, "-  5.02"}, {"z9.99", 5.01499, " 5.01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Picture::number(c.mask).format(c.value), c.shown) << c.mask << " " << c.value;
    }
}

TEST(Picture, BlankWhenZeroKeepsTheMaskForEveryOtherValue) {
    // A ZIP: five digits with the leading zeros, nothing while none is given.
    const Picture zip = Picture::number("99999").blank_when_zero();
    EXPECT_EQ(zip.format(2134), "02134");
    EXPECT_EQ(zip.format(62704), "62704");
    // Blank still means five columns, so whatever is laid out after the field does not shift.
    EXPECT_EQ(zip.format(0), "     ");
    EXPECT_EQ(zip.format(123456), "*****");
    EXPECT_EQ(zip.parse("02134"), 2134.0);
    // Empty text reads as zero, the value that is displayed as blanks, and is not refused.
    EXPECT_EQ(zip.parse(""), 0.0);
    EXPECT_EQ(Picture::number("99999").format(0), "00000");  // the mask alone is unchanged
    EXPECT_EQ(Picture::number("z9.99").blank_when_zero().format(0.004), "     ");  // shown as 0.00
}

TEST(Picture, ValuesBeyondEveryMaskShowAsAsterisks) {
    // A calculation dividing by a zero answer, or a value far beyond the mask.
    for (double v : {1e300, -1e300, 1e19, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        // 1e19 is past the largest signed 64-bit integer (about 9.22e18) and NaN fails every
        // ordered comparison, so neither may reach an integer conversion unchecked. The asterisks
        // fill the whole mask, sign and point columns included.
        EXPECT_EQ(Picture::number("zzz9").format(v), "****") << v;
        EXPECT_EQ(Picture::number("-zz9.99").format(v), "*******") << v;
    }
}

// fits() says beforehand whether format() shows the value or asterisks.
TEST(Picture, FitsTellsWhetherAValueShowsAsItself) {
    struct Case {
        const char* mask;
        double value;
        bool fits;
    };
    // The rounded value decides: 999.4 becomes 999 and fits zz9, 999.5 becomes 1000 and needs a
    // fourth digit. Without a sign column -5 cannot show, but -0.4 rounds to an unsigned zero and
    // can.
    for (const Case& c : {Case{"zz9", 999, true}, Case{"zz9", 1000, false}, Case{"zz9", 999.4, true},
                          Case{"zz9", 999.5, false}, Case{"zz9", -5, false}, Case{"zz9", -0.4, true},
                          Case{"9.999", 9.9994, true}, Case{"9.999", 9.9996, false}, Case{"-9.999", -1.25, true},
                          Case{"zzzzz9", 1000000, false}, Case{"z9.99", std::nan(""), false}}) {
        const Picture p = Picture::number(c.mask);
        EXPECT_EQ(p.fits(c.value), c.fits) << c.mask << " " << c.value;
        // Ties the prediction to the real output, so the two methods cannot drift apart in how
        // they round.
        EXPECT_EQ(p.format(c.value).find('*') == std::string::npos, c.fits) << c.mask << " " << c.value;
    }
}

TEST(Picture, EntryAcceptsOnlyWhatTheMaskCanShow) {
    Picture two_dec = Picture::number("z9.99");
    // The arguments are the text so far, the position and the new character; every call here types
    // at the end of the text.
    EXPECT_TRUE(two_dec.accepts("2", 1, '6'));
    EXPECT_FALSE(two_dec.accepts("26", 2, '5')) << "a third integer digit";
    // Both integer places are taken, yet the point is still welcome because it opens the decimals.
    EXPECT_TRUE(two_dec.accepts("26", 2, '.'));
    EXPECT_FALSE(two_dec.accepts("26.5", 4, '.')) << "a second point";
    EXPECT_FALSE(two_dec.accepts("26.55", 5, '1')) << "a third decimal";
    EXPECT_FALSE(two_dec.accepts("", 0, 'x'));
    EXPECT_FALSE(two_dec.accepts("", 0, '-')) << "no sign in the mask";
    Picture sign = Picture::number("-9.999");
    EXPECT_TRUE(sign.accepts("", 0, '-'));
    EXPECT_FALSE(sign.accepts("1", 1, '-')) << "the sign goes first";
    EXPECT_FALSE(Picture::number("99").accepts("12", 2, '3'));
}

TEST(Picture, EntryParsesTypedText) {
    EXPECT_DOUBLE_EQ(*Picture::number("z9.99").parse("26"), 26.0);
    EXPECT_DOUBLE_EQ(*Picture::number("z9.99").parse("3.5"), 3.5);
    EXPECT_DOUBLE_EQ(*Picture::number("-9.999").parse("-1.25"), -1.25);
    // Commas are skipped in reading, so text shown through a grouped mask can be typed back.
    EXPECT_DOUBLE_EQ(*Picture::number("zz,zz9").parse("12,345"), 12345.0);
    EXPECT_DOUBLE_EQ(*Picture::number("zzz9").parse(""), 0.0);
    // Too many digits refuse the entry; they are not cut down to the mask.
    EXPECT_FALSE(Picture::number("99").parse("123").has_value());
    EXPECT_FALSE(Picture::number("99").parse("1a").has_value());
}

TEST(Picture, StringsAreCutOrPadded) {
    EXPECT_EQ(Picture::string(5).format(std::string_view("abc")), "abc  ");
    EXPECT_EQ(Picture::string(2).format(std::string_view("abc")), "ab");
}

TEST(Picture, DatesAndTimes) {
    std::int32_t day = day_number({2026, 12, 22});
    EXPECT_EQ(Picture::date().format(day), "12/22/26");
    EXPECT_EQ(*Picture::date().parse("12/22/26"), day);
    // The text has the right shape, but February has no 30th day, so the calendar check must
    // refuse it.
    EXPECT_FALSE(Picture::date().parse("02/30/26").has_value());
    const struct {
        int h, m;
        const char* shown;
    } times[] = {{0, 5, "12:05AM"}, {9, 7, " 9:07AM"}, {12, 0, "12:00PM"}, {13, 45, " 1:45PM"}, {23, 59, "11:59PM"}};
    // 13:45 is 49500 seconds, passed as 4950000 hundredths, and shows as 1:45PM with a blank
    // before the hour to keep seven columns.
    for (const auto& t : times)
        EXPECT_EQ(Picture::time().format((t.h * 3600 + t.m * 60) * 100.0), t.shown) << t.h << ":" << t.m;
    EXPECT_EQ(long_date(day), "December 22, 2026");
    EXPECT_EQ(long_date(day_number({2027, 3, 1})), "March 1, 2027");
}

TEST(Picture, TypedTimesAroundMidnightAndNoon) {
    // With AM or PM the hour must be 1 to 12, and 12 stands for 0 in the morning and 12 at noon.
    // Without a suffix it is a 24-hour time, 0 to 23.
    const struct {
        const char* typed;
        int h, m;  // -1: refused
    } cases[] = {
        {"12:00AM", 0, 0},   {"12:59am", 0, 59}, {"1:00AM", 1, 0},    {"11:59AM", 11, 59},
        {"12:00PM", 12, 0},  {"12:30 PM", 12, 30}, {"1:45PM", 13, 45}, {"11:59PM", 23, 59},
        {"0:30", 0, 30},     {"12:00", 12, 0},   {"23:59", 23, 59},
        {"13:00AM", -1, 0},  {"13:00PM", -1, 0}, {"0:30PM", -1, 0},   {"0:30AM", -1, 0},
        {"24:00", -1, 0},    {"9:60AM", -1, 0},
    };
    for (const auto& c : cases) {
        auto v = Picture::time().parse(c.typed);
        if (c.h < 0) {
            EXPECT_FALSE(v.has_value()) << c.typed;
        } else {
            // ASSERT ends the test here on a refusal, because the lines below dereference the
            // optional.
            ASSERT_TRUE(v.has_value()) << c.typed;
            EXPECT_EQ(*v, (c.h * 3600 + c.m * 60) * 100.0) << c.typed;
            // The round trip is exact because these times are whole minutes; the display carries
            // no seconds.
            EXPECT_EQ(*Picture::time().parse(Picture::time().format(*v)), *v) << c.typed << " shown and read back";
        }
    }
}

TEST(Clock, DayNumbersKeepSundayAtZero) {
    EXPECT_EQ(weekday(day_number({2026, 12, 20})), 0);  // a Sunday
    EXPECT_EQ(weekday(day_number({2026, 12, 23})), 3);  // a Wednesday
    EXPECT_EQ(weekday(day_number({2026, 12, 26})), 6);  // a Saturday
    EXPECT_EQ(weekday(day_number({1970, 1, 1})), 4);    // a Thursday
    // Converting to a calendar date and back must give the same number, starting from day 1.
    for (std::int32_t d : {1, 1000, 61730, 80000}) {
        Ymd ymd = from_day_number(d);
        EXPECT_EQ(day_number(ymd), d);
    }
    // Both a real calendar date and a time of day are required; each of these two strings lacks
    // one of them.
    EXPECT_FALSE(parse_now("2026-02-30 10:00").has_value());
    EXPECT_FALSE(parse_now("2026-12-22").has_value());
    auto fixed = parse_now("2026-12-22 13:05");
    ASSERT_TRUE(fixed.has_value());
    EXPECT_EQ(fixed->today(), day_number({2026, 12, 22}));
    // 13:05 is 47100 seconds, so 4710000 hundredths, the same unit the time picture formats.
    EXPECT_EQ(fixed->time_of_day(), (13 * 3600 + 5 * 60) * 100);
}

}  // namespace
}  // namespace rs

// The message loaders: a present message fills its four lines, a missing one leaves
// the lines as they were.
#include <gtest/gtest.h>

#include "data/procedures.h"
#include "support/temp_data.h"

namespace rs {
namespace {

void add_message(Context& ctx, std::int16_t no, const std::array<std::string, 4>& lines) {
    ctx.MES = {};
    ctx.MES.MSG_NO = no;
    ctx.MES.MSG_TITLE = "title";
    for (std::size_t i = 0; i < 4; ++i) ctx.MES.TEXT_LINE[i] = lines[i];
    ASSERT_TRUE(ctx.MESSAGES.add()) << ctx.MESSAGES.error_text();
}

TEST(LoadMsg, PresentMessageFillsTheFourLinesAndMissingOneKeepsThem) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_message(ctx, 3, {"Enter the engine manufacturer", "line two", "", "line four"});
    add_message(ctx, 7, {"Lifter help", "", "", ""});

    EXPECT_EQ(LOAD_MSG7(ctx, 3), 0);
    EXPECT_EQ(ctx.MSG7_TEXT.MSG7_LINE1.clip(), "Enter the engine manufacturer");
    EXPECT_EQ(ctx.MSG7_TEXT.MSG7_LINE2.clip(), "line two");
    EXPECT_TRUE(ctx.MSG7_TEXT.MSG7_LINE3.blank());
    EXPECT_EQ(ctx.MSG7_TEXT.MSG7_LINE4.clip(), "line four");
    const Msg7Text after_3 = ctx.MSG7_TEXT;

    // The same number again gives the same lines; a missing number changes nothing.
    EXPECT_EQ(LOAD_MSG7(ctx, 3), 0);
    EXPECT_EQ(ctx.MSG7_TEXT, after_3);
    EXPECT_EQ(LOAD_MSG7(ctx, 5), 1);
    EXPECT_EQ(ctx.MSG7_TEXT, after_3);

    // A shorter message replaces all four lines, blanking the ones it leaves empty.
    EXPECT_EQ(LOAD_MSG7(ctx, 7), 0);
    EXPECT_EQ(ctx.MSG7_TEXT.MSG7_LINE1.clip(), "Lifter help");
    EXPECT_TRUE(ctx.MSG7_TEXT.MSG7_LINE4.blank());
    // The calculators' panel was never touched.
    EXPECT_EQ(ctx.MSG8_TEXT, Msg8Text{});
}

TEST(LoadMsg, PanelLoaderFillsOnlyThePanel) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_message(ctx, 48, {"Cam timing", "b", "c", "d"});
    ctx.MSG7_TEXT.MSG7_LINE1 = "help stays";

    EXPECT_EQ(LOAD_MSG8(ctx, 48), 0);
    EXPECT_EQ(ctx.MSG8_TEXT.MSG8_LINE1.clip(), "Cam timing");
    EXPECT_EQ(ctx.MSG8_TEXT.MSG8_LINE4.clip(), "d");
    EXPECT_EQ(LOAD_MSG8(ctx, 49), 1);
    EXPECT_EQ(ctx.MSG8_TEXT.MSG8_LINE1.clip(), "Cam timing");
    EXPECT_EQ(ctx.MSG7_TEXT.MSG7_LINE1.clip(), "help stays");
}

TEST(LoadMsg, EmptyMessageFileFindsNothing) {
    testing::TestProgram p;
    p.ctx.MSG7_TEXT.MSG7_LINE2 = "kept";
    EXPECT_EQ(LOAD_MSG7(p.ctx, 1), 1);
    EXPECT_EQ(p.ctx.MSG7_TEXT.MSG7_LINE2.clip(), "kept");
}

}  // namespace
}  // namespace rs

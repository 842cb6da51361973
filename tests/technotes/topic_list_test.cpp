// The topic list of the technical notes as the user meets it from the main menu: its
// window, colours, texts and rule; the first visit on the lowest topic; the bar back on
// the topic whose notes were left; Esc back to the main menu; Ins and Del changing
// nothing.
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "technotes/notes_fixture.h"
#include "technotes/technotes.h"

namespace rs {
namespace {
using testing::attr;
using testing::cells;

TEST(TopicList, WindowTextsAndColoursCellForCell) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    testing::write_paging_fixture(ctx);
    Screen& s = ctx.rt.screen;
    testing::fill_background(s);
    p.keys.probe([&] {
        EXPECT_EQ(cells(s, 5, 23, 18), "Select a Q&A Topic");
        EXPECT_EQ(testing::topics_shown(s), (std::vector<std::string>{"Cam basics", "Break-in", "Springs",
                                                                      "Nothing yet", "", "", "", "", "", ""}));
        EXPECT_EQ(testing::topics_bar(s), 1) << "the first visit: the lowest topic";
        EXPECT_EQ(cells(s, 17, 11, 42), " " + std::string() + [] {
            std::string r;
            for (int i = 0; i < 40; ++i) r += "─";
            return r;
        }() + " ");
        EXPECT_EQ(cells(s, 18, 13, 39), "Highlight your choice and press <Enter>");
        // Colours: the window blue on light grey, its inside black on light grey, the
        // bar over window columns 2 to 43.
        EXPECT_EQ(attr(s, 3, 10), 0x71);
        EXPECT_EQ(attr(s, 19, 30), 0x71);
        EXPECT_EQ(attr(s, 3, 11), 0x70);
        EXPECT_EQ(attr(s, 18, 53), 0x70);
        EXPECT_EQ(attr(s, 5, 23), 0x70);
        EXPECT_EQ(attr(s, 17, 12), 0x70);
        EXPECT_EQ(attr(s, 7, 10), 0x71);
        EXPECT_EQ(attr(s, 7, 11), 0x1F);
        EXPECT_EQ(attr(s, 7, 52), 0x1F);
        EXPECT_EQ(attr(s, 7, 53), 0x70);
        EXPECT_EQ(attr(s, 8, 11), 0x70);
        // The shadow: window columns 45 and 46 from row 2, and row 18 from column 3;
        // the corners beside it keep the screen beneath.
        EXPECT_EQ(cells(s, 4, 54, 2), "██");
        EXPECT_EQ(cells(s, 19, 54, 2), "██");
        EXPECT_EQ(attr(s, 10, 55), 0x70);
        EXPECT_EQ(cells(s, 20, 12, 44), [] {
            std::string r;
            for (int i = 0; i < 44; ++i) r += "█";
            return r;
        }());
        EXPECT_EQ(cells(s, 3, 54, 2), "..");
        EXPECT_EQ(cells(s, 20, 10, 2), "..");
        EXPECT_EQ(cells(s, 21, 10, 46), std::string(46, '.'));
        EXPECT_EQ(cells(s, 2, 10, 46), std::string(46, '.'));
        EXPECT_EQ(cells(s, 10, 9, 1), ".");
        EXPECT_EQ(cells(s, 10, 56, 1), ".");
        EXPECT_FALSE(s.cursor_visible());
    });
    p.keys.push(key::Esc);
    GET_TOP(ctx);
}

TEST(TopicList, OpensOnTheTopicWhoseNotesWereLeftAndEscReturnsToTheMainMenu) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    testing::write_paging_fixture(ctx);
    Screen& s = ctx.rt.screen;
    const std::string topics_before = testing::file_bytes(ctx.data_path("TOPIC.DAT"));
    std::string list;
    p.keys.push(key::Down);
    p.keys.probe([&] { list = testing::snapshot(s); });
    p.keys.push(key::Ins);
    p.keys.probe([&] { EXPECT_EQ(testing::snapshot(s), list) << "Ins changes nothing"; });
    p.keys.push(key::Del);
    p.keys.probe([&] { EXPECT_EQ(testing::snapshot(s), list) << "Del changes nothing"; });
    p.keys.push(key::Down);
    p.keys.push(key::Enter);  // Springs
    p.keys.probe([&] {
        EXPECT_EQ(cells(s, 7, 20, 40), Str<40>("Springs").str());
        EXPECT_EQ(testing::notes_shown(s), testing::note_rows(3, 1, 3));
    });
    p.keys.push(key::Esc);
    p.keys.probe([&] {
        EXPECT_EQ(cells(s, 5, 23, 18), "Select a Q&A Topic");
        EXPECT_EQ(testing::topics_bar(s), 3) << "back on Springs";
    });
    p.keys.push(key::Up);
    p.keys.push(key::Enter);  // Break-in
    p.keys.push(key::Esc);
    p.keys.probe([&] { EXPECT_EQ(testing::topics_bar(s), 2) << "back on Break-in"; });
    p.keys.push(key::Esc);
    GET_TOP(ctx);
    EXPECT_EQ(ctx.TOPIC_NO, 2);
    EXPECT_EQ(ctx.TOPIC_DESC, "Break-in");
    EXPECT_EQ(s.open_windows(), 0);
    EXPECT_EQ(testing::file_bytes(ctx.data_path("TOPIC.DAT")), topics_before);

    // The next visit, from the main menu, opens on Break-in again; Esc on the list
    // brings the main menu back and keeps the topic.
    p.keys.push(key::Down);
    p.keys.push(key::Enter);
    p.keys.probe([&] { EXPECT_EQ(testing::topics_bar(s), 2); });
    p.keys.push(key::Esc);
    p.keys.probe([&] {
        EXPECT_EQ(cells(s, 16, 31, 19), "2. Tech Notes Q & A");
        EXPECT_EQ(attr(s, 16, 31), 0x4F) << "the main menu, on its item 2";
        EXPECT_EQ(testing::row(s, 5).find("Select a Q&A Topic"), std::string::npos) << "the topics are gone";
    });
    p.keys.push(key::Esc);
    MENU1(ctx);
    EXPECT_EQ(ctx.TOPIC_NO, 2);
    EXPECT_EQ(ctx.TOPIC_DESC, "Break-in");
}

TEST(TopicList, NoTopicsOnFileReturnsAtOnce) {
    testing::TestProgram p;
    GET_TOP(p.ctx);  // no keys: it must not wait
    EXPECT_EQ(p.ctx.TOPIC_NO, 0);
    EXPECT_EQ(p.rt.screen.open_windows(), 0);
}

TEST(TopicList, RejectKeyLeavesAtOnce) {
    testing::TestProgram p;
    testing::write_paging_fixture(p.ctx);
    p.keys.push(key::Reject);
    GET_TOP(p.ctx);
    EXPECT_EQ(p.ctx.TOPIC_NO, 0);
    EXPECT_EQ(p.rt.screen.open_windows(), 0);
}

}  // namespace
}  // namespace rs

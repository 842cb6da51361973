// The notes list: only the chosen topic's notes, in note-number order, whatever the
// record order of the file; paging and scrolling past either end never shows a note
// of the neighbouring topics; its window and texts.
#include <gtest/gtest.h>

#include "technotes/notes_fixture.h"
#include "technotes/technotes.h"

namespace rs {
namespace {
using testing::attr;
using testing::cells;

// Topic 2 sits between topics 1 and 3 in key order, so a list that ran past either end of its 13
// notes would show a neighbour's description, which starts with T1 or T3 instead of T2.
TEST(NotesList, PagingAndScrollingKeepToTheTopic) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    testing::write_paging_fixture(ctx);
    Screen& s = ctx.rt.screen;
    p.keys.push(key::Down);
    p.keys.push(key::Enter);  // Break-in: 13 notes between the 3 of Cam basics and of Springs
    struct Step {
        std::vector<int> keys;
        // Both ends are inclusive note numbers; the bar is a row of the list counted from 1, not a
        // note number.
        int first, last;  // notes shown
        int bar;
    };
    // Each step starts from the state the one before it left, so their order matters. With 13
    // notes and ten rows the last full page is 4 to 13, which is where PgDn stops. From 1 to 10
    // with the bar on row 1, nine Downs reach row 10 and the tenth scrolls to 2 to 11.
    const Step steps[] = {
        {{}, 1, 10, 1},
        {{key::Up}, 1, 10, 1},
        {{key::PgUp}, 1, 10, 1},
        {{key::CtrlPgUp}, 1, 10, 1},
        {{key::PgDn}, 4, 13, 1},
        {{key::PgDn}, 4, 13, 1},
        {{key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down},
         4, 13, 10},
        {{key::Down}, 4, 13, 10},
        {{key::CtrlPgDn}, 4, 13, 10},
        {{key::PgDn}, 4, 13, 10},
        {{key::CtrlPgUp}, 1, 10, 1},
        {{key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down,
          key::Down},
         2, 11, 10},
        {{key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up}, 2, 11, 1},
        {{key::Up}, 1, 10, 1},
        {{key::Up}, 1, 10, 1},
        {{key::CtrlPgDn}, 4, 13, 10},
    };
    for (const Step& st : steps) {
        for (int k : st.keys) p.keys.push(k);
        // The probe runs inside GET_TOP, after this loop has ended, so the step is captured by
        // value.
        p.keys.probe([&, st] {
            const std::string why = "after " + std::to_string(st.keys.size()) + " x key " +
                                    (st.keys.empty() ? std::string("none") : std::to_string(st.keys.front()));
            EXPECT_EQ(testing::notes_shown(s), testing::note_rows(2, st.first, st.last)) << why;
            EXPECT_EQ(testing::notes_bar(s), st.bar) << why;
        });
    }
    // The first Esc goes back to the topic list, the second leaves it and lets GET_TOP return.
    p.keys.push(key::Esc);
    p.keys.push(key::Esc);
    GET_TOP(ctx);
}

TEST(NotesList, WindowTextsAndColours) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    testing::write_paging_fixture(ctx);
    Screen& s = ctx.rt.screen;
    // Must come before the list opens: the dots it leaves show which cells the window and its
    // shadow did not touch.
    testing::fill_background(s);
    p.keys.push(key::Enter);  // Cam basics
    p.keys.probe([&] {
        EXPECT_EQ(cells(s, 6, 30, 19), "Available notes for");
        EXPECT_EQ(cells(s, 7, 20, 40), Str<40>("Cam basics").str());
        // Three notes leave rows 4 to 10 empty, so a note of topic 2 following on would be caught
        // here.
        EXPECT_EQ(testing::notes_shown(s), testing::note_rows(1, 1, 3));
        EXPECT_EQ(testing::notes_bar(s), 1);
        // Built piece by piece because the line character takes several bytes, which the fill
        // constructor of std::string cannot repeat.
        std::string rule;
        for (int i = 0; i < 44; ++i) rule += "─";
        EXPECT_EQ(cells(s, 19, 16, 46), " " + rule + " ");
        EXPECT_EQ(cells(s, 20, 20, 39), "Highlight your choice and press <Enter>");
        EXPECT_EQ(attr(s, 5, 16), 0x70);
        EXPECT_EQ(attr(s, 21, 62), 0x70);
        EXPECT_EQ(attr(s, 9, 18), 0x70);
        // Window column 1 is screen column 16, so columns 4 to 45 are 19 to 60; 18 and 61 are
        // checked as the cells just outside.
        EXPECT_EQ(attr(s, 9, 19), 0x1F) << "the bar over window columns 4 to 45";
        EXPECT_EQ(attr(s, 9, 60), 0x1F);
        EXPECT_EQ(attr(s, 9, 61), 0x70);
        EXPECT_EQ(attr(s, 10, 19), 0x70);
        // The shadow is as wide as the window, 47 cells, but set two columns right and one row
        // down: 18 to 64 under a window on 16 to 62.
        std::string blocks;
        for (int i = 0; i < 47; ++i) blocks += "█";
        EXPECT_EQ(cells(s, 6, 63, 2), "██");
        EXPECT_EQ(cells(s, 21, 63, 2), "██");
        EXPECT_EQ(cells(s, 22, 18, 47), blocks);
        EXPECT_EQ(cells(s, 5, 63, 2), "..") << "the window's corners keep the screen beneath";
        EXPECT_EQ(cells(s, 22, 16, 2), "..");
    });
    p.keys.push(key::Esc);
    p.keys.push(key::Esc);
    GET_TOP(ctx);
}

}  // namespace
}  // namespace rs

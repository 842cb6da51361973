// The note form as the user sees it, cell for cell; its prompt (Enter back to the list,
// other keys beep); Ins and Del on the notes list showing the form and changing
// nothing; a topic without notes showing the empty note at once; F1 on the three
// screens.
#include <gtest/gtest.h>

#include "runtime/cp437.h"
#include "technotes/notes_fixture.h"
#include "technotes/technotes.h"

namespace rs {
namespace {
using testing::attr;

// A row of the form as code page 437 bytes: blanks with texts placed at columns.
struct RowText {
    std::string bytes = std::string(80, ' ');
    RowText& at(int col, std::string_view text) {
        // Columns count from 1. As many bytes are replaced as are put in, so the row stays 80 long
        // provided the text ends by column 80; a later text overwrites an earlier one.
        bytes.replace(static_cast<std::size_t>(col - 1), text.size(), text);
        return *this;
    }
};

// One byte per block in code page 437, so n is also the width in columns.
std::string blocks(int n) { return std::string(static_cast<std::size_t>(n), '\xDB'); }

// The empty lines in the middle are deliberate: the form has to keep them as blank rows, not close
// the text up.
const std::vector<std::string> kLines = {
    "Q: How do I break in a flat tappet cam?",
    "",
    "A: Coat every lobe and lifter foot with assembly",
    "lube. Prime the oil system, set the timing so the",
    "",
    "",
    "engine starts at once.",
};

// Topic 2 gets notes 3 and 7, so a note's number differs from its place in the list, and topic 5
// gets none. Call it before GET_TOP, and before taking any copy of the files to compare with.
void write_form_fixture(Context& ctx) {
    testing::write_records(ctx, ctx.TOPIC, {{2, Str<40>("Installation and break-in")}, {5, Str<40>("No notes")}});
    testing::write_records(ctx, ctx.TECHNOTE,
                           {testing::note(2, 3, "Flat tappet break-in procedure", kLines),
                            testing::note(2, 7, "Which oil for break-in?", {"Q: Which oil?"})});
}

// The form's 25 rows for a note, as code page 437 bytes.
std::vector<std::string> form_rows(int topic, int note, std::string_view topic_desc, std::string_view desc,
                                   const std::vector<std::string>& lines) {
    std::vector<RowText> r(25);
    // Two numbers of five places, the dash and the terminating zero make exactly 12; topic 2 and
    // note 3 give "    2-    3".
    char nums[12];
    std::snprintf(nums, sizeof nums, "%5d-%5d", topic, note);
    r[0].at(25, "RevScout Q & A Note No.").at(49, nums);
    r[1].at(21, "Topic :").at(29, topic_desc).at(71, blocks(1));
    r[2].at(16, "Description:").at(29, desc).at(71, blocks(1));
    r[3].at(16, blocks(56));
    for (int i = 0; i < 15; ++i) {
        // Line i lands on screen row 7 + i, so the fifteen lines take rows 7 to 21. The seventh
        // line of the fixture's note comes out on row 13, and rows without a line stay blank.
        if (static_cast<std::size_t>(i) < lines.size()) r[static_cast<std::size_t>(6 + i)].at(18, lines[static_cast<std::size_t>(i)]);
    }
    // The right edge on rows 7 to 22; the 53 blocks below it run from column 18 to 70 and meet it
    // at the corner.
    for (int row = 7; row <= 22; ++row) r[static_cast<std::size_t>(row - 1)].at(70, blocks(1));
    r[22].at(18, blocks(53));
    r[23].at(23, "Press (Enter) to select another note ");
    r[24].at(29, "or (F8) to print this one");
    std::vector<std::string> out;
    for (const RowText& t : r) out.push_back(t.bytes);
    return out;
}

// Left in code page 437, not turned into UTF-8, so that the rows compare byte for byte with those
// of form_rows.
std::vector<std::string> screen_rows(const Screen& s) {
    std::vector<std::string> out;
    for (int r = 1; r <= kRows; ++r) out.push_back(s.row_text(r));
    return out;
}

TEST(NoteForm, ShowsTheNoteCellForCell) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    write_form_fixture(ctx);
    Screen& s = ctx.rt.screen;
    p.keys.push(key::Enter);  // the topic
    p.keys.push(key::Enter);  // note 3
    p.keys.probe([&] {
        EXPECT_EQ(screen_rows(s), form_rows(2, 3, "Installation and break-in", "Flat tappet break-in procedure", kLines));
        struct At {
            int row, col, attr;
        };
        // Mostly pairs of cells on either side of an edge, such as columns 13 and 14 of row 1, so
        // a box one column off is caught. Column 71 changes colour between rows 1 and 2, where the
        // shadow of the upper box begins.
        const At colours[] = {
            {1, 13, 0x1F}, {1, 14, 0x70}, {1, 25, 0x70}, {1, 49, 0x70}, {3, 70, 0x70}, {1, 71, 0x1F},
            {2, 71, 0x10}, {3, 71, 0x10}, {4, 15, 0x1F}, {4, 16, 0x10}, {4, 71, 0x10}, {5, 40, 0x1F},
            {6, 16, 0x4F}, {6, 69, 0x4F}, {6, 70, 0x1F}, {7, 18, 0x4F}, {8, 18, 0x4F}, {21, 67, 0x4F},
            {22, 16, 0x4F}, {22, 69, 0x4F}, {22, 70, 0x10}, {23, 17, 0x1F}, {23, 18, 0x10}, {23, 70, 0x10},
            {24, 22, 0x1F}, {24, 23, 0x17}, {24, 59, 0x17}, {24, 60, 0x1F}, {25, 27, 0x1F}, {25, 28, 0x17},
            {25, 29, 0x17}, {25, 55, 0x17}, {25, 56, 0x1F},
        };
        for (const At& a : colours) EXPECT_EQ(attr(s, a.row, a.col), a.attr) << "row " << a.row << ", column " << a.col;
        EXPECT_FALSE(s.cursor_visible());
        EXPECT_EQ(s.bells(), 0);
    });
    p.keys.push('x');
    p.keys.push(key::Down);
    p.keys.probe([&] {
        // One bell for each of the two keys, counted from the 0 checked before them.
        EXPECT_EQ(s.bells(), 2) << "other keys at the prompt beep";
        // Indexes count from 0 here: this is row 24 from column 23, where form_rows puts the
        // prompt.
        EXPECT_EQ(screen_rows(s)[23].substr(22, 37), "Press (Enter) to select another note ");
    });
    p.keys.push(key::Enter);
    p.keys.probe([&] {
        EXPECT_EQ(testing::notes_shown(s), (std::vector<std::string>{"Flat tappet break-in procedure",
                                                                     "Which oil for break-in?", "", "", "", "",
                                                                     "", "", "", ""}));
        EXPECT_EQ(testing::notes_bar(s), 1);
    });
    p.keys.push(key::Down);
    p.keys.push(key::Enter);  // note 7
    p.keys.probe([&] {
        EXPECT_EQ(screen_rows(s), form_rows(2, 7, "Installation and break-in", "Which oil for break-in?",
                                            {"Q: Which oil?"}));
    });
    p.keys.push(key::Esc);  // Esc on the form: the list as it was
    p.keys.probe([&] { EXPECT_EQ(testing::notes_bar(s), 2); });
    // The first Esc leaves the notes list, the second the topics, and GET_TOP returns.
    p.keys.push(key::Esc);
    p.keys.push(key::Esc);
    GET_TOP(ctx);
}

TEST(NoteForm, InsAndDelShowTheFormAndChangeNothing) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    write_form_fixture(ctx);
    Screen& s = ctx.rt.screen;
    // Taken after the fixture is written and before any key is read, to be compared with the files
    // once GET_TOP is done.
    const std::string dat = testing::file_bytes(ctx.data_path("TECHNOTE.DAT"));
    const std::string k1 = testing::file_bytes(ctx.data_path("TECHNOTE.K1"));
    // Two empty strings would compare equal at the end and prove nothing.
    ASSERT_FALSE(k1.empty());
    p.keys.push(key::Enter);
    p.keys.push(key::Down);
    p.keys.push(key::Ins);
    p.keys.probe([&] {
        // The bar was on note 7, yet the form carries number 0 and no text: Ins does not show the
        // note under the bar.
        EXPECT_EQ(screen_rows(s), form_rows(2, 0, "Installation and break-in", "", {})) << "an empty note";
    });
    p.keys.push(key::Enter);
    p.keys.probe([&] {
        EXPECT_EQ(testing::notes_shown(s)[1], "Which oil for break-in?");
        // Ins was pressed with the bar on the second note, so coming back from it moves the bar to
        // the first; after Del, below, it stays on the second.
        EXPECT_EQ(testing::notes_bar(s), 1) << "the page from the topic's first note";
    });
    p.keys.push(key::Down);
    p.keys.push(key::Del);
    p.keys.probe([&] {
        EXPECT_EQ(screen_rows(s), form_rows(2, 7, "Installation and break-in", "Which oil for break-in?",
                                            {"Q: Which oil?"}));
    });
    p.keys.push(key::Enter);
    p.keys.probe([&] {
        EXPECT_EQ(testing::notes_shown(s)[1], "Which oil for break-in?") << "nothing deleted";
        EXPECT_EQ(testing::notes_bar(s), 2);
    });
    p.keys.push(key::Accept);  // the accept key on the list opens the note too
    // Row 3 from column 29, where the form has the description; 23 is the length of this one.
    p.keys.probe([&] { EXPECT_EQ(screen_rows(s)[2].substr(28, 23), "Which oil for break-in?"); });
    p.keys.push(key::Accept);  // and on the form it is Enter
    p.keys.probe([&] { EXPECT_EQ(testing::notes_shown(s)[1], "Which oil for break-in?"); });
    p.keys.push(key::Esc);
    p.keys.push(key::Esc);
    GET_TOP(ctx);
    EXPECT_EQ(testing::file_bytes(ctx.data_path("TECHNOTE.DAT")), dat);
    EXPECT_EQ(testing::file_bytes(ctx.data_path("TECHNOTE.K1")), k1);
}

TEST(NoteForm, ATopicWithoutNotesShowsTheEmptyNoteAtOnce) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    write_form_fixture(ctx);
    Screen& s = ctx.rt.screen;
    p.keys.push(key::Down);
    p.keys.push(key::Enter);  // No notes
    // One Enter on the topic is enough to reach the form; no notes list comes between, and the
    // next Enter leads back to the topics.
    p.keys.probe([&] { EXPECT_EQ(screen_rows(s), form_rows(5, 0, "No notes", "", {})); });
    p.keys.push(key::Enter);
    p.keys.probe([&] {
        EXPECT_EQ(testing::cells(s, 5, 23, 18), "Select a Q&A Topic") << "back to the topics";
        EXPECT_EQ(testing::topics_bar(s), 2);
    });
    p.keys.push(key::Esc);
    GET_TOP(ctx);
    // The topic chosen last is still set after Esc has left the topics list.
    EXPECT_EQ(ctx.TOPIC_NO, 5);
}

TEST(NoteForm, F1ShowsTheNotesHelpOnTheTopicsTheNotesAndTheForm) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    write_form_fixture(ctx);
    ctx.rt.set_help_file(std::string(REVSCOUT_SOURCE_DIR) + "/catalog/VANTO.HLP");
    // Without a help text the probes below would fail for a reason that has nothing to do with the
    // screens.
    ASSERT_FALSE(ctx.rt.help_text("TECHNOTE").empty());
    Screen& s = ctx.rt.screen;
    // Lives in the test body because the probes use it later, while GET_TOP runs and the helper
    // below has long returned. Each round overwrites it.
    std::string under;
    // Only adds to the script, so the place of each call among the keys decides which screen it
    // tests.
    auto help_then_back = [&] {
        p.keys.probe([&] { under = testing::snapshot(s); });
        p.keys.push(key::F1);
        p.keys.probe([&] {
            EXPECT_NE(testing::row(s, 2).find("Help: TECHNOTE"), std::string::npos) << testing::row(s, 2);
            EXPECT_NE(testing::row(s, 3).find("Technical notes"), std::string::npos) << testing::row(s, 3);
        });
        p.keys.push('x');  // closes the help
        p.keys.probe([&] { EXPECT_EQ(testing::snapshot(s), under) << "the screen is back as it was"; });
    };
    help_then_back();  // the topics
    p.keys.push(key::Enter);
    help_then_back();  // the notes
    p.keys.push(key::Enter);
    help_then_back();  // the note
    // An 'x' reaching the form's prompt would beep, as the first test shows, so no bells means the
    // help kept the key to itself.
    p.keys.probe([&] { EXPECT_EQ(s.bells(), 0) << "the key that closed the help is not an answer"; });
    p.keys.push(key::Enter);
    p.keys.push(key::Esc);
    p.keys.push(key::Esc);
    GET_TOP(ctx);
}

}  // namespace
}  // namespace rs

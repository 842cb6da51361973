// The input rules on a small test screen: a name, a number and a pause between two
// placeholders, run by a loop shaped like every screen's loop.
#include "runtime/form.h"

#include <gtest/gtest.h>

#include <array>

#include "support/screen_rows.h"
#include "support/scripted_keyboard.h"

namespace rs {
namespace {
using testing::cells;

// One step of the trace: the field number accept() returned and the key last_key() gave with it.
// The defaulted equality lets a test compare a whole run as one vector.
struct Step {
    int field;
    int key;
    bool operator==(const Step&) const = default;
};

// Fields are numbered in the order run() declares them: 1, 3 and 6 are placeholders, 2 is the
// name, 4 the number and 5 the pause. A test queues its keys first and then calls run(), so the
// keys must lead to one of its endings or they run out. The members here outlive the form, which
// lets a test check values, bells and windows after the form has closed.
class TestScreen : public ::testing::Test {
protected:
    testing::ScriptedKeyboard keys;
    NullDisplay display;
    FixedClock clock{day_number({2026, 12, 22}), 0};
    Runtime rt{keys, display, clock};
    Str<10> name{"Bob"};
    std::int16_t number = 7;
    // run() appends to this and never clears it, so a second run in the same test adds its steps
    // after those of the first.
    std::vector<Step> trace;

    // Returns how the screen ended: "left" (Esc at field 1), "done", "rejected".
    std::string run() {
        // The form is local to run(), so each return, and an exception thrown out of accept(),
        // destroys it and closes its window.
        Form form(rt, {1, 1, 25, 80}, 0x70, "TEST");
        form.placeholder(5, 1);
        form.entry(5, 10, Picture::string(10), name, {.attr = 0x1F, .edit_attr = 0x4F});
        form.placeholder(5, 21);
        form.entry(6, 10, Picture::number("zzz9"), number, {.attr = 0x1F, .edit_attr = 0x4F});
        form.pause(7, 10, "Press Enter");
        form.placeholder(8, 1);
        form.open();
        for (;;) {
            // An alerted key ends the wait with the field's value not yet taken, which is why the
            // Accept and F9 branches below take it themselves.
            form.reset_alerts();
            form.alert(key::Reject);
            form.alert(key::Accept);
            form.alert(key::F9);
            int n = form.accept();
            // Recorded before the key is looked at, so the steps that end the loop or repeat a
            // field are in the trace as well.
            trace.push_back({n, form.last_key()});
            if (form.last_key() == key::Reject) return "rejected";
            if (form.last_key() == key::Accept) {
                // take_all() stores what has been typed, and complete_all() lets the remaining
                // fields pass without waiting. The current field is reported once more on the way:
                // Accept in the name gives {2, Accept} and then {2, Enter}.
                form.take_all();
                form.complete_all();
                continue;
            }
            if (form.last_key() == key::F9) {
                // take() stores the text typed so far, and select_current() sends the next
                // accept() back to the same field with its cursor and typing state kept. Entered
                // afresh, the field would have its content replaced by the next character.
                form.take(n);
                form.select_current();
                continue;
            }
            switch (n) {
                case 1:
                    if (form.last_key() == key::Esc) return "left";
                    break;
                case 5:
                    // Key 0 is what the pause reports when it is passed in completion mode, so it
                    // has to stay silent. A key such as 'x' beeps, and the loop still goes on to
                    // field 6.
                    if (form.last_key() != key::Enter && form.last_key() != key::Accept && form.last_key() != 0)
                        rt.bell();
                    break;
                case 6:
                    return "done";
            }
        }
    }
};

TEST_F(TestScreen, ForwardAnswerByAnswer) {
    keys.type("Al");
    keys.push(key::Enter);
    keys.type("42");
    keys.push(key::Enter);
    keys.push(key::Enter);
    EXPECT_EQ(run(), "done");
    EXPECT_EQ(name.clip(), "Al") << "the first character typed replaces the whole content";
    EXPECT_EQ(number, 42);
    // A placeholder waits for no key of its own: fields 3 and 6 repeat the Enter that completed
    // the field before them, and field 1 reports 0 because no key has been pressed yet.
    std::vector<Step> expected = {{1, 0}, {2, key::Enter}, {3, key::Enter}, {4, key::Enter}, {5, key::Enter}, {6, key::Enter}};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(rt.screen.bells(), 0);
}

TEST_F(TestScreen, EscWalksBackOverPlaceholdersAndLeaves) {
    keys.push(key::Enter);  // name kept
    keys.push(key::Esc);    // in the number: back over field 3 to the name
    keys.push(key::Esc);    // in the name: back to field 1, which leaves
    EXPECT_EQ(run(), "left");
    // The name has no step on the way back: the second Esc is pressed in it but is reported for
    // field 1, where the input lands.
    std::vector<Step> expected = {{1, 0}, {2, key::Enter}, {3, key::Enter}, {3, key::Esc}, {1, key::Esc}};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(rt.screen.open_windows(), 0) << "closing the form restored the screen";
}

TEST_F(TestScreen, EscInAnEntryDropsWhatWasTyped) {
    keys.push(key::Enter);
    keys.type("99");
    // The 99 is on the screen only. This Esc goes back to the name without storing it, and the
    // next one leaves the screen.
    keys.push(key::Esc);
    keys.push(key::Esc);
    EXPECT_EQ(run(), "left");
    EXPECT_EQ(number, 7);
}

TEST_F(TestScreen, AcceptKeyPassesTheRestWithoutWaiting) {
    keys.type("Zed");
    keys.push(key::Accept);  // nothing after it: a field that waited would run out of keys
    EXPECT_EQ(run(), "done");
    EXPECT_EQ(name.clip(), "Zed");
    std::vector<Step> expected = {{1, 0}, {2, key::Accept}, {2, key::Enter}, {3, key::Enter},
                                  {4, key::Enter}, {5, 0}, {6, 0}};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(rt.screen.bells(), 0) << "a pause passed in completion mode does not beep";
}

TEST_F(TestScreen, AlertedKeyEndsTheWaitWithoutTakingTheValue) {
    keys.push(key::Enter);
    keys.type("12");
    keys.push(key::F9);  // the loop takes the value and comes back to the same field
    keys.push(key::Enter);
    keys.push(key::Reject);
    EXPECT_EQ(run(), "rejected");
    EXPECT_EQ(number, 12);
    // Steps 0 to 2 are field 1, the name and field 3, so step 3 is the F9 pressed in the number.
    EXPECT_EQ(trace[3], (Step{4, key::F9}));
    EXPECT_EQ(trace[4], (Step{4, key::Enter})) << "input came back to the number";
    EXPECT_EQ(trace[5], (Step{5, key::Reject}));
}

TEST_F(TestScreen, PauseBeepsUnlessEnter) {
    keys.push(key::Enter);
    keys.push(key::Enter);
    keys.push('x');
    EXPECT_EQ(run(), "done");
    EXPECT_EQ(rt.screen.bells(), 1);
}

TEST_F(TestScreen, EditingAtTheCursorAfterACursorKey) {
    // A cursor key pressed first means the content is edited, not replaced: End puts the s after
    // Bob, and in the number Home and Del remove the 7 before the 9 is typed.
    keys.push(key::End);
    keys.type("s");
    keys.push(key::Enter);
    keys.push(key::Home);
    keys.push(key::Del);
    keys.type("9");
    keys.push(key::Enter);
    keys.push(key::Reject);
    run();
    EXPECT_EQ(name.clip(), "Bobs");
    EXPECT_EQ(number, 9);
}

TEST_F(TestScreen, TypingGoesOnWhereItWasAfterAnAlertedKeyOrHelp) {
    // F9 (alerted: the loop takes the value and comes back) and F1 (help, closed by
    // any key) in the middle of typing: the next character goes on at the cursor.
    keys.type("Al");
    keys.push(key::F9);
    // The probe has its place in the queue, so it sees the screen after F9 has been handled and
    // before the x. The entry starts at column 10, and two characters put the cursor at 12.
    keys.probe([&] {
        EXPECT_TRUE(rt.screen.cursor_visible());
        EXPECT_EQ(rt.screen.cursor_col(), 12) << "the cursor is back after the typed text";
    });
    keys.type("x");
    keys.push(key::Enter);
    keys.type("12");
    keys.push(key::F1);
    keys.probe([&] { EXPECT_NE(cells(rt.screen, 2, 4, 74).find("Help: TEST"), std::string::npos); });
    keys.type("q");  // closes the help
    keys.probe([&] {
        // While it is edited, the number stands at the left of its field, not right-aligned as its
        // picture shows it otherwise.
        EXPECT_EQ(cells(rt.screen, 6, 10, 4), "12  ");
        EXPECT_TRUE(rt.screen.cursor_visible());
        EXPECT_EQ(rt.screen.cursor_row(), 6);
        EXPECT_EQ(rt.screen.cursor_col(), 12);
    });
    keys.type("3");
    keys.push(key::Enter);
    keys.push(key::Reject);
    EXPECT_EQ(run(), "rejected");
    EXPECT_EQ(name.clip(), "Alx");
    EXPECT_EQ(number, 123);
}

TEST_F(TestScreen, AfterACursorKeyAndF9TheCursorIsWhereItWas) {
    keys.push(key::Home);
    // F9 must keep both the cursor at the start and the fact that editing has begun. If either
    // were lost, the X would come out elsewhere or replace Bob.
    keys.push(key::F9);
    keys.type("X");
    keys.push(key::Enter);
    keys.push(key::Reject);
    run();
    EXPECT_EQ(name.clip(), "XBob");
}

TEST_F(TestScreen, AnAnswerReachedAfreshIsStillReplacedByTheFirstCharacter) {
    keys.type("Al");
    keys.push(key::F9);
    keys.push(key::Enter);  // the name completes with what was typed
    // Completing the name ends the typing state that F9 had kept. On coming back, Z therefore
    // replaces Al and does not make it AlZ.
    keys.push(key::Esc);    // from the number back to the name: reached afresh
    keys.type("Z");
    keys.push(key::Enter);
    keys.push(key::Reject);
    run();
    EXPECT_EQ(name.clip(), "Z");
}

TEST_F(TestScreen, EntryRefusesWhatItsPictureCannotShow) {
    keys.push(key::Enter);
    keys.type("12345");  // the fifth digit does not fit zzz9
    keys.type("x");
    keys.push(key::Enter);
    keys.push(key::Reject);
    run();
    EXPECT_EQ(number, 1234);
    // One beep for the 5 and one for the x. A refused key leaves the text alone, so Enter still
    // stores 1234.
    EXPECT_EQ(rt.screen.bells(), 2);
}

TEST(FormEntry, ShowsItsEditColourAndTheCursorOnlyWhileEditing) {
    testing::ScriptedKeyboard keys;
    keys.type("Jo");  // then the keys run out while the entry waits
    NullDisplay display;
    FixedClock clock{1, 0};
    Runtime rt{keys, display, clock};
    Str<6> name{"Bob"};
    std::int16_t count = 5;
    Form form(rt, {1, 1, 25, 80}, 0x70);
    form.entry(3, 10, Picture::number("zz9"), count, {.attr = 0x1F});
    form.entry(4, 10, Picture::string(6), name, {.attr = 0x1F, .edit_attr = 0x4F});
    form.open();
    EXPECT_EQ(cells(rt.screen, 3, 10, 3), "  5");
    EXPECT_EQ(rt.screen.at(3, 10).attr, 0x1F);
    // The count is field 1 and the name field 2, so this starts the input at the name and leaves
    // the count in its display colour.
    form.select(2);
    // Running out of keys stops the entry in the middle of editing while the form is still open,
    // so the checks below see the screen as it is during the wait.
    EXPECT_THROW(form.accept(), KeysExhausted);
    EXPECT_EQ(cells(rt.screen, 4, 10, 6), "Jo    ");
    EXPECT_EQ(rt.screen.at(4, 10).attr, 0x4F);
    EXPECT_TRUE(rt.screen.cursor_visible());
    EXPECT_EQ(rt.screen.cursor_col(), 12);
    EXPECT_EQ(name.clip(), "Bob") << "nothing is taken before the field completes";
}

// The piston dome volume's mask: a sign, blanks for leading zeros, two decimals.
TEST(FormEntry, ANegativeValueIsEditedAtTheCursorLikeAnyOther) {
    // End goes behind the last digit of -5.50, Backspace removes the 0, and the 5 makes it -5.55,
    // which Enter stores.
    testing::ScriptedKeyboard keys{key::End, key::Backspace, '5', key::Enter};
    NullDisplay display;
    FixedClock clock{1, 0};
    Runtime rt{keys, display, clock};
    double dome = -5.5;
    Form form(rt, {1, 1, 25, 80}, 0x2F);
    form.entry(11, 28, Picture::number("-zz9.99"), dome);
    form.open();
    EXPECT_EQ(cells(rt.screen, 11, 28, 7), "-  5.50");
    EXPECT_EQ(form.accept(), 1);
    EXPECT_EQ(rt.screen.bells(), 0) << "the digit typed after the last one fits the mask";
    EXPECT_DOUBLE_EQ(dome, -5.55);
    EXPECT_EQ(cells(rt.screen, 11, 28, 7), "-  5.55");
}

TEST(FormEntry, EnterPassesAValueTooLargeForItsMaskWhenNothingWasTyped) {
    testing::ScriptedKeyboard keys{key::Enter, key::Enter};
    NullDisplay display;
    FixedClock clock{1, 0};
    Runtime rt{keys, display, clock};
    std::int16_t count = 123;
    std::int16_t other = 4;
    Form form(rt, {1, 1, 25, 80}, 0x2F);
    form.entry(5, 10, Picture::number("99"), count);
    form.entry(6, 10, Picture::number("99"), other);
    form.open();
    // 123 needs three digits and the picture has two, so stars are shown. Enter on an untouched
    // entry must neither read the stars back nor hold the value to the picture.
    EXPECT_EQ(cells(rt.screen, 5, 10, 2), "**");
    EXPECT_EQ(form.accept(), 1);
    EXPECT_EQ(form.accept(), 2) << "input moved on to the next field";
    EXPECT_EQ(rt.screen.bells(), 0);
    EXPECT_EQ(count, 123) << "the value is kept as it was";
}

TEST(FormMenu, HighlightStartsOnTheCurrentItemAndEnterChoosesIt) {
    testing::ScriptedKeyboard keys{key::Down, key::Enter};
    NullDisplay display;
    FixedClock clock{1, 0};
    Runtime rt{keys, display, clock};
    // The bar starts on the item whose text the variable holds, here the second. Down moves it to
    // the third, and Enter stores that item's text, while choice() gives its position counted from
    // 1.
    Str<32> choice{"2. Two"};
    Form form(rt, {1, 1, 25, 80}, 0x1B);
    form.menu(choice, {{10, 5, "1. One"}, {11, 5, "2. Two"}, {12, 5, "3. Three"}}, 0x4F);
    form.open();
    EXPECT_EQ(form.accept(), 1);
    EXPECT_EQ(form.choice(), 3);
    EXPECT_EQ(choice.clip(), "3. Three");
    EXPECT_EQ(rt.screen.at(12, 5).attr, 0x1B) << "the bar is gone once the menu completed";
}

TEST(FormMenu, AcceptKeyTakesTheHighlightedItemAnOtherAlertedKeyLeavesIt) {
    struct Case {
        int key;
        const char* expected;
    };
    // In both cases the bar starts on NO and Up moves it to YES, so the answer shows whether the
    // key took the highlighted item.
    for (const Case& c : {Case{key::Accept, "YES"}, Case{key::F9, "NO"}}) {
        testing::ScriptedKeyboard keys{key::Up, c.key};
        NullDisplay display;
        FixedClock clock{1, 0};
        Runtime rt{keys, display, clock};
        Str<3> answer{"NO"};
        Form form(rt, {1, 1, 25, 80}, 0x4F);
        form.placeholder(10, 2);
        form.menu(answer, {{10, 5, "YES"}, {11, 5, "NO"}}, 0x1F);
        form.placeholder(11, 9);
        form.open();
        ASSERT_EQ(form.accept(), 1);
        // F9 is handed over as an alerted key and comes back with the answer still NO. Accept is
        // not in the list, yet it ends the call with the menu's value taken.
        const int field = form.accept_screen({key::F9});
        if (c.key == key::Accept) {
            // The rest of the screen is passed with the menu's value as the bar left it.
            EXPECT_EQ(field, 2);
            EXPECT_EQ(form.choice(), 1);
            EXPECT_EQ(form.accept(), 3);
        } else {
            EXPECT_EQ(form.last_key(), key::F9);
        }
        EXPECT_EQ(answer.clip(), c.expected) << "after key " << c.key;
        EXPECT_EQ(rt.screen.bells(), 0);
    }
}

// Ctrl+C on a screen: a question over the middle of the screen; no puts every cell
// back and typing goes on where it was, yes ends the program.
TEST_F(TestScreen, CtrlCAsksAndNoGoesOnWhereTheTypingWas) {
    // Filled by a probe while run() is under way and compared by a later one. The probes hold it
    // by reference, so it has to outlive the run.
    std::array<Cell, kRows * kCols> before{};
    keys.type("Al");
    keys.probe([&] { before = rt.screen.cells(); });
    keys.push(key::Interrupt);
    keys.probe([&] {
        EXPECT_NE(testing::row(rt.screen, 11).find("End RevScout now?"), std::string::npos) << testing::row(rt.screen, 11);
        EXPECT_NE(testing::row(rt.screen, 12).find("The answers given so far are lost."), std::string::npos);
        EXPECT_NE(testing::row(rt.screen, 14).find("Y: end RevScout      N or Esc: go on"), std::string::npos);
        EXPECT_FALSE(rt.screen.cursor_visible());
    });
    keys.push('x');  // neither yes nor no: a beep, the question stays
    // Passed over in silence: the x accounts for the one beep beyond those of the two questions.
    keys.push(key::Unused);
    keys.push('n');
    keys.probe([&] {
        EXPECT_TRUE(rt.screen.cells() == before) << "the question left a mark: " << testing::row(rt.screen, 11);
        EXPECT_TRUE(rt.screen.cursor_visible());
        EXPECT_EQ(rt.screen.cursor_col(), 12) << "the cursor is back after the typed text";
    });
    keys.type("x");
    keys.push(key::Enter);
    keys.push(key::Interrupt);
    keys.push(key::Esc);  // Esc answers no as well
    keys.push(key::Reject);
    EXPECT_EQ(run(), "rejected");
    EXPECT_EQ(name.clip(), "Alx") << "every answer kept";
    EXPECT_EQ(rt.screen.bells(), 3) << "one for each question, one for the stray key";
    std::vector<Step> expected = {{1, 0}, {2, key::Enter}, {3, key::Enter}, {4, key::Reject}};
    EXPECT_EQ(trace, expected) << "the question's keys reach no field";
}

TEST_F(TestScreen, CtrlCAnsweredYesOrPressedTwiceEndsWithStatus130) {
    // The three rounds share one runtime, so a window left open by one would still be counted in
    // the next. The letters are written as int because a braced list in a range-for needs elements
    // of one type.
    for (int answer : {int{'y'}, int{'Y'}, key::Interrupt}) {
        keys.push(key::Enter);
        keys.push(key::Interrupt);
        keys.push(answer);
        try {
            run();
            ADD_FAILURE() << "the screen went on after answer " << answer;
        } catch (const EndRequested& end) {
            EXPECT_EQ(end.status, 130);
        }
        EXPECT_EQ(rt.screen.open_windows(), 0) << "the question and the form closed on the way out";
    }
}

TEST_F(TestScreen, CtrlCIsEscOnTheScreenWhereEndingLosesNothing) {
    rt.set_interrupt_as_esc(1);  // the form's own window: the main menu's case
    // The key arrives in the name as Esc, so it steps back to field 1, which leaves. The trace
    // accordingly holds Esc and not Interrupt.
    keys.push(key::Interrupt);
    EXPECT_EQ(run(), "left");
    std::vector<Step> expected = {{1, 0}, {1, key::Esc}};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(rt.screen.bells(), 0) << "no question was asked";
}

// Every key closes the help window, the keys the program has no use for and Ctrl+C
// among them, and none of them is acted on.
TEST_F(TestScreen, EveryKeyClosesTheHelpAndIsNotActedOn) {
    std::array<Cell, kRows * kCols> before{};
    keys.type("Al");
    keys.push(key::Unused);  // passed over outside the help too
    keys.probe([&] { before = rt.screen.cells(); });
    // The loop only fills the queue, and run() plays it afterwards. That is why the last probe
    // copies k, which is gone by then. F1 pressed in the help closes it and does not open it
    // again, and Ctrl+C there asks no question, which would have beeped.
    for (int k : {key::Unused, key::Interrupt, key::Esc, key::Enter, key::F9, key::Reject, key::Accept, key::F1}) {
        keys.push(key::F1);
        keys.probe([&] { EXPECT_NE(cells(rt.screen, 2, 4, 74).find("Help: TEST"), std::string::npos); });
        keys.push(k);
        keys.probe([&, k] { EXPECT_TRUE(rt.screen.cells() == before) << "key " << k << " left the help open"; });
    }
    keys.type("x");
    keys.push(key::Enter);
    keys.push(key::Reject);
    EXPECT_EQ(run(), "rejected");
    EXPECT_EQ(name.clip(), "Alx");
    EXPECT_EQ(rt.screen.bells(), 0);
    std::vector<Step> expected = {{1, 0}, {2, key::Enter}, {3, key::Enter}, {4, key::Reject}};
    EXPECT_EQ(trace, expected) << "no key that closed the help reached a field";
}

TEST(FormList, BarMovesInsideAndCompletesAtTheEdges) {
    // The list has three rows and the bar starts on the first. Two Downs bring it to row 3 inside
    // one accept(), and the third has no row to go to, so it completes the field.
    testing::ScriptedKeyboard keys{key::Down, key::Down, key::Down, key::PgDn};
    NullDisplay display;
    FixedClock clock{1, 0};
    Runtime rt{keys, display, clock};
    Form form(rt, {1, 1, 25, 80}, 0x71);
    int list = form.list(5, 10, 3, 8, 0x1F);
    form.open();
    EXPECT_EQ(form.accept(), list);
    EXPECT_EQ(form.last_key(), key::Down) << "Down on the last row completes the field";
    EXPECT_EQ(form.list_row(list), 3);
    EXPECT_EQ(form.accept(), list);
    EXPECT_EQ(form.last_key(), key::PgDn);
}

}  // namespace
}  // namespace rs

// The worksheet's two pop-ups and the transmission answer: the pop-up as drawn beside
// the worksheet, the item chosen, Esc leaving the answer alone, and where the worksheet
// continues after each transmission type.
#include <gtest/gtest.h>

#include "runtime/form.h"
#include "runtime/keys.h"
#include "selection/worksheet_fixture.h"

namespace rs {
namespace {

using testing::attr;
using testing::cells;
using testing::TestProgram;

TEST(CaptureTransPopup, DrawsBesideTheAnswerWithTheHighlightOnTheCurrentType) {
    TestProgram p;
    Context& ctx = p.ctx;
    // The dots serve twice: columns 1 to 35 must still show them while the pop-up is open, and the
    // whole row must show them again once it has closed.
    ctx.rt.screen.put_text(19, 1, std::string(80, '.'), 0x70);  // the worksheet beneath
    ctx.WORKSHEET.TRANS_TYPE = "AUTO";
    // The probe runs when the menu asks for input, which is the only moment the pop-up can be
    // seen; after CS_ASK_TRANS returns it is gone. It is queued before Enter so that it sees the
    // menu still open.
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        // The frame covers rows 17 to 23, columns 54 to 76. The arrow on row 19 runs from column
        // 36 to the frame's left side at column 54, where a junction replaces the plain border.
        // The shadow lies one row down and two columns to the right, so its lower edge fills
        // columns 56 to 77 of row 24.
        EXPECT_EQ(cells(s, 17, 54, 23), "┌──Transmission Types─┐");
        EXPECT_EQ(cells(s, 19, 36, 19), "←─────────────────┤");
        EXPECT_EQ(cells(s, 19, 62, 6), "MANUAL");
        EXPECT_EQ(cells(s, 21, 63, 4), "AUTO");
        EXPECT_EQ(cells(s, 23, 54, 23), "└─────────────────────┘");
        std::string shadow;
        for (int i = 0; i < 22; ++i) shadow += "▀";
        EXPECT_EQ(cells(s, 24, 56, 22), shadow);
        EXPECT_EQ(cells(s, 19, 1, 35), std::string(35, '.'));  // the answer stays visible
        EXPECT_EQ(attr(s, 19, 62), 0x71);   // MANUAL is not highlighted
        EXPECT_NE(attr(s, 21, 63), 0x71);   // AUTO, the current type, is
        EXPECT_EQ(attr(s, 17, 57), 0x4F);
        EXPECT_EQ(cells(s, 18, 77, 1), "█");
    });
    p.keys.push(key::Enter);
    // A value other than 0 beforehand shows that a choice really sets ACTION to 0.
    ctx.ACTION = 4;
    CS_ASK_TRANS(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.WORKSHEET.TRANS_TYPE.clip(), "AUTO");
    // Closed: the screen beneath is back.
    EXPECT_EQ(cells(ctx.rt.screen, 19, 1, 80), std::string(80, '.'));
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
}

// The answer starts blank, which puts the highlight on MANUAL. Leaving with Esc or the reject key
// must keep ACTION at 4 and the answer blank, even after Down has moved the highlight to AUTO.
TEST(CaptureTransPopup, ChoiceEscAndRejectKey) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::int16_t action;
        const char* trans;
    } cases[] = {
        {"Enter on the first item", {key::Enter}, 0, "MANUAL"},
        {"Down then Enter", {key::Down, key::Enter}, 0, "AUTO"},
        {"Esc on the menu", {key::Down, key::Esc}, 4, ""},
        {"reject key", {key::Reject}, 4, ""},
        {"accept key takes the highlighted item", {key::Accept}, 0, "MANUAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram p;
        for (int k : c.keys) p.keys.push(k);
        p.ctx.ACTION = 4;
        CS_ASK_TRANS(p.ctx);
        EXPECT_EQ(p.ctx.ACTION, c.action);
        EXPECT_EQ(p.ctx.WORKSHEET.TRANS_TYPE.clip(), c.trans);
        // The menu must have read the whole key list, with no key left for the next field.
        EXPECT_EQ(p.keys.remaining(), 0u);
    }
}

TEST(CaptureAskOk, ShowsTheQuestionAndSetsYesNo) {
    TestProgram p;
    Context& ctx = p.ctx;
    for (int r = 13; r <= 20; ++r) ctx.rt.screen.put_text(r, 1, std::string(80, '.'), 0x70);  // the answers
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        // The frame covers rows 13 to 19, columns 43 to 73, and its shadow fills columns 45 to 74
        // of row 20.
        EXPECT_EQ(cells(s, 13, 43, 31), "┌──Are your choices correct?──┐");
        // Inside the box nothing of the answers beneath shows through.
        for (int r : {14, 16, 18}) EXPECT_EQ(cells(s, r, 43, 31), "│" + std::string(29, ' ') + "│") << r;
        EXPECT_EQ(cells(s, 15, 43, 31), "│   YES - Choices are ok.     │");
        EXPECT_EQ(cells(s, 15, 1, 42), std::string(42, '.'));
        EXPECT_EQ(cells(s, 17, 47, 23), "NO  - I want to change.");
        EXPECT_EQ(cells(s, 19, 43, 31), "└─────────────────────────────┘");
        std::string shadow;
        for (int i = 0; i < 30; ++i) shadow += "▀";
        EXPECT_EQ(cells(s, 20, 45, 30), shadow);
        EXPECT_EQ(attr(s, 16, 47), 0x71);
    });
    p.keys.push(key::Down);
    p.keys.push(key::Enter);
    CS_ASK_OK(ctx);
    EXPECT_EQ(ctx.YES_NO.clip(), "NO");
    EXPECT_EQ(ctx.ACTION, 0);

    // Esc keeps the answer of the previous yes/no question.
    for (const char* before : {"YES", "NO"}) {
        // Both earlier answers are tried, because an Esc that set a fixed answer would still pass
        // with one of them.
        SCOPED_TRACE(before);
        TestProgram q;
        q.ctx.YES_NO = before;
        q.ctx.ACTION = 2;
        q.keys.push(key::Esc);
        CS_ASK_OK(q.ctx);
        EXPECT_EQ(q.ctx.YES_NO.clip(), before);
        EXPECT_EQ(q.ctx.ACTION, 2);
    }
}

// A stand-in for the worksheet: 25 placeholders, input at the transmission (21).
struct TransHarness {
    // The program must be declared before the form: members are built in this order, and the form
    // is built on p.rt.
    TestProgram p;
    Form form{p.rt, {1, 1, 25, 80}, 0x70};
    TransHarness() {
        for (int i = 1; i <= 25; ++i) form.placeholder(1, i);
        form.open();
        // Accepting field 21 here puts the form where the worksheet stands when GET_TRANS is
        // called. No key is queued yet, so this accept has to finish without reading one.
        form.select(21);
        EXPECT_EQ(form.accept(), 21);
    }
};

TEST(CaptureTrans, AutoGoesToTheStallSpeedManualSkipsItAndClearsIt) {
    {
        // With AUTO the next field is 23 and the stall speed stays, because it still applies.
        // Message 16 must be loaded for that field. ACTION must still be 2 afterwards, although
        // CS_ASK_TRANS on its own leaves 0 after a choice.
        TransHarness h;
        Context& ctx = h.p.ctx;
        testing::add_message(ctx, 16, "Stall help");
        ctx.WORKSHEET.STALL_RPM = 2400;
        ctx.ACTION = 2;
        h.p.keys.push(key::Down);
        h.p.keys.push(key::Enter);
        GET_TRANS(ctx, h.form);
        EXPECT_EQ(ctx.WORKSHEET.TRANS_TYPE.clip(), "AUTO");
        EXPECT_EQ(ctx.WORKSHEET.STALL_RPM, 2400);
        EXPECT_EQ(ctx.MSG7_TEXT.MSG7_LINE1.clip(), "Stall help");
        EXPECT_EQ(ctx.ACTION, 2);
        EXPECT_EQ(h.form.accept(), 23);
    }
    {
        // MANUAL is the first item, so Enter alone picks it. The next field is 25, past the stall
        // speed, and the old 2400 must become 0 or it would stay in the worksheet with a gearbox
        // it does not fit. The help is now message 12, for the field jumped to.
        TransHarness h;
        Context& ctx = h.p.ctx;
        testing::add_message(ctx, 12, "Carburettor help");
        ctx.WORKSHEET.STALL_RPM = 2400;
        h.p.keys.push(key::Enter);
        GET_TRANS(ctx, h.form);
        EXPECT_EQ(ctx.WORKSHEET.TRANS_TYPE.clip(), "MANUAL");
        EXPECT_EQ(ctx.WORKSHEET.STALL_RPM, 0);
        EXPECT_EQ(ctx.MSG7_TEXT.MSG7_LINE1.clip(), "Carburettor help");
        EXPECT_EQ(h.form.accept(), 25);
    }
}

TEST(CaptureTrans, NoChoiceGoesBackOneFieldWalkingBack) {
    // Both keys leave the type, the stall speed and ACTION as they were and move input from field
    // 21 back to 20. The key was read by the pop-up and not by the form, yet last_key must report
    // it.
    for (int k : {key::Esc, key::Reject}) {
        SCOPED_TRACE(k);
        TransHarness h;
        Context& ctx = h.p.ctx;
        ctx.WORKSHEET.TRANS_TYPE = "AUTO";
        ctx.WORKSHEET.STALL_RPM = 2000;
        ctx.ACTION = 2;
        h.p.keys.push(k);
        GET_TRANS(ctx, h.form);
        EXPECT_EQ(ctx.WORKSHEET.TRANS_TYPE.clip(), "AUTO");
        EXPECT_EQ(ctx.WORKSHEET.STALL_RPM, 2000);
        EXPECT_EQ(ctx.ACTION, 2);
        EXPECT_EQ(h.form.accept(), 20);
        EXPECT_EQ(h.form.last_key(), k);  // the reject key still ends the worksheet
    }
}

}  // namespace
}  // namespace rs

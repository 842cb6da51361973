// The mailing-list question in the worksheet's end sequence: asked after the answers
// are confirmed when the configuration says so, brought back by Esc (also from the
// name form), and the name it takes kept for the customer's later tries, forgotten when
// the worksheet is left.
#include <gtest/gtest.h>

#include "mailing/mailing.h"
#include "runtime/keys.h"
#include "selection/worksheet_script.h"

namespace rs {
namespace {

using testing::cells;
using testing::TestProgram;
using testing::WorksheetScript;

struct Worksheet {
    TestProgram p;
    Context& ctx = p.ctx;
    WorksheetScript s{p};
    explicit Worksheet(std::uint8_t ask_mail) {
        testing::load_fixture_catalogue(ctx);
        ctx.CONFIG.CONFIG_ASK_MAIL = ask_mail;
    }
    // The answers confirmed: the end sequence runs next.
    void up_to_confirmed() {
        s.answers_up_to_exhaust().key(key::Enter);
        s.at("Are your choices correct?", 17).key(key::Enter);
    }
    bool question_shown() const {
        return cells(ctx.rt.screen, 10, 33, 28) == "Are you on our mailing list?";
    }
    // The question waits, with help n beneath (18 the first time; when Esc brings it
    // back the help box keeps 19, loaded after it).
    void at_question(int help) {
        s.check([this, help] {
            EXPECT_TRUE(question_shown());
            EXPECT_EQ(testing::help_line(ctx), "Help " + std::to_string(help));
        });
    }
    // The recommendation seen, then "I'm finished".
    void finish() {
        s.at("Your report options are:", 19).key(key::Enter);
        s.at("RevScout Recommends", 19).key(key::Enter);
        s.at("Would you like to try again?", 20).key(key::Down).key(key::Enter);
    }
    void run() {
        CS_FORM3(ctx);
        EXPECT_EQ(p.keys.remaining(), 0u) << "the worksheet left before the script's end";
        EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
    }
};

TEST(WorksheetMailing, EscBringsTheQuestionBackAlsoFromTheNameForm) {
    Worksheet w(1);
    Context& ctx = w.ctx;
    w.up_to_confirmed();
    w.at_question(18);
    w.s.key(key::Esc);
    w.at_question(19);
    w.s.key(key::Up).key(key::Enter);  // NO - Let me add my name
    w.s.check([&] {
        EXPECT_EQ(cells(ctx.rt.screen, 14, 29, 10), "First Name");
        EXPECT_EQ(ctx.ACTION, 1);  // the form is called to add
    });
    w.s.type("John").type("Q").type("Smith");
    w.s.key(key::Esc).key(key::Esc).key(key::Esc).key(key::Esc);  // out of the form before its prompt
    w.at_question(19);
    w.s.key(key::Down).key(key::Enter);  // YES - I'm already listed
    w.finish();
    w.run();
    EXPECT_EQ(ctx.NAME_GIVEN, 0);
    EXPECT_EQ(ctx.MAILLIST.records(), 0u);
}

TEST(WorksheetMailing, ANameGivenIsWrittenOnceAndKeptForTheNextTry) {
    Worksheet w(1);
    Context& ctx = w.ctx;
    w.up_to_confirmed();
    w.at_question(18);
    w.s.key(key::Up).key(key::Enter);
    w.s.type("John").type("Q").type("Smith");
    for (int i = 0; i < 6; ++i) w.s.key(key::Enter);  // the address left blank, the prompt
    w.s.at("Your report options are:", 19).key(key::Enter);
    w.s.at("RevScout Recommends", 19).check([&] {
        EXPECT_EQ(ctx.NAME_GIVEN, 1);
        EXPECT_EQ(ctx.MAILLIST.records(), 1u);
    });
    // Esc on the recommendation brings the report menu back, not the question.
    w.s.key(key::Esc);
    w.s.at("Your report options are:", 19).check([&] { EXPECT_FALSE(w.question_shown()); });
    w.s.key(key::Enter);
    w.s.at("RevScout Recommends", 19).key(key::Enter);
    // The highlight of the repeat prompt starts on the last answer, "NO".
    w.s.at("Would you like to try again?", 20).key(key::Up).key(key::Enter);  // YES
    // The same customer's next try keeps the name.
    w.s.at("answer row 9", 2).check([&] {
        EXPECT_EQ(ctx.NAME_GIVEN, 1);
        EXPECT_EQ(ctx.MAI.MAIL_KEY.str(), "SmithJQ");
    });
    w.s.key(key::Reject);
    w.run();
    // Leaving the worksheet forgets it: the next customer's report has no name of theirs.
    EXPECT_EQ(ctx.NAME_GIVEN, 0);
    EXPECT_EQ(ctx.MAI, MaiRecord{});
    EXPECT_EQ(ctx.MAILLIST.records(), 1u);
}

TEST(WorksheetMailing, NotAskedWhenTheConfigurationSaysNo) {
    Worksheet w(0);
    w.up_to_confirmed();
    w.s.check([&] { EXPECT_FALSE(w.question_shown()); });
    w.finish();
    w.run();
    EXPECT_EQ(w.ctx.MAILLIST.records(), 0u);
}

}  // namespace
}  // namespace rs

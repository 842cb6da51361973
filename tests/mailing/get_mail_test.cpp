// The mailing list as the customer meets it: the question, the name and address form
// cell for cell, a new name added, a name on file found and rewritten, the ways out
// that write nothing, and the write errors. (A name whose key another customer holds:
// another_customer_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "mailing/mailing.h"
#include "output/output.h"
#include "runtime/keys.h"
#include "mailing/name_form_fixture.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"

namespace rs {
namespace {

using testing::attr;
using testing::cells;
using testing::TestProgram;
using namespace rs::testing;

TEST(MailKey, BuiltFromTheNameLeftJustified) {
    struct Case {
        const char *first, *initial, *last, *key;
    } cases[] = {
        {"John", "A", "Smithson", "SmithJA"},
        {"John", "A", "Li", "Li   JA"},      // a short last name: its blanks are part of the key
        {"John", "", "Smith", "SmithJ "},
        {"", "", "Smith", "Smith  "},
        {"John", "A", "  Smith", "SmiJA  "},  // leading blanks go to the end
        {"", "", "", "       "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mail_key(person(c.first, c.initial, c.last)).str(), c.key) << c.last;
        // The same name gives the same key again.
        EXPECT_EQ(mail_key(person(c.first, c.initial, c.last)), mail_key(person(c.first, c.initial, c.last)));
    }
}

TEST(MailingQuestion, DrawnOverTheScreenWithTheHighlightOnTheLastAnswer) {
    TestProgram p;
    Context& ctx = p.ctx;
    ctx.YES_NO = "YES";  // as the confirmation leaves it
    ctx.NAME_GIVEN = 1;
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        EXPECT_EQ(cells(s, 10, 30, 34), "┌──Are you on our mailing list?──┐");
        EXPECT_EQ(cells(s, 11, 30, 35), "│                                │█");
        EXPECT_EQ(cells(s, 12, 30, 34), "│   NO  - Let me add my name     │");
        EXPECT_EQ(cells(s, 14, 30, 34), "│   YES - I'm already listed     │");
        EXPECT_EQ(cells(s, 16, 30, 35), "└────────────────────────────────┘█");
        EXPECT_EQ(cells(s, 11, 64, 1), "█");
        for (int c = 32; c <= 64; ++c) EXPECT_EQ(cells(s, 17, c, 1), "▀") << c;
        EXPECT_EQ(cells(s, 17, 31, 1), " ");
        EXPECT_EQ(attr(s, 10, 30), 0x4F);
        EXPECT_EQ(attr(s, 13, 33), 0x71);  // the item area, rows 12 to 14, columns 33 to 59
        EXPECT_EQ(attr(s, 13, 59), 0x71);
        EXPECT_EQ(attr(s, 13, 60), 0x4F);
        EXPECT_EQ(attr(s, 12, 34), 0x71);  // "NO" not highlighted
        for (int c = 34; c <= 58; ++c) EXPECT_EQ(attr(s, 14, c), 0x1F) << c;  // the bar on "YES"
        EXPECT_EQ(attr(s, 14, 33), 0x71);
        EXPECT_EQ(attr(s, 14, 59), 0x71);
        EXPECT_FALSE(s.cursor_visible());
    });
    p.keys.push(key::Enter);  // YES - I'm already listed
    ctx.ACTION = 1;
    CS_GET_MAIL(ctx);
    EXPECT_EQ(ctx.YES_NO.clip(), "YES");
    EXPECT_EQ(ctx.NAME_GIVEN, 1);  // unchanged
    EXPECT_EQ(ctx.ACTION, 1);
    EXPECT_EQ(ctx.MAILLIST.records(), 0u);
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
    EXPECT_EQ(p.keys.remaining(), 0u);
}

TEST(MailingQuestion, EscAndTheRejectKeyLeaveWithoutAChoice) {
    for (int k : {key::Esc, key::Reject}) {
        TestProgram p;
        Context& ctx = p.ctx;
        ctx.YES_NO = "YES";
        p.keys.push(key::Up);  // the bar to "NO", not chosen
        p.keys.push(k);
        CS_GET_MAIL(ctx);
        EXPECT_EQ(ctx.YES_NO.clip(), "YES") << k;
        EXPECT_EQ(ctx.rt.last_key(), k);
        EXPECT_EQ(ctx.MAILLIST.records(), 0u);
        EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
    }
}

TEST(NameForm, ANewNameIsAdded) {
    NameForm f;
    Context& ctx = f.ctx;
    ctx.NAME_GIVEN = 0;
    add_entry(ctx, person("Mary", "Q", "Jones"));
    f.open_form();
    f.p.keys.probe([&] {
        // The form over the question, all entries blank, the cursor in the first name.
        const Screen& s = ctx.rt.screen;
        EXPECT_EQ(cells(s, 13, 26, 50), "┌────────────────────────────────────────────────┐");
        EXPECT_EQ(cells(s, 14, 26, 16), "│  First Name   ");
        EXPECT_EQ(cells(s, 15, 29, 7), "Initial");
        EXPECT_EQ(cells(s, 16, 29, 9), "Last Name");
        EXPECT_EQ(cells(s, 17, 29, 7), "Address");
        EXPECT_EQ(cells(s, 18, 26, 15), "│              ");
        EXPECT_EQ(cells(s, 19, 29, 4), "City");
        EXPECT_EQ(cells(s, 20, 29, 5), "State");
        EXPECT_EQ(cells(s, 21, 29, 3), "Zip");
        EXPECT_EQ(cells(s, 22, 26, 50), "│                       Press Enter to Continue  │");
        EXPECT_EQ(cells(s, 23, 26, 51), "└────────────────────────────────────────────────┘█");
        EXPECT_EQ(cells(s, 14, 76, 1), "█");
        for (int c = 28; c <= 76; ++c) EXPECT_EQ(cells(s, 24, c, 1), "▀") << c;
        EXPECT_EQ(attr(s, 22, 50), 0x4E);  // the prompt yellow on red
        EXPECT_EQ(attr(s, 14, 29), 0x4F);
        const int widths[] = {15, 1, 25, 25, 25, 20, 2, 5};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(entry(ctx, 14 + i, widths[i]), std::string(static_cast<std::size_t>(widths[i]), ' ')) << i;
            EXPECT_EQ(attr(s, 14 + i, 41), 0x71) << i;
            EXPECT_EQ(attr(s, 14 + i, 41 + widths[i] - 1), 0x71) << i;
            EXPECT_EQ(attr(s, 14 + i, 41 + widths[i]), 0x4F) << i;
        }
        EXPECT_TRUE(s.cursor_visible());
        EXPECT_EQ(s.cursor_row(), 14);
        EXPECT_EQ(s.cursor_col(), 41);
        EXPECT_EQ(ctx.NAME_GIVEN, 0);
    });
    f.type("John");
    f.type("q");  // the initial in capitals
    f.type("Smith");
    f.p.keys.probe([&] {
        EXPECT_EQ(ctx.ACTION, 1);  // not on file: added at the end point
        EXPECT_EQ(entry(ctx, 14, 15), "John           ");
        EXPECT_EQ(entry(ctx, 15, 1), "Q");
        EXPECT_EQ(ctx.rt.screen.cursor_row(), 17);
    });
    f.type("12 Elm Street");
    f.type("Apt 4");
    f.type("Springfield");
    f.type("il");
    f.type("62704");
    f.p.keys.probe([&] {
        EXPECT_EQ(entry(ctx, 20, 2), "IL");
        EXPECT_EQ(entry(ctx, 21, 5), "62704");
        EXPECT_EQ(ctx.NAME_GIVEN, 0);  // the pause prompt waits
        EXPECT_FALSE(ctx.rt.screen.cursor_visible());
    });
    f.p.keys.push(key::Enter);
    f.run();
    EXPECT_EQ(ctx.NAME_GIVEN, 1);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.YES_NO.clip(), "NO");
    const auto all = entries(ctx);
    ASSERT_EQ(all.size(), 2u);
    const MaiRecord& m = all[1];  // "SmithJQ" after "JonesMQ"
    EXPECT_EQ(m.MAIL_KEY.str(), "SmithJQ");
    EXPECT_EQ(m.FIRST_NAME.clip(), "John");
    EXPECT_EQ(m.INITIAL.clip(), "Q");
    EXPECT_EQ(m.LAST_NAME.clip(), "Smith");
    EXPECT_EQ(m.ADDRESS.clip(), "12 Elm Street");
    EXPECT_EQ(m.ADDRESS2.clip(), "Apt 4");
    EXPECT_EQ(m.CITY.clip(), "Springfield");
    EXPECT_EQ(m.STATE.clip(), "IL");
    EXPECT_EQ(m.ZIP, 62704);
    // The buffer keeps the entry for the report and the history.
    EXPECT_EQ(ctx.MAI, m);
}

TEST(NameForm, ANameOnFileIsFoundAndRewrittenWithTheChanges) {
    NameForm f;
    Context& ctx = f.ctx;
    MaiRecord on_file = person("John", "Q", "Smithers");
    on_file.ADDRESS = "12 Elm Street";
    on_file.CITY = "Springfield";
    on_file.STATE = "IL";
    on_file.ZIP = 62704;
    add_entry(ctx, person("Mary", "Q", "Jones"));
    add_entry(ctx, on_file);
    f.open_form();
    f.type("Jo");     // only the first letter counts
    f.type("q");
    f.type("Smith");  // the first five letters of "Smithers"
    // Another name than the one typed: the clerk says the entry on file is this one.
    f.p.keys.probe([&] { EXPECT_EQ(cells(ctx.rt.screen, 5, 10, 59), "Another customer is on file as John Q Smithers, Springfield"); });
    f.p.keys.push(key::Down);
    f.p.keys.push(key::Enter);
    f.p.keys.probe([&] {
        // The entry on file replaces what was typed.
        EXPECT_EQ(ctx.ACTION, 2);
        EXPECT_EQ(entry(ctx, 14, 15), "John           ");
        EXPECT_EQ(entry(ctx, 16, 25), "Smithers                 ");
        EXPECT_EQ(entry(ctx, 17, 25), "12 Elm Street            ");
        EXPECT_EQ(entry(ctx, 19, 20), "Springfield         ");
        EXPECT_EQ(entry(ctx, 21, 5), "62704");
        EXPECT_EQ(ctx.rt.screen.cursor_row(), 17);
    });
    f.type("99 Oak Avenue");
    f.p.keys.push(key::Enter);  // the second address line stays blank
    f.p.keys.push(key::Enter);  // the city as on file
    f.p.keys.push(key::Enter);
    f.type("62705");
    f.p.keys.push(key::Enter);  // the pause prompt
    f.run();
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.NAME_GIVEN, 1);
    const auto all = entries(ctx);
    ASSERT_EQ(all.size(), 2u);  // rewritten, not added
    EXPECT_EQ(all[0].LAST_NAME.clip(), "Jones");
    const MaiRecord& m = all[1];
    EXPECT_EQ(m.MAIL_KEY.str(), "SmithJQ");
    EXPECT_EQ(m.LAST_NAME.clip(), "Smithers");
    EXPECT_EQ(m.ADDRESS.clip(), "99 Oak Avenue");
    EXPECT_EQ(m.CITY.clip(), "Springfield");
    EXPECT_EQ(m.ZIP, 62705);
    EXPECT_EQ(ctx.MAILLIST.records(), 2u);
}

TEST(NameForm, TheAcceptKeyFinishesTheFormAndWritesTheEntry) {
    NameForm f;
    Context& ctx = f.ctx;
    f.open_form();
    f.type("Ann");
    f.p.keys.push(key::Enter);  // no initial
    f.p.keys.type("Baker");     // still in the last name
    f.p.keys.push(key::Accept);
    f.run();
    EXPECT_EQ(ctx.NAME_GIVEN, 1);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.rt.screen.bells(), 0) << "the prompt passed on the way rings no bell";
    const auto all = entries(ctx);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].MAIL_KEY.str(), "BakerA ");
    EXPECT_EQ(all[0].LAST_NAME.clip(), "Baker");
}

// At "Press Enter to Continue" Enter and the accept key pass the prompt without a bell
// and the entry is written; any other key rings the bell and the prompt waits again.
TEST(NameForm, ThePromptTakesEnterAndTheAcceptKeyQuietly) {
    struct Case {
        const char* what;
        std::vector<int> at_prompt;  // the keys pressed at the prompt
        int bells;
    } cases[] = {
        {"Enter", {key::Enter}, 0},
        {"the accept key", {key::Accept}, 0},
        {"another key, then Enter", {'x', key::Enter}, 1},
        {"another key, then the accept key", {key::Tab, key::Accept}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NameForm f;
        Context& ctx = f.ctx;
        f.open_form();
        f.type("John");
        f.type("Q");
        f.type("Smith");
        for (int i = 0; i < 5; ++i) f.p.keys.push(key::Enter);  // the address to the ZIP as they are
        f.p.keys.probe([&] {
            EXPECT_EQ(cells(ctx.rt.screen, 22, 50, 23), "Press Enter to Continue");
            EXPECT_FALSE(ctx.rt.screen.cursor_visible()) << "the prompt waits";
            EXPECT_EQ(ctx.rt.screen.bells(), 0);
        });
        for (int k : c.at_prompt) f.p.keys.push(k);
        f.run();
        EXPECT_EQ(ctx.rt.screen.bells(), c.bells);
        EXPECT_EQ(ctx.NAME_GIVEN, 1);
        EXPECT_EQ(ctx.ACTION, 0);
        const auto all = entries(ctx);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].MAIL_KEY.str(), "SmithJQ");
    }
}

TEST(NameForm, LeavingBeforeTheEndPointWritesNothing) {
    struct Case {
        const char* name;
        int key;                 // how the form is left
        bool past_the_prompt;    // a wrong key at the prompt first (it beeps, the prompt is passed)
        std::uint8_t name_given;
    } cases[] = {
        {"Esc before the prompt", key::Esc, false, 0},
        {"reject key before the prompt", key::Reject, false, 0},
        {"Esc after passing the prompt", key::Esc, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameForm f;
        Context& ctx = f.ctx;
        ctx.NAME_GIVEN = 1;  // from an earlier customer: the form sets it to 0
        f.open_form();
        f.type("John");
        f.type("Q");
        f.type("Smith");
        f.type("12 Elm Street");
        if (c.past_the_prompt) {
            for (int i = 0; i < 4; ++i) f.p.keys.push(key::Enter);
            f.p.keys.push('x');  // at the prompt: beeps, the prompt waits again
            f.p.keys.probe([&] { EXPECT_EQ(ctx.rt.screen.bells(), 1); });
            f.p.keys.push(key::Esc);  // back to the ZIP
        }
        if (c.key == key::Esc) {
            const int back = c.past_the_prompt ? 8 : 5;  // Esc from the field input waits in
            for (int i = 0; i < back; ++i) f.p.keys.push(key::Esc);
        } else {
            f.p.keys.push(c.key);
        }
        f.run();
        EXPECT_EQ(ctx.NAME_GIVEN, c.name_given);
        EXPECT_EQ(ctx.MAILLIST.records(), 0u);
        EXPECT_NE(ctx.ACTION, 0);
    }
}

TEST(NameForm, AnEntryWithoutALastNameIsNotKept) {
    NameForm f;
    Context& ctx = f.ctx;
    f.open_form();
    f.type("John");
    for (int i = 0; i < 8; ++i) f.p.keys.push(key::Enter);  // through to the prompt and past it
    f.p.keys.probe([&] {
        EXPECT_EQ(cells(ctx.rt.screen, 22, 28, 21), "A last name is needed");
        EXPECT_EQ(ctx.rt.screen.bells(), 1);
        EXPECT_EQ(ctx.rt.screen.cursor_row(), 16);  // back in the last name
        EXPECT_EQ(ctx.NAME_GIVEN, 0);
    });
    f.type("Smith");
    f.p.keys.probe([&] { EXPECT_EQ(cells(ctx.rt.screen, 22, 28, 21), std::string(21, ' ')); });
    for (int i = 0; i < 6; ++i) f.p.keys.push(key::Enter);
    f.run();
    ASSERT_EQ(ctx.MAILLIST.records(), 1u);
    EXPECT_EQ(entries(ctx)[0].MAIL_KEY.str(), "SmithJ ");
}

TEST(NameForm, AKeyHeldByAnotherEntrySendsInputBackToTheFirstName) {
    NameForm f;
    Context& ctx = f.ctx;
    f.open_form();
    f.type("John");
    f.type("Q");
    f.type("Smith");
    for (int i = 0; i < 5; ++i) f.p.keys.push(key::Enter);
    // While the prompt waits, the same key reaches the file from elsewhere.
    f.p.keys.probe([&] {
        const MaiRecord typed = ctx.MAI;
        add_entry(ctx, person("Jim", "Q", "Smithfield"));
        ctx.MAI = typed;
    });
    f.p.keys.push(key::Enter);
    f.p.keys.probe([&] {
        EXPECT_EQ(ctx.rt.screen.cursor_row(), 14);  // the first name
        EXPECT_EQ(ctx.MAILLIST.records(), 1u);
    });
    f.type("Jack");
    f.type("R");  // another initial, another key
    f.p.keys.push(key::Enter);  // the last name: not on file
    for (int i = 0; i < 5; ++i) f.p.keys.push(key::Enter);
    f.p.keys.push(key::Enter);
    f.run();
    EXPECT_EQ(ctx.ACTION, 0);
    const auto all = entries(ctx);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].MAIL_KEY.str(), "SmithJQ");
    EXPECT_EQ(all[0].FIRST_NAME.clip(), "Jim");
    EXPECT_EQ(all[1].MAIL_KEY.str(), "SmithJR");
    EXPECT_EQ(all[1].FIRST_NAME.clip(), "Jack");
}

TEST(NameForm, AnyOtherWriteErrorStopsTheProgram) {
    for (bool on_file : {false, true}) {
        SCOPED_TRACE(on_file);
        NameForm f;
        Context& ctx = f.ctx;
        if (on_file) add_entry(ctx, person("John", "Q", "Smith"));
        f.open_form();
        f.type("John");
        f.type("Q");
        f.type("Smith");
        for (int i = 0; i < 5; ++i) f.p.keys.push(key::Enter);
        f.p.keys.probe([&] { ctx.MAILLIST.close(); });  // the file can no longer be written
        f.p.keys.push(key::Enter);
        const std::string expected =
            "Error: " + file_error_text(ferr::NotOpen) + (on_file ? " Changing MAILLIST" : " Adding to MAILLIST");
        try {
            CS_GET_MAIL(ctx);
            ADD_FAILURE() << "the program did not stop";
        } catch (const StopProgram& stop) {
            EXPECT_EQ(std::string(stop.what()), expected);
        }
        EXPECT_EQ(f.p.keys.remaining(), 0u);
    }
}

TEST(NameForm, AZipKeepsItsLeadingZeroOnTheFormAndInTheEntry) {
    NameForm f;
    Context& ctx = f.ctx;
    f.open_form();
    f.type("Ann");
    f.p.keys.push(key::Enter);
    f.type("Li");
    for (int i = 0; i < 4; ++i) f.p.keys.push(key::Enter);
    f.p.keys.probe([&] { EXPECT_EQ(entry(ctx, 21, 5), "     "); });  // none given yet
    f.type("02134");
    f.p.keys.probe([&] { EXPECT_EQ(entry(ctx, 21, 5), "02134"); });
    f.p.keys.push(key::Enter);
    f.run();
    ASSERT_EQ(entries(ctx).size(), 1u);
    EXPECT_EQ(entries(ctx)[0].ZIP, 2134);
    // Found again: shown as typed.
    NameForm again;
    again.p.keys_may_remain = true;
    Context& ctx2 = again.ctx;
    MaiRecord li = person("Ann", "", "Li");
    li.ZIP = 2134;
    add_entry(ctx2, li);
    again.open_form();
    again.type("Ann");
    again.p.keys.push(key::Enter);
    again.type("Li");
    again.p.keys.probe([&] { EXPECT_EQ(entry(ctx2, 21, 5), "02134"); });
    again.p.keys.push(key::Reject);
    again.run();
}

// The printed report after the form: the lines of the one job in the spool directory.
std::vector<std::string> printed_lines(const TestProgram& p) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(p.spool_dir())) files.push_back(e.path());
    EXPECT_EQ(files.size(), 1u);
    std::ifstream in(files.at(0), std::ios::binary);
    std::istringstream job(std::string(std::istreambuf_iterator<char>(in), {}));
    std::vector<std::string> lines;
    for (std::string l; std::getline(job, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

TEST(NameForm, TheNameHeadsThePrintedReportUnlessLeftBeforeThePrompt) {
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left with Esc before the prompt" : "the form passed");
        NameForm f;
        Context& ctx = f.ctx;
        ctx.NAME_GIVEN = 1;  // an earlier customer's: the form starts afresh
        ctx.WORKSHEET.CAM_FOUND = 0;
        ctx.CAM_MSG = "Let us custom grind a cam for you!";
        f.open_form();
        f.type("John");
        f.type("Q");
        f.type("Smith");
        f.type("12 Elm Street");
        if (left) {
            for (int i = 0; i < 5; ++i) f.p.keys.push(key::Esc);
        } else {
            f.type("Apt 4");
            f.type("Springfield");
            f.type("IL");
            f.type("2134");
            f.p.keys.push(key::Enter);
        }
        f.run();
        CS2_RPT(ctx);
        const std::vector<std::string> lines = printed_lines(f.p);
        ASSERT_GT(lines.size(), 12u);
        EXPECT_EQ(lines[1], "                          R e v  S c o u t");
        EXPECT_EQ(lines[4], "");  // message 40 (none on file): its line feed
        if (left) {
            for (const std::string& l : lines) EXPECT_EQ(l.find("created especially for"), std::string::npos) << l;
            continue;
        }
        EXPECT_EQ(lines[5], " Customized Cam Recommendation created especially for:");
        EXPECT_EQ(lines[6], "");
        EXPECT_EQ(lines[7], "                John Q Smith");
        EXPECT_EQ(lines[8], "                12 Elm Street");
        EXPECT_EQ(lines[9], "                Apt 4");
        EXPECT_EQ(lines[10], "                Springfield, IL 02134");
        EXPECT_EQ(lines[11], "");
    }
}

}  // namespace
}  // namespace rs

// A name whose key another customer holds: "Jim Q Smithson" typed while "John Q
// Smithers" is on file (both SmithJQ). The form says who is on file, in the counter's
// words, and asks: keep the name typed for this report, take the entry on file, or add
// another customer under a numbered key of their own, found there again next time.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "mailing/mailing.h"
#include "mailing/name_form_fixture.h"
#include "runtime/keys.h"
#include "support/screen_rows.h"

namespace rs {
namespace {

using testing::attr;
using testing::cells;
using namespace rs::testing;

std::string dashes(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "─";
    return s;
}

std::string half_blocks(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "▀";
    return s;
}

TEST(MailKey, TheNumberedKeysOfAName) {
    struct Case {
        const char* key;
        int n;
        const char* numbered;
    } cases[] = {
        {"SmithJQ", 1, "SmithJ1"}, {"SmithJQ", 9, "SmithJ9"}, {"SmithJQ", 10, "Smith10"},
        {"SmithJQ", 99, "Smith99"}, {"SmithJQ", 100, "Smit100"}, {"SmithJQ", 999, "Smit999"},
        {"Li   JQ", 1, "Li   J1"},  // a short last name keeps its blanks
        {"SmithJ ", 2, "SmithJ2"},  // no initial
    };
    for (const Case& c : cases) EXPECT_EQ(numbered_key(Str<7>(c.key), c.n).str(), c.numbered) << c.key << " " << c.n;
}

TEST(NameForm, AnotherNameUnderTheKeyIsAskedAboutAndTypingOnLeavesTheEntryOnFileAsItWas) {
    NameForm f;
    Context& ctx = f.ctx;
    add_entry(ctx, person("Mary", "Q", "Jones"));
    add_entry(ctx, smithson());
    const std::string before = file_bytes(ctx.data_path("MAILLIST.DAT"));
    const std::string keys_before = file_bytes(ctx.data_path("MAILLIST.K1"));
    f.open_form();
    f.type("John");
    f.type("Q");
    f.type("Smithers");
    f.p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        // The question above the form: the customer on file by name and city only, in
        // words, and the three answers.
        EXPECT_EQ(cells(s, 4, 8, 65), "┌" + dashes(63) + "┐");
        EXPECT_EQ(cells(s, 5, 8, 66), "│ Another customer is on file as John Q Smithson, Springfield   │█");
        EXPECT_EQ(cells(s, 6, 8, 66), "│" + std::string(63, ' ') + "│█");
        EXPECT_EQ(cells(s, 7, 8, 66), "│" + std::string(63, ' ') + "│█");
        EXPECT_EQ(cells(s, 8, 11, 41), "Keep the name typed, for this report only");
        EXPECT_EQ(cells(s, 9, 11, 21), "Use the entry on file");
        EXPECT_EQ(cells(s, 10, 11, 23), "Add as another customer");
        EXPECT_EQ(cells(s, 11, 8, 66), "└" + dashes(63) + "┘█");
        EXPECT_EQ(cells(s, 12, 10, 64), half_blocks(64));
        for (int c = 11; c <= 69; ++c) EXPECT_EQ(attr(s, 8, c), 0x1F) << c;  // the bar on keeping the name
        for (int r = 8; r <= 10; ++r) {
            EXPECT_EQ(attr(s, r, 10), 0x71) << r;  // the answers' area, columns 10 to 70
            EXPECT_EQ(attr(s, r, 70), 0x71) << r;
            EXPECT_EQ(attr(s, r, 71), 0x4F) << r;
        }
        EXPECT_EQ(attr(s, 9, 11), 0x71);
        EXPECT_EQ(attr(s, 10, 11), 0x71);
        EXPECT_EQ(attr(s, 5, 10), 0x4F);
        const std::string all = whole_screen(ctx);
        for (const char* other : {"1 Main Street", "Apt 2", "62704", "IL "})
            EXPECT_EQ(all.find(other), std::string::npos) << other;
        // The form beneath as typed, its cells as they always are.
        EXPECT_EQ(entry(ctx, 14, 15), "John           ");
        EXPECT_EQ(entry(ctx, 16, 25), "Smithers                 ");
        EXPECT_EQ(entry(ctx, 17, 25), std::string(25, ' '));
        EXPECT_EQ(cells(s, 16, 29, 9), "Last Name");
        EXPECT_EQ(cells(s, 22, 26, 50), "│                       Press Enter to Continue  │");
    });
    // The clerk types on as for a new customer: the first character of the address
    // answers the question (the entry on file stays) and goes into the address.
    f.type("12 Oak Street");
    f.p.keys.probe([&] {
        EXPECT_EQ(cells(ctx.rt.screen, 5, 8, 30), std::string(30, ' '));  // the question is gone
        EXPECT_EQ(entry(ctx, 17, 25), "12 Oak Street            ");
        EXPECT_EQ(ctx.rt.screen.cursor_row(), 18);
    });
    f.p.keys.push(key::Enter);
    f.type("Boston");
    f.type("ma");
    f.type("02134");
    f.p.keys.push(key::Enter);  // the pause prompt
    f.run();
    EXPECT_EQ(ctx.NAME_GIVEN, 1);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(file_bytes(ctx.data_path("MAILLIST.DAT")), before);
    EXPECT_EQ(file_bytes(ctx.data_path("MAILLIST.K1")), keys_before);
    // The report and the history get Smithers, with no key of anyone else's.
    EXPECT_EQ(ctx.MAI.LAST_NAME.clip(), "Smithers");
    EXPECT_EQ(ctx.MAI.ADDRESS.clip(), "12 Oak Street");
    EXPECT_EQ(ctx.MAI.CITY.clip(), "Boston");
    EXPECT_EQ(ctx.MAI.STATE.clip(), "MA");
    EXPECT_EQ(ctx.MAI.ZIP, 2134);
    EXPECT_TRUE(ctx.MAI.MAIL_KEY.blank());
}

TEST(NameForm, TheAnswersToAnotherNameUnderTheKey) {
    enum Outcome { KeptTyped, TookTheEntry, Added, BackToTheLastName, Left };
    struct Case {
        const char* name;
        std::vector<int> keys;  // at the question
        Outcome outcome;
    } cases[] = {
        {"Enter keeps the name typed", {key::Enter}, KeptTyped},
        {"the accept key takes the highlighted answer", {key::Accept}, KeptTyped},
        {"Down and Enter take the entry on file", {key::Down, key::Enter}, TookTheEntry},
        {"Up twice wraps round to the entry on file", {key::Up, key::Up, key::Accept}, TookTheEntry},
        {"Down twice and Enter add another customer", {key::Down, key::Down, key::Enter}, Added},
        {"Up wraps round to adding another customer", {key::Up, key::Accept}, Added},
        {"a typed A does not add by its letter", {'A'}, KeptTyped},
        {"a typed U does not pick the entry by its letter", {'U'}, KeptTyped},
        {"Esc goes back to the last name", {key::Esc}, BackToTheLastName},
        {"the reject key leaves the form", {key::Reject}, Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameForm f;
        Context& ctx = f.ctx;
        add_entry(ctx, smithson());
        const std::string before = file_bytes(ctx.data_path("MAILLIST.DAT"));
        f.open_form();
        f.type("John");
        f.type("Q");
        f.type("Smithers");
        for (int k : c.keys) f.p.keys.push(k);
        switch (c.outcome) {
            case KeptTyped:
                f.p.keys.probe([&] {
                    EXPECT_EQ(ctx.rt.screen.cursor_row(), 17);  // in the address
                    EXPECT_EQ(ctx.ACTION, 1);
                });
                f.type("nion Street");  // after a U handed on, the rest of "Union Street"
                for (int i = 0; i < 5; ++i) f.p.keys.push(key::Enter);
                break;
            case Added:
                f.p.keys.probe([&] {
                    EXPECT_EQ(ctx.rt.screen.cursor_row(), 17);  // in the address
                    EXPECT_EQ(ctx.ACTION, 1);
                    EXPECT_EQ(entry(ctx, 16, 25), "Smithers                 ");
                    EXPECT_EQ(entry(ctx, 17, 25), std::string(25, ' '));  // nothing of the entry on file
                });
                f.type("7 Oak Street");
                for (int i = 0; i < 5; ++i) f.p.keys.push(key::Enter);
                break;
            case TookTheEntry:
                f.p.keys.probe([&] {
                    EXPECT_EQ(ctx.ACTION, 2);
                    EXPECT_EQ(entry(ctx, 16, 25), "Smithson                 ");
                    EXPECT_EQ(entry(ctx, 17, 25), "1 Main Street            ");
                    EXPECT_EQ(entry(ctx, 21, 5), "62704");
                });
                for (int i = 0; i < 6; ++i) f.p.keys.push(key::Enter);
                break;
            case BackToTheLastName:
                f.p.keys.probe([&] {
                    EXPECT_EQ(ctx.rt.screen.cursor_row(), 16);
                    EXPECT_EQ(entry(ctx, 16, 25), "Smithers                 ");
                });
                f.type("Smythe");  // another key, not on file: added
                for (int i = 0; i < 6; ++i) f.p.keys.push(key::Enter);
                break;
            case Left:
                break;
        }
        f.run();
        const MaiRecord left = ctx.MAI;  // what the report and the history get
        const auto all = entries(ctx);
        MaiRecord on_file = smithson();
        on_file.MAIL_KEY = mail_key(on_file);
        EXPECT_EQ(all.size() == 2 && c.outcome == Added ? all.back() : all.front(), on_file);  // "SmithJQ" after "SmithJ1"
        switch (c.outcome) {
            case KeptTyped:
                EXPECT_EQ(file_bytes(ctx.data_path("MAILLIST.DAT")), before);
                EXPECT_EQ(ctx.NAME_GIVEN, 1);
                EXPECT_EQ(left.LAST_NAME.clip(), "Smithers");
                EXPECT_EQ(left.ADDRESS.clip(), std::string(std::isalpha(c.keys.front()) ? 1 : 0, static_cast<char>(c.keys.front())) + "nion Street");
                EXPECT_TRUE(left.MAIL_KEY.blank());
                break;
            case Added: {
                // Filed under a key of its own, so that both are mailed.
                ASSERT_EQ(all.size(), 2u);
                MaiRecord added = person("John", "Q", "Smithers");
                added.ADDRESS = "7 Oak Street";
                added.MAIL_KEY = "SmithJ1";
                EXPECT_EQ(all.front(), added);
                EXPECT_EQ(left, added);
                EXPECT_EQ(ctx.NAME_GIVEN, 1);
                break;
            }
            case TookTheEntry:
                EXPECT_EQ(all.size(), 1u);
                EXPECT_EQ(ctx.NAME_GIVEN, 1);
                EXPECT_EQ(left, all.front());
                break;
            case BackToTheLastName:
                ASSERT_EQ(all.size(), 2u);
                EXPECT_EQ(all[1].LAST_NAME.clip(), "Smythe");
                EXPECT_EQ(all[1].MAIL_KEY.str(), "SmythJQ");
                EXPECT_EQ(left, all[1]);
                break;
            case Left:
                EXPECT_EQ(file_bytes(ctx.data_path("MAILLIST.DAT")), before);
                EXPECT_EQ(ctx.NAME_GIVEN, 0);
                EXPECT_EQ(left.LAST_NAME.clip(), "Smithers");  // nothing of the entry on file
                EXPECT_TRUE(left.ADDRESS.blank());
                EXPECT_TRUE(left.MAIL_KEY.blank());
                break;
        }
    }
}

TEST(NameForm, TheAcceptKeyStillAsksAboutAnotherNameAndTypingThenFinishesNothing) {
    NameForm f;
    Context& ctx = f.ctx;
    add_entry(ctx, smithson());
    const std::string before = file_bytes(ctx.data_path("MAILLIST.DAT"));
    f.open_form();
    f.type("John");
    f.type("Q");
    f.p.keys.type("Smithers");
    f.p.keys.push(key::Accept);  // the form as it stands: the run through it asks first
    f.p.keys.probe([&] { EXPECT_EQ(cells(ctx.rt.screen, 5, 10, 59), "Another customer is on file as John Q Smithson, Springfield"); });
    f.p.keys.push('x');  // answers the question; the run through the form waits nowhere for it
    f.run();
    EXPECT_EQ(ctx.NAME_GIVEN, 1);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(file_bytes(ctx.data_path("MAILLIST.DAT")), before);
    EXPECT_EQ(ctx.MAI.LAST_NAME.clip(), "Smithers");
    EXPECT_TRUE(ctx.MAI.ADDRESS.blank());
    EXPECT_TRUE(ctx.MAI.MAIL_KEY.blank());
    // No character is left over for the next screen's wait.
    f.p.keys.push(key::Down);
    EXPECT_EQ(ctx.rt.wait_key(), key::Down);
}

TEST(NameForm, TheSameNameInOtherCapitalsIsTheEntryOnFileWithoutAQuestion) {
    NameForm f;
    Context& ctx = f.ctx;
    add_entry(ctx, smithson());
    f.open_form();
    f.type("JOHN");
    f.type("q");
    f.type("SmithSON ");
    f.p.keys.probe([&] {
        EXPECT_EQ(ctx.ACTION, 2);
        EXPECT_EQ(entry(ctx, 17, 25), "1 Main Street            ");
        EXPECT_EQ(whole_screen(ctx).find("Another customer"), std::string::npos);
    });
    for (int i = 0; i < 6; ++i) f.p.keys.push(key::Enter);
    f.run();
    EXPECT_EQ(entries(ctx).size(), 1u);
    EXPECT_EQ(ctx.MAI.MAIL_KEY.str(), "SmithJQ");
}

TEST(NameForm, AnAddressFoundOnFileDoesNotStayWithAnotherName) {
    for (bool on_file : {true, false}) {
        SCOPED_TRACE(on_file ? "the new name's key is another entry's" : "the new name is not on file");
        NameForm f;
        Context& ctx = f.ctx;
        add_entry(ctx, smithson());
        f.open_form();
        f.type("John");
        f.type("Q");
        f.type("Smithson");  // found: the address on file fills the form
        f.p.keys.push(key::Esc);  // back from the address to the last name
        if (on_file) {
            f.type("Smithers");
            f.p.keys.push(key::Enter);  // keep the name typed
        } else {
            f.p.keys.push(key::Esc);  // and on to the initial
            f.type("R");
            f.p.keys.push(key::Enter);  // the last name as it is: SmithJR, not on file
        }
        f.p.keys.probe([&] {
            EXPECT_EQ(ctx.rt.screen.cursor_row(), 17);
            for (int r = 17; r <= 21; ++r) EXPECT_EQ(entry(ctx, r, 5), "     ") << r;
        });
        for (int i = 0; i < 6; ++i) f.p.keys.push(key::Enter);
        f.run();
        EXPECT_TRUE(ctx.MAI.ADDRESS.blank());
        EXPECT_TRUE(ctx.MAI.CITY.blank());
        EXPECT_EQ(ctx.MAI.ZIP, 0);
        EXPECT_EQ(entries(ctx).front().ADDRESS.clip(), "1 Main Street");  // the entry on file as it was
    }
}


// Jim Q Smithson added while John Q Smithers is on file: both entries as typed, each
// under its own key; Jim found again the next time without a question; a third
// customer of the same letters gets the next key.
TEST(NameForm, AnotherCustomerIsAddedUnderTheNextNumberedKeyAndFoundThereAgain) {
    NameForm f;
    Context& ctx = f.ctx;
    MaiRecord john = person("John", "Q", "Smithers");
    john.ADDRESS = "12 Oak Street";
    john.CITY = "Dayton";
    john.STATE = "OH";
    john.ZIP = 45402;
    add_entry(ctx, john);
    john.MAIL_KEY = "SmithJQ";
    auto add_another = [&](const char* first, const char* last, const char* street) {
        ctx.YES_NO = "YES";
        ctx.ACTION = 1;
        f.open_form();
        f.type(first);
        f.type("Q");
        f.type(last);
        f.p.keys.probe([&] {
            EXPECT_EQ(cells(ctx.rt.screen, 5, 10, 54), "Another customer is on file as John Q Smithers, Dayton");
        });
        f.p.keys.push(key::Down);
        f.p.keys.push(key::Down);
        f.p.keys.push(key::Enter);  // Add as another customer
        f.type(street);
        f.p.keys.push(key::Enter);
        f.type("Dayton");
        f.type("OH");
        f.type("45403");
        f.p.keys.push(key::Enter);  // the pause prompt
        f.run();
    };
    add_another("Jim", "Smithson", "4 Elm Road");
    MaiRecord jim = person("Jim", "Q", "Smithson");
    jim.ADDRESS = "4 Elm Road";
    jim.CITY = "Dayton";
    jim.STATE = "OH";
    jim.ZIP = 45403;
    jim.MAIL_KEY = "SmithJ1";
    EXPECT_EQ(ctx.MAI, jim);  // the report and the history get Jim with his own key
    EXPECT_EQ(ctx.NAME_GIVEN, 1);
    EXPECT_EQ(entries(ctx), (std::vector<MaiRecord>{jim, john}));

    // Jim again, another day: found under his key, no question, his entry rewritten.
    ctx.YES_NO = "YES";
    ctx.ACTION = 1;
    f.open_form();
    f.type("Jim");
    f.type("Q");
    f.type("Smithson");
    f.p.keys.probe([&] {
        EXPECT_EQ(whole_screen(ctx).find("Another customer"), std::string::npos);
        EXPECT_EQ(ctx.ACTION, 2);
        EXPECT_EQ(entry(ctx, 17, 25), "4 Elm Road               ");
    });
    f.type("9 Elm Road");
    for (int i = 0; i < 5; ++i) f.p.keys.push(key::Enter);
    f.run();
    jim.ADDRESS = "9 Elm Road";
    EXPECT_EQ(entries(ctx), (std::vector<MaiRecord>{jim, john}));

    // A third of the same letters: the question names the entry under the name's own
    // key, and the next key is taken.
    add_another("Joe", "Smithy", "1 Pine Street");
    const auto all = entries(ctx);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], jim);
    EXPECT_EQ(all[1].MAIL_KEY.str(), "SmithJ2");
    EXPECT_EQ(all[1].FIRST_NAME.clip(), "Joe");
    EXPECT_EQ(all[1].LAST_NAME.clip(), "Smithy");
    EXPECT_EQ(all[2], john);
}

}  // namespace
}  // namespace rs

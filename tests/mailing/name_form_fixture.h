// The mailing list's tests: a program over a temporary DATA, the name and address form
// reached through the question, entries added to MAILLIST and read back, the screen.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mailing/mailing.h"
#include "runtime/keys.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"

namespace rs::testing {

// The entries of MAILLIST in key order.
inline std::vector<MaiRecord> entries(Context& ctx) {
    std::vector<MaiRecord> out;
    ctx.MAILLIST.set_start(key::MAI_KEY1);
    while (ctx.MAILLIST.next()) out.push_back(ctx.MAI);
    return out;
}

inline MaiRecord person(const char* first, const char* initial, const char* last) {
    MaiRecord m;
    m.FIRST_NAME = first;
    m.INITIAL = initial;
    m.LAST_NAME = last;
    return m;
}

inline void add_entry(Context& ctx, MaiRecord m) {
    m.MAIL_KEY = mail_key(m);
    ctx.MAI = m;
    ASSERT_TRUE(ctx.MAILLIST.add()) << ctx.MAILLIST.error_text();
    ctx.MAI = {};
}

// The form's entry on row r (screen row), as shown.
inline std::string entry(const Context& ctx, int r, int width) { return cells(ctx.rt.screen, r, 41, width); }

inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every row of the screen, for what must not be on it.
inline std::string whole_screen(const Context& ctx) {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += testing::row(ctx.rt.screen, r) + "\n";
    return all;
}

// John Q Smithson's entry, on file before John Q Smithers comes: both are SmithJQ.
inline MaiRecord smithson() {
    MaiRecord m = person("John", "Q", "Smithson");
    m.ADDRESS = "1 Main Street";
    m.ADDRESS2 = "Apt 2";
    m.CITY = "Springfield";
    m.STATE = "IL";
    m.ZIP = 62704;
    return m;
}

struct NameForm {
    TestProgram p;
    Context& ctx = p.ctx;
    NameForm() {
        ctx.YES_NO = "YES";
        ctx.ACTION = 1;
    }
    void type(const std::string& text) {
        p.keys.type(text);
        p.keys.push(key::Enter);
    }
    // "NO - Let me add my name" in the question.
    void open_form() {
        p.keys.push(key::Up);
        p.keys.push(key::Enter);
    }
    void run() {
        CS_GET_MAIL(ctx);
        EXPECT_EQ(p.keys.remaining(), 0u) << "the form left before the script's end";
        EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
    }
};

}  // namespace rs::testing

// The pick-list engine itself, with settings like those of the technical notes' lists
// (their own window and colours, no arrow line, a record filter, an update procedure):
// paging a file of thousands of records reads only what refills the page, the page
// never holds more than one page, and the update procedure runs where it should.
#include <gtest/gtest.h>

#include <cstdio>

#include "picklists/pick_fixture.h"
#include "picklists/pick_list.h"

namespace rs {
namespace {

using testing::bar_row;
using testing::shown;

std::string numbered(const char* fmt, int n) {
    char buf[41];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

// A topic list: window 18 x 46 at row 3, column 10, ten rows from row 7, the bar 42
// wide from column 11, black on light grey.
PickSettings<TopRecord> topic_settings(Context& ctx) {
    PickSettings<TopRecord> s;
    s.table = &ctx.TOPIC;
    s.key = key::TOP_KEY1;
    s.page_rows = 10;
    s.bar_width = 42;
    s.top_row = 7;
    s.columns = {{12, 40, [](const TopRecord& r) { return r.TOPIC_DESC.str(); }}};
    s.copy_key = [](const TopRecord& from, TopRecord& to) { to.TOPIC_NO = from.TOPIC_NO; };
    s.window = {3, 10, 18, 46};
    s.window_attr = 0x71;
    s.transparent = false;
    s.declare = [](Form& f) {
        f.area({3, 11, 16, 43}, 0x70).text(5, 23, "Select a Q&A Topic");
    };
    s.rows_attr = 0x70;
    s.bar_attr = 0x1F;
    return s;
}

std::vector<std::string> topics(int from, int to) {
    std::vector<std::string> v;
    for (int n = from; n <= to; ++n) v.push_back(numbered("Topic %04d", n));
    return v;
}

TEST(PickEngine, PagingAThousandsRecordFileReadsOnlyWhatRefillsThePage) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    constexpr int N = 5000;
    std::vector<TopRecord> recs;
    for (int i = 0; i < N; ++i) {
        const int no = (i * 7919) % N + 1;
        recs.push_back({no, Str<40>(numbered("Topic %04d", no))});
    }
    testing::write_records(ctx, ctx.TOPIC, recs);

    int reads = 0;
    PickSettings<TopRecord> s = topic_settings(ctx);
    s.filter = [&reads](const TopRecord&) {
        ++reads;
        return true;
    };
    ctx.TOP.TOPIC_NO = 2500;
    ASSERT_TRUE(ctx.TOPIC.get(key::TOP_KEY1));
    ctx.ACTION = 4;
    PickList<TopRecord> list(ctx, std::move(s));

    struct Step {
        int key;
        int top;    // topic number in the first row
        int bar;
        int reads;  // records the page was refilled with
    };
    const Step steps[] = {
        {0, 2500, 1, 10},              // opening on the current topic
        {key::PgDn, 2510, 1, 10},
        {key::Up, 2509, 1, 1},
        {key::PgUp, 2499, 1, 10},
        {key::CtrlPgDn, N - 9, 10, 10},
        {key::Up, N - 9, 9, 0},         // the bar moves; nothing is read
        {key::PgDn, N - 9, 9, 0},       // the last page: the end is seen at once
        {key::CtrlPgUp, 1, 1, 10},
        {key::PgUp, 1, 1, 0},
        {key::Down, 1, 2, 0},
    };
    for (const Step& st : steps) {
        if (st.key) p.keys.push(st.key);
        p.keys.probe([&, st] {
            const std::string why = "after key " + std::to_string(st.key);
            EXPECT_EQ(shown(ctx.rt.screen, 7, 12, 40, 10), topics(st.top, st.top + 9)) << why;
            EXPECT_EQ(bar_row(ctx.rt.screen, 7, 12, 10), st.bar) << why;
            EXPECT_EQ(reads, st.reads) << why;
            EXPECT_EQ(list.page_entries(), 10u) << why;
            reads = 0;
        });
    }
    p.keys.push(key::Esc);
    list.run();
    EXPECT_EQ(ctx.ACTION, 4);
    EXPECT_EQ(list.page_entries(), 0u) << "emptied on the way out";
}

TEST(PickEngine, OwnWindowWithoutArrowLine) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    ctx.TOP = {7, Str<40>("Camshaft basics")};
    ASSERT_TRUE(ctx.TOPIC.add());
    testing::fill_background(ctx.rt.screen);
    ctx.ACTION = 4;
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        EXPECT_EQ(testing::cells(s, 5, 23, 18), "Select a Q&A Topic");
        EXPECT_EQ(testing::cells(s, 7, 11, 17), " Camshaft basics ");
        EXPECT_EQ(testing::attr(s, 7, 11), 0x1F) << "the bar from window column 2";
        EXPECT_EQ(testing::attr(s, 7, 52), 0x1F);
        EXPECT_EQ(testing::attr(s, 7, 53), 0x70);
        EXPECT_EQ(testing::attr(s, 8, 11), 0x70);
        EXPECT_EQ(testing::cells(s, 4, 10, 1), " ") << "a window of its own: blanked";
        EXPECT_EQ(testing::cells(s, 2, 10, 1), ".") << "outside it nothing changes";
    });
    p.keys.push(key::Enter);
    run_pick_list(ctx, topic_settings(ctx));
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.TOP.TOPIC_NO, 7);
}

// ---- An update procedure, as the notes list runs one -------------------------------

struct UpdateCall {
    int action;    // ACTION when the procedure ran
    int note_no;   // the note in the buffer
    bool operator==(const UpdateCall&) const = default;
};

// Notes 1..12 of topic 5, with the notes of topics 4 and 6 in the same file.
void add_notes(Context& ctx) {
    std::vector<TecRecord> recs;
    for (int topic : {6, 5, 4})
        for (int n = 12; n >= 1; --n) {
            TecRecord t;
            t.TOPIC_NO = topic;
            t.NOTE_NO = n;
            t.DESC = numbered("Note %02d", n) + numbered(" of topic %d", topic);
            recs.push_back(t);
        }
    testing::write_records(ctx, ctx.TECHNOTE, recs);
}

PickSettings<TecRecord> note_settings(Context& ctx, std::vector<UpdateCall>& calls, std::int16_t answer) {
    PickSettings<TecRecord> s;
    s.table = &ctx.TECHNOTE;
    s.key = key::TEC_KEY1;
    s.page_rows = 10;
    s.bar_width = 42;
    s.top_row = 9;
    s.columns = {{20, 40, [](const TecRecord& r) { return r.DESC.str(); }}};
    s.copy_key = [](const TecRecord& from, TecRecord& to) {
        to.TOPIC_NO = from.TOPIC_NO;
        to.NOTE_NO = from.NOTE_NO;
    };
    s.window = {5, 16, 18, 49};
    s.transparent = false;
    s.window_attr = 0x70;
    s.rows_attr = 0x70;
    s.filter = [&ctx](const TecRecord& r) { return r.TOPIC_NO == ctx.TOPIC_NO; };
    s.update = [&ctx, &calls, answer] {
        calls.push_back({ctx.ACTION, ctx.TEC.NOTE_NO});
        ctx.ACTION = answer;
    };
    return s;
}

std::vector<std::string> notes(int from, int to) {
    std::vector<std::string> v;
    for (int n = from; n <= to; ++n) v.push_back(numbered("Note %02d of topic 5", n));
    while (v.size() < 10) v.push_back("");
    return v;
}

TEST(PickEngine, UpdateProcedureRunsOnEnterInsertAndDeleteAndRebuildsThePage) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_notes(ctx);
    ctx.TOPIC_NO = 5;
    ctx.ACTION = 2;  // not a look-up: from the first note of the topic
    std::vector<UpdateCall> calls;
    p.keys.probe([&] { EXPECT_EQ(shown(ctx.rt.screen, 9, 20, 40, 10), notes(1, 10)); });
    p.keys.push(key::PgDn);  // notes 3..12
    p.keys.push(key::Down);
    p.keys.push(key::Enter);  // note 4: run with ACTION 2, answered 0: the page starts at it
    p.keys.probe([&] {
        EXPECT_EQ(shown(ctx.rt.screen, 9, 20, 40, 10), notes(3, 12)) << "fewer than ten from note 4: last page";
        EXPECT_EQ(bar_row(ctx.rt.screen, 9, 20, 10), 2) << "on note 4";
    });
    p.keys.push(key::Del);  // note 4 with ACTION 3; rebuilt from the first row
    p.keys.probe([&] {
        EXPECT_EQ(shown(ctx.rt.screen, 9, 20, 40, 10), notes(3, 12));
        EXPECT_EQ(bar_row(ctx.rt.screen, 9, 20, 10), 2) << "the bar stays";
    });
    p.keys.push(key::Ins);  // an empty note with ACTION 1
    p.keys.push(key::Esc);
    run_pick_list(ctx, note_settings(ctx, calls, 0));
    EXPECT_EQ(calls, (std::vector<UpdateCall>{{2, 4}, {3, 4}, {1, 0}}));
    EXPECT_EQ(ctx.ACTION, 2) << "the entry value";
}

TEST(PickEngine, UpdateLeftWithoutChangeKeepsThePage) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_notes(ctx);
    ctx.TOPIC_NO = 5;
    ctx.ACTION = 2;
    std::vector<UpdateCall> calls;
    std::string before;
    p.keys.push(key::Down);
    p.keys.probe([&] { before = testing::snapshot(ctx.rt.screen); });
    p.keys.push(key::Enter);
    p.keys.probe([&] { EXPECT_EQ(testing::snapshot(ctx.rt.screen), before); });
    p.keys.push(key::Esc);
    run_pick_list(ctx, note_settings(ctx, calls, 2));
    EXPECT_EQ(calls, (std::vector<UpdateCall>{{2, 2}}));
}

TEST(PickEngine, EmptyListRunsTheUpdateOnceAndCloses) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    add_notes(ctx);
    ctx.TOPIC_NO = 9;  // no notes
    ctx.ACTION = 2;
    std::vector<UpdateCall> calls;
    run_pick_list(ctx, note_settings(ctx, calls, 2));  // no keys: it must not wait
    EXPECT_EQ(calls, (std::vector<UpdateCall>{{1, 0}}));
    EXPECT_EQ(ctx.ACTION, 2);
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
}

}  // namespace
}  // namespace rs

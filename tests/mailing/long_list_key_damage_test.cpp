// A mailing list too long for its key file to be checked entry by entry at open (above
// 8 MiB: 70,000 names, keys such as SaaacSR) with a damaged MAILLIST.K1. A look-up never
// gives another customer's entry or "not on file" for a name on file: the key file is
// rebuilt where the damage is met, the clerk told, and the entry found as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/record_io.h"
#include "catalog/catalog.h"
#include "mailing/mailing.h"
#include "readers/check_key_files.h"
#include "support/damage_rig.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ScratchData;
using testing::read_all;
using testing::write_all;

constexpr int NAMES = 70000;
constexpr std::size_t KEY = 7, ENTRY = KEY + 4, HEADER = 48;

// Customer i (from 0): Sam R S + four letters counting from "aaaa" (Saaaa, Saaab ...),
// at i Elm Street: every customer's address is their own.
MaiRecord customer(int i) {
    MaiRecord m;
    std::string last = "S";
    for (int scale : {26 * 26 * 26, 26 * 26, 26, 1}) last += static_cast<char>('a' + i / scale % 26);
    m.FIRST_NAME = "Sam";
    m.INITIAL = "R";
    m.LAST_NAME = last;
    m.ADDRESS = std::to_string(i) + " Elm Street";
    m.CITY = "Springfield";
    m.STATE = "IL";
    m.ZIP = 62704;
    m.MAIL_KEY = mail_key(m);
    return m;
}

// The list, built once: MAILLIST.DAT written whole and opened by the engine (which makes
// its check values and key file), then five names added as the program adds them (their
// entries after the key file's count). The files' bytes are kept for each case.
struct LongList {
    ScratchData dir{"revscout-longlist"};
    std::string data = (dir.path() / "DATA").string();
    Bytes dat, chk, k1;

    LongList() {
        fs::create_directories(data);
        constexpr std::size_t rec = RecordTraits<MaiRecord>::record_size;
        Bytes all(rec * NAMES);
        for (int i = 0; i < NAMES; ++i)
            pack(customer(i), reinterpret_cast<std::uint8_t*>(all.data()) + std::size_t(i) * rec);
        write_all(data + "/MAILLIST.DAT", all);
        KeyedFile f(file_spec<MaiRecord>());
        if (f.open(data) || f.error_code() != ferr::RebuildKeys || !f.rebuild_keys())
            throw std::runtime_error("cannot make the list: " + f.error_text());
        for (int i = NAMES; i < NAMES + 5; ++i) {
            pack(customer(i), f.buffer());
            if (!f.add()) throw std::runtime_error(f.error_text());
        }
        f.close();
        dat = read_all(data + "/MAILLIST.DAT");
        chk = read_all(data + "/MAILLIST.CHK");
        k1 = read_all(data + "/MAILLIST.K1");
    }
    // The files as built, MAILLIST.K1 as given.
    void restore(const Bytes& key_file) const {
        if (fs::file_size(data + "/MAILLIST.DAT") != dat.size()) write_all(data + "/MAILLIST.DAT", dat);
        if (fs::file_size(data + "/MAILLIST.CHK") != chk.size()) write_all(data + "/MAILLIST.CHK", chk);
        write_all(data + "/MAILLIST.K1", key_file);
        fs::remove(data + "/MAILLIST.DIRTY");
    }
    static const LongList& get() {
        static const LongList list;
        return list;
    }
};

// The record position entry e (from 0) of a key file names.
std::uint32_t position_of(const Bytes& k1, std::size_t e) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(k1.data()) + HEADER + e * ENTRY + KEY;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void set_position(Bytes& k1, std::size_t e, std::uint32_t pos) {
    char* p = k1.data() + HEADER + e * ENTRY + KEY;
    for (int b = 0; b < 4; ++b) p[b] = static_cast<char>(pos >> (24 - 8 * b));
}

bool sorted_entries(const Bytes& k1) {
    for (std::size_t at = HEADER + ENTRY; at + ENTRY <= k1.size(); at += ENTRY)
        if (std::memcmp(k1.data() + at - ENTRY, k1.data() + at, ENTRY) >= 0) return false;
    return true;
}

// The name form over the long list, Sam R Saaac typed (customer 2, the third entry).
struct FormRun {
    testing::TestProgram p{false};
    Context& ctx = p.ctx;
    std::vector<std::string> boxes;  // the rows of every box the clerk was shown

    explicit FormRun(const LongList& list) {
        fs::remove_all(ctx.data_dir);
        fs::create_directory_symlink(list.data, ctx.data_dir);
        if (!ctx.MAILLIST.open(ctx.data_dir)) ADD_FAILURE() << ctx.MAILLIST.error_text();
    }
    void type(const std::string& text) {
        p.keys.type(text);
        p.keys.push(key::Enter);
    }
};

// The words of the box in the middle of the screen, as read: its lines joined.
std::string middle_rows(const Screen& s) {
    std::string words;
    for (int r = 12; r <= 16; ++r) {
        std::string line = testing::row(s, r);
        for (const char* frame : {"│", "█", "▀"})
            for (std::size_t at; (at = line.find(frame)) != std::string::npos;) line.replace(at, std::strlen(frame), " ");
        for (char ch : line)
            if (ch != ' ' || (!words.empty() && words.back() != ' ')) words += ch;
    }
    return words;
}

TEST(LongMailingList, ADamagedKeyFileEntryIsRebuiltWithANoticeAndTheNameFoundAsItIs) {
    const LongList& list = LongList::get();
    ASSERT_EQ(position_of(list.k1, 2), 3u);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* told;
    } cases[] = {
        // SaaacSR becomes WaaacSR: the look-up would miss it and add the name again.
        {"a bit of the third entry's key", [](Bytes& k) { k[HEADER + 2 * ENTRY] ^= 0x04; },
         "MAILLIST.K1: an entry names record 3, which holds another key"},
        // SaaacSR names customer 40's record: the form would offer that address.
        {"the third entry's position", [](Bytes& k) { set_position(k, 2, 41); },
         "MAILLIST.K1: an entry names record 41, which holds another key"},
        // Past the end: the program stopped.
        {"a position past the end", [](Bytes& k) { set_position(k, 2, 0x7FFFFF); },
         "MAILLIST.K1: an entry names record 8388607, outside MAILLIST.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes k1 = list.k1;
        c.damage(k1);
        list.restore(k1);
        {
            FormRun run(list);
            Context& ctx = run.ctx;
            ctx.YES_NO = "NO";
            run.type("Sam");
            run.type("R");
            run.type("Saaac");
            // The clerk is told, in a box that the next key closes.
            run.p.keys.probe([&] { run.boxes.push_back(middle_rows(ctx.rt.screen)); });
            run.p.keys.push(key::Enter);
            run.p.keys.probe([&] {
                // The entry on file, as it is: Sam R Saaac's own address.
                EXPECT_EQ(testing::cells(ctx.rt.screen, 16, 41, 25), "Saaac                    ");
                EXPECT_EQ(testing::cells(ctx.rt.screen, 17, 41, 25), "2 Elm Street             ");
                EXPECT_EQ(ctx.ACTION, 2);
            });
            run.p.keys.push(key::Accept);
            GET_NAME(ctx);
            ASSERT_EQ(run.boxes.size(), 1u);
            EXPECT_NE(run.boxes[0].find(c.told), std::string::npos) << run.boxes[0];
            EXPECT_NE(run.boxes[0].find("rebuilt from MAILLIST.DAT"), std::string::npos) << run.boxes[0];
            EXPECT_EQ(ctx.MAILLIST.records(), std::uint32_t(NAMES + 5)) << "the name was added again";
            ctx.MAILLIST.close();
        }
        const Bytes after = read_all(list.data + "/MAILLIST.K1");
        EXPECT_TRUE(sorted_entries(after));
        EXPECT_EQ(after.size(), HEADER + (NAMES + 5) * ENTRY) << "rebuilt with every name";
    }
    list.restore(list.k1);
}

// `check DATA` reads the key file entry by entry, which the program's open does not.
TEST(LongMailingList, TheCheckOfDataNamesEachDamagedEntry) {
    const LongList& list = LongList::get();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::vector<std::string> said;
    } cases[] = {
        {"as built", [](Bytes&) {}, {}},
        {"a bit of the third entry's key", [](Bytes& k) { k[HEADER + 2 * ENTRY] ^= 0x04; },
         {"MAILLIST.K1: entry 3 names record 3, which holds another key", "MAILLIST.K1: entry 4 is out of order"}},
        {"the third entry's position", [](Bytes& k) { set_position(k, 2, 41); },
         {"MAILLIST.K1: entry 3 names record 41, which holds another key",
          "MAILLIST.K1: entry 41 names record 41 a second time", "MAILLIST.K1: does not list record 3 of MAILLIST.DAT"}},
        {"a position past the end", [](Bytes& k) { set_position(k, 2, 0x7FFFFF); },
         {"MAILLIST.K1: entry 3 names record 8388607, outside the 70000 records of MAILLIST.DAT it lists",
          "MAILLIST.K1: does not list record 3 of MAILLIST.DAT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes k1 = list.k1;
        c.damage(k1);
        list.restore(k1);
        std::vector<tools::Fault> faults;
        tools::check_key_files(list.data, faults);
        std::vector<std::string> said;
        for (const tools::Fault& f : faults) said.push_back(tools::format_fault(f));
        std::vector<std::string> want = c.said;
        if (!want.empty())
            want.push_back("MAILLIST.K1: is damaged: remove it, and the program rebuilds it from MAILLIST.DAT at its "
                           "next start");
        std::sort(said.begin(), said.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(said, want);
        EXPECT_EQ(read_all(list.data + "/MAILLIST.K1"), k1) << "the check wrote";
    }
    list.restore(list.k1);
}

// Every bit of two entries (the third, and the last, beside the names added since), a
// sample of the other bits and a few cuts. After each, the names near the damage are
// looked up and one is added again: each look-up gives that customer's own entry or fails
// with an error, never "not on file" and never another customer; the add is refused as a
// duplicate, never written.
TEST(LongMailingList, DamageOfTheKeyFileNeverGivesADuplicateOrAnotherCustomer) {
    const LongList& list = LongList::get();
    const std::size_t entries = (list.k1.size() - HEADER) / ENTRY;
    ASSERT_EQ(entries, std::size_t(NAMES));
    struct Trial {
        Bytes k1;
        std::string what;
        std::size_t near;  // the entry whose names are looked up
    };
    std::vector<Trial> trials;
    auto flip = [&](std::size_t byte, int bit, std::size_t near) {
        Bytes b = list.k1;
        b[byte] = static_cast<char>(b[byte] ^ (1 << bit));
        trials.push_back({std::move(b), "byte " + std::to_string(byte) + " bit " + std::to_string(bit), near});
    };
    for (std::size_t e : {std::size_t{2}, entries - 1})
        for (std::size_t byte = 0; byte < ENTRY; ++byte)
            for (int bit = 0; bit < 8; ++bit) flip(HEADER + e * ENTRY + byte, bit, e);
    std::uint32_t seed = 31;
    auto draw = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    for (int i = 0; i < 32; ++i) {
        const std::size_t byte = i < 8 ? draw() % HEADER : draw() % list.k1.size();
        flip(byte, static_cast<int>(draw() % 8), byte < HEADER ? 2 : (byte - HEADER) / ENTRY);
    }
    for (std::size_t len : {std::size_t{0}, HEADER - 1, HEADER, HEADER + 3 * ENTRY + 5, list.k1.size() - ENTRY,
                            list.k1.size() - 1})
        trials.push_back({Bytes(list.k1.begin(), list.k1.begin() + static_cast<std::ptrdiff_t>(len)),
                          "cut to " + std::to_string(len), 2});

    int rebuilt = 0, refused = 0;
    std::vector<std::string> wrong;
    for (const Trial& t : trials) {
        list.restore(t.k1);
        KeyedFile f(file_spec<MaiRecord>());
        int told = 0;
        f.on_key_repair([&](const std::string&) { ++told; });
        if (!f.open(list.data)) {
            ASSERT_EQ(f.error_code(), ferr::RebuildKeys) << t.what << ": " << f.error_text();
            ASSERT_TRUE(f.rebuild_keys()) << t.what << ": " << f.error_text();
            ++told;
        }
        const std::size_t from = t.near == 0 ? 0 : t.near - 1;
        for (std::size_t i = from; i <= std::min(t.near + 1, entries - 1); ++i) {
            const MaiRecord want = customer(static_cast<int>(i));
            MaiRecord probe;
            probe.MAIL_KEY = want.MAIL_KEY;
            pack(probe, f.buffer());
            if (!f.get(0)) {
                if (f.error_code() == ferr::NotFound) wrong.push_back(t.what + ": " + want.MAIL_KEY.str() + " not found");
                else ++refused;
                continue;
            }
            MaiRecord got;
            unpack(f.buffer(), got);
            if (!(got == want)) wrong.push_back(t.what + ": " + want.MAIL_KEY.str() + " gave " + got.ADDRESS.str());
        }
        pack(customer(static_cast<int>(t.near)), f.buffer());
        if (f.add()) wrong.push_back(t.what + ": the name was added a second time");
        else if (f.error_code() != ferr::Duplicate && f.error_code() != ferr::Damaged)
            wrong.push_back(t.what + ": the add failed with " + f.error_text());
        rebuilt += told > 0;
        f.close();
    }
    list.restore(list.k1);
    std::printf("%zu damaged key files: %d rebuilt, %d look-ups refused\n", trials.size(), rebuilt, refused);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, the first: " << wrong.front();
    EXPECT_GT(rebuilt, 176) << "every bit of the two entries is found";
}

}  // namespace
}  // namespace rs

// Records as the data files hold them: exact bytes of the value forms, round trips of
// every record type, low and high values, and the key segments the files are opened with.
#include "data/record_io.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/file_catalogue.h"

namespace rs {
namespace {

// Gives the n bytes at p as two-digit capitals with one space between them and none at either end,
// so an expected value can be written just as "02 01". The buffer of 4 holds the longest piece: a
// space, two digits and the terminating null. With n zero the result is empty.
std::string hex(const std::uint8_t* p, std::size_t n) {
    std::string s;
    char b[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", p[i]);
        s += b;
    }
    return s;
}
// There is no bounds check: at + n must not pass the end of v. That is why tests check the packed
// size first where later offsets depend on it.
std::string hex(const std::vector<std::uint8_t>& v, std::size_t at, std::size_t n) { return hex(v.data() + at, n); }

// 258 is 0x0102, stored low byte first as 02 01, and -2 is 0xFFFE, stored as FE FF. The name fills
// the other 15 of the 17 bytes, padded with blanks and with neither a length byte nor a
// terminator.
TEST(RecordBytes, MakRecordIsShortThenRawString) {
    MakRecord m;
    m.MFR_NO = 258;
    m.MFR_NAME = "FORD";
    auto b = packed(m);
    ASSERT_EQ(b.size(), 17u);
    EXPECT_EQ(hex(b, 0, 2), "02 01");
    EXPECT_EQ(std::string(b.begin() + 2, b.end()), "FORD           ");
    m.MFR_NO = -2;
    EXPECT_EQ(hex(packed(m), 0, 2), "FE FF");
}

// The two doubles start at offsets 2 and 10, straight after the short, so the record has no
// alignment padding. Both values are exact in binary, which lets the bytes be written out in full.
TEST(RecordBytes, RealIsLittleEndianIeeeDouble) {
    CidRecord c;
    c.RANGE_NO = 3;
    c.LOW_CID = 1.5;     // 0x3FF8000000000000
    c.HIGH_CID = -2.0;   // 0xC000000000000000
    auto b = packed(c);
    EXPECT_EQ(hex(b, 0, 2), "03 00");
    EXPECT_EQ(hex(b, 2, 8), "00 00 00 00 00 00 F8 3F");
    EXPECT_EQ(hex(b, 10, 8), "00 00 00 00 00 00 00 C0");
}

// The diameter takes three bytes at offset 12: five digits with two implied decimals, then a sign
// nibble, C for plus and D for minus. So 25.5 is scaled to 2550 and stored as 02 55 0C, while
// -1.25 becomes 125 with a D, 00 12 5D.
TEST(RecordBytes, TireDiameterIsPackedDecimal) {
    struct Case {
        double value;
        const char* bytes;
    } cases[] = {{25.5, "02 55 0C"}, {-1.25, "00 12 5D"}, {0, "00 00 0C"}, {999.99, "99 99 9C"}, {0.01, "00 00 1C"}};
    for (const auto& c : cases) {
        TirRecord t;
        t.TIRE_SIZE = "P215/65R15";
        t.DIAMETER = c.value;
        t.TIRE_TYPE = "M";
        auto b = packed(t);
        EXPECT_EQ(hex(b, 12, 3), c.bytes) << c.value;
        EXPECT_EQ(b[15], 'M');
        TirRecord back;
        unpack(b.data(), back);
        // The scaled integers are compared, because a value such as 999.99 has no exact double.
        EXPECT_EQ(back.DIAMETER.scaled, t.DIAMETER.scaled) << c.value;
    }
}

// A field of d digits takes d / 2 + 1 bytes in integer division: 7 digits need 4, 4 need 3 and 3
// need 2. With an even count one nibble is left over at the front and is written as zero.
TEST(RecordBytes, PackedDecimalWidths) {
    struct Case {
        std::int64_t scaled;
        std::uint32_t digits;
        const char* bytes;
    } cases[] = {
        {1234567, 7, "12 34 56 7C"},  // odd digits: no filler nibble
        {-99, 3, "09 9D"},
        {1234, 4, "01 23 4C"},  // even digits: leading zero nibble
        {123456, 5, "23 45 6C"},  // too wide: the low digits stay
    };
    for (const auto& c : cases) {
        std::uint8_t b[8] = {};
        put_packed(b, c.scaled, c.digits);
        EXPECT_EQ(hex(b, c.digits / 2 + 1), c.bytes) << c.scaled;
    }
    // Reading accepts more sign nibbles than the C and D seen in the writing cases: B also means
    // minus and F also means plus.
    const std::uint8_t minus_b[] = {0x00, 0x12, 0x5B};
    EXPECT_EQ(get_packed(minus_b, 5), -125);
    const std::uint8_t plus_f[] = {0x00, 0x12, 0x5F};
    EXPECT_EQ(get_packed(plus_f, 5), 125);
}

// Fixes the place of each value in the 94 bytes. A field that is moved or resized shifts those
// after it and fails here, even though a round trip would still succeed.
TEST(RecordBytes, ConfigRecordOffsets) {
    ConfigGroup c;
    c.CONFIG_1 = "03";
    c.CONFIG_DUR_LIMIT = 12;
    c.CONFIG_TIRE_MIN = 22.5;
    c.CONFIG_TIRE_MAX = 33.25;
    c.CONFIG_GEAR_RATIO = 3.08;
    c.CONFIG_COMP_RATIO = 9.0;
    c.CONFIG_STALL_RPM = 1800;
    c.CONFIG_ASK_MAIL = 1;
    c.CONFIG_SAVE_HIST = 1;
    c.CONFIG_PAGE_EJECT = 0;
    auto b = packed(c);
    ASSERT_EQ(b.size(), 94u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 2), "03");
    EXPECT_EQ(hex(b, 2, 2), "0C 00");
    EXPECT_EQ(hex(b, 4, 3), "02 25 0C");
    EXPECT_EQ(hex(b, 7, 3), "03 32 5C");
    EXPECT_EQ(get_real(b.data() + 10), 3.08);
    EXPECT_EQ(get_real(b.data() + 18), 9.0);
    EXPECT_EQ(hex(b, 26, 2), "08 07");
    // The fields between the stall speed and the three flags are not set above, and in a new
    // record they pack as blanks, not as zero bytes.
    EXPECT_EQ(std::string(b.begin() + 28, b.begin() + 91), std::string(63, ' '));
    EXPECT_EQ(hex(b, 91, 3), "01 01 00");
}

// The memo is three lines of 42 characters, 126 bytes, appended to the 307 of the record. The
// lines start at 307, 349 and 391. The middle one is left unset to show that it still takes its
// full width in blanks and does not close up.
TEST(RecordBytes, MemoFollowsTheRecord) {
    CamRecord c;
    c.PART_NO = "HL-2180";
    c.DESC_LINE[0] = "Street torque grind";
    c.DESC_LINE[2] = "Third line";
    auto b = packed(c);
    ASSERT_EQ(b.size(), 307u + 126u);
    EXPECT_EQ(std::string(b.begin() + 5, b.begin() + 20), "HL-2180        ");
    EXPECT_EQ(std::string(b.begin() + 307, b.begin() + 349), Str<42>("Street torque grind").str());
    EXPECT_EQ(std::string(b.begin() + 349, b.begin() + 391), std::string(42, ' '));
    EXPECT_EQ(std::string(b.begin() + 391, b.end()), Str<42>("Third line").str());
}

// Every field of a record gets a value of its own, through the field list.
template <class Rec>
Rec filled() {
    // The number n is the field's position counted from 1, and every value derives from it.
    // expect_round_trip works the same values out again, so the two must change together.
    Rec r;
    int n = 1;
    for (const auto& f : RecordTraits<Rec>::fields) {
        if (f.desc.type == FieldType::Memo) {
            // The step of 7 makes neighbouring characters differ, and 42-character lines start 8
            // letters apart, so shifted or exchanged lines show up.
            char* p = static_cast<char*>(f.addr(r));
            for (std::uint32_t i = 0; i < f.desc.size; ++i) p[i] = static_cast<char>('A' + (i * 7 + n) % 26);
        } else if (f.desc.type == FieldType::String) {
            // The text fills the whole width, so a character cut off at the end would be noticed.
            f.ref(r).set_text(std::string(f.desc.width, static_cast<char>('a' + n % 26)));
        } else if (f.desc.type == FieldType::Real) {
            // Eighths and halves are exact in binary, which allows the later checks to compare
            // with plain equality.
            f.ref(r).set_number(n + 0.125);
        } else if (f.desc.type == FieldType::Decimal) {
            // Negative, so that the sign nibble is exercised as well as the digits.
            f.ref(r).set_number(-(n + 0.5));
        } else {
            f.ref(r).set_number(n * 3);
        }
        ++n;
    }
    return r;
}

// Checks the bytes by two routes: unpacked into a second record, and read field by field through
// the descriptors. The second route catches a descriptor that disagrees with pack, which a
// matching pack and unpack pair would hide.
template <class Rec>
void expect_round_trip() {
    using T = RecordTraits<Rec>;
    Rec r = filled<Rec>();
    // If filling left the record equal to a new one, the comparison below would pass without
    // proving anything.
    ASSERT_FALSE(r == Rec{}) << T::file;
    // The buffer covers record and memo. Filling it with 0xAA means a byte that pack fails to
    // write does not pass for a zero.
    std::vector<std::uint8_t> b(T::buffer_size, 0xAA);
    pack(r, b.data());
    Rec back;
    unpack(b.data(), back);
    EXPECT_TRUE(back == r) << T::file;
    // The byte view reads the same values.
    int n = 1;
    for (const auto& f : T::fields) {
        if (f.desc.type == FieldType::Real) {
            EXPECT_EQ(field_number(f.desc, b.data()), n + 0.125) << f.desc.name;
        } else if (f.desc.type == FieldType::Decimal) {
            EXPECT_EQ(field_number(f.desc, b.data()), -(n + 0.5)) << f.desc.name;
        } else if (f.desc.type != FieldType::String && f.desc.type != FieldType::Memo) {
            // Strings and memos are left to the whole-record comparison above.
            EXPECT_EQ(field_int(f.desc, b.data()), n * 3) << f.desc.name;
        }
        ++n;
    }
}

TEST(RecordBytes, EveryRecordRoundTrips) {
    expect_round_trip<MakRecord>();
    expect_round_trip<ModRecord>();
    expect_round_trip<CidRecord>();
    expect_round_trip<UseRecord>();
    expect_round_trip<DurRecord>();
    expect_round_trip<ParRecord>();
    expect_round_trip<CamRecord>();
    expect_round_trip<OthRecord>();
    expect_round_trip<WarRecord>();
    expect_round_trip<TirRecord>();
    expect_round_trip<MesRecord>();
    expect_round_trip<VehRecord>();
    expect_round_trip<MaiRecord>();
    expect_round_trip<TecRecord>();
    expect_round_trip<TopRecord>();
    expect_round_trip<ConfigGroup>();
}

// Array elements appear in the layout as separately numbered fields. Distinct values at both ends
// show that the first element is PARM_CODE_1 and the tenth displacement is DISP_10.
TEST(RecordBytes, GroupMembersKeepTheirOrder) {
    ModRecord m;
    m.PARM_CODES = {11, 12, 13, 14, 15};
    m.DISPLACEMENTS = {283, 302, 327, 350, 0, 0, 0, 0, 0, 400};
    m.MODEL_NO = 7;
    m.ROCKER_RATIO = 1.5;
    auto b = packed(m);
    const FileLayout& l = layout_of<ModRecord>();
    EXPECT_EQ(field_int(*find_field(l, "PARM_CODE_1"), b.data()), 11);
    EXPECT_EQ(field_int(*find_field(l, "PARM_CODE_5"), b.data()), 15);
    EXPECT_EQ(find_field(l, "DISP_1")->offset, 42u);
    EXPECT_EQ(field_int(*find_field(l, "DISP_10"), b.data()), 400);
    EXPECT_EQ(field_int(*find_field(l, "MODEL_NO"), b.data()), 7);
    EXPECT_EQ(find_field(l, "ROCKER_RATIO")->offset, 66u);
}

// Low and high values are the extremes of each type: 00 or FF bytes for text, the limits of the
// number type for integers and reals, and all nines with a minus or plus sign for packed decimals.
// A short therefore runs from 00 80 (-32768) to FF 7F (32767).
TEST(RecordBytes, LowAndHighValues) {
    TirRecord t;
    clear_low(t);
    auto lo = packed(t);
    EXPECT_EQ(hex(lo, 0, 16), "00 00 00 00 00 00 00 00 00 00 00 00 99 99 9D 00");
    clear_high(t);
    auto hi = packed(t);
    EXPECT_EQ(hex(hi, 0, 16), "FF FF FF FF FF FF FF FF FF FF FF FF 99 99 9C FF");

    DurRecord d;
    clear_low(d);
    auto b = packed(d);
    EXPECT_EQ(hex(b, 0, 2), "00 80");
    EXPECT_EQ(get_real(b.data() + 6), std::numeric_limits<double>::lowest());
    EXPECT_EQ(b[58], 0);
    clear_high(d);
    b = packed(d);
    EXPECT_EQ(hex(b, 0, 2), "FF 7F");
    EXPECT_EQ(b[62], 0xFF);

    TecRecord tec;
    clear_high(tec);
    EXPECT_EQ(tec.TOPIC_NO, 2147483647);
    EXPECT_EQ(tec.NOTE_LINE[14].chars[49], static_cast<char>(0xFF));
    // Assigning an empty record gives blanks and zeros, which is a different state from low
    // values.
    tec = {};
    EXPECT_TRUE(tec.NOTE_LINE[14].blank());
    EXPECT_EQ(tec.TOPIC_NO, 0);
}

TEST(RecordBytes, ByteViewSetters) {
    const FileLayout& l = layout_of<MesRecord>();
    std::vector<std::uint8_t> b(l.record_size + l.memo_size, 0);
    set_field_int(*find_field(l, "MSG_NO"), b.data(), 32);
    set_field_text(*find_field(l, "MSG_TITLE"), b.data(), "Custom grind");
    // Only two of the four lines are given; the rest must read back as blank although the buffer
    // began as zero bytes.
    set_field_lines(*find_field(l, "MSG_TEXT"), b.data(), {"Let us grind", "a cam for you"});
    MesRecord m;
    unpack(b.data(), m);
    EXPECT_EQ(m.MSG_NO, 32);
    EXPECT_EQ(m.MSG_TITLE.str(), Str<25>("Custom grind").str());
    EXPECT_EQ(m.TEXT_LINE[1].clip(), "a cam for you");
    EXPECT_TRUE(m.TEXT_LINE[3].blank());
    auto lines = field_lines(*find_field(l, "MSG_TEXT"), b.data());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], Str<71>("Let us grind").str());

    const FileLayout& t = layout_of<TirRecord>();
    std::vector<std::uint8_t> tb(16, 0);
    // The third decimal is dropped on storing: 27.994 becomes 2799, or 02 79 9C.
    set_field_number(*find_field(t, "DIAMETER"), tb.data(), 27.994);
    EXPECT_EQ(hex(tb, 12, 3), "02 79 9C");
    // A number too large for a short stops at 32767; wrapping round would have given 4464.
    set_field_number(*find_field(layout_of<MakRecord>(), "MFR_NO"), tb.data(), 70000);
    EXPECT_EQ(get_short(tb.data()), 32767);
}

TEST(FileCatalogue, FilesInOpeningOrder) {
    const char* names[] = {"ENGMAKE",  "ENGMODL",  "CIDRANGE", "USAGE",    "DURATION",
                           "PARAMETR", "CAMFILE",  "OTHRPART", "WARNINGS", "TIREDIAM",
                           "MESSAGES", "VEHWEIGH", "MAILLIST", "TECHNOTE", "TOPIC"};
    auto files = file_layouts();
    ASSERT_EQ(files.size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(files[i].file, names[i]);
        FileSpec s = file_spec(files[i]);  // every key names real fields
        EXPECT_EQ(s.name, names[i]);
        EXPECT_EQ(s.keys.size(), files[i].keys.size());
    }
    EXPECT_TRUE(find_layout("MAILLIST")->written);
    EXPECT_FALSE(find_layout("TOPIC")->written);
    // An unknown name gives a null pointer, so a caller must check before using the layout.
    EXPECT_EQ(find_layout("HISTORY"), nullptr);
}

TEST(FileCatalogue, KeySegments) {
    // Writes a key as one line of text, each segment as offset/length/type. "0/2/1 65/1/2" is a
    // two-byte integer at offset 0 followed by a one-byte unsigned at 65.
    auto seg = [](const KeySpec& k) {
        std::string s = k.name + (k.unique ? " unique" : " dups");
        for (const auto& g : k.segments)
            s += " " + std::to_string(g.offset) + "/" + std::to_string(g.length) + "/" +
                 std::to_string(static_cast<int>(g.type));
        return s;
    };
    // SegType: 0 String, 1 Int, 2 UInt, 3 Real, 4 Packed
    struct Case {
        const char* file;
        int key;
        const char* expected;
    } cases[] = {
        {"ENGMAKE", key::MAK_KEY1, "MAK:KEY1 unique 0/2/1"},
        {"ENGMAKE", key::MAK_KEY2, "MAK:KEY2 dups 2/15/0"},
        {"ENGMODL", key::MOD_KEY1, "MOD:KEY1 unique 0/2/1 65/1/2"},
        {"ENGMODL", key::MOD_KEY2, "MOD:KEY2 unique 65/1/2"},
        {"DURATION", key::DUR_KEY1, "DUR:KEY1 unique 0/2/1 2/2/1 4/2/1"},
        {"DURATION", key::DUR_KEY2, "DUR:KEY2 dups 0/2/1 2/2/1"},
        {"PARAMETR", key::PAR_KEY2, "PAR:KEY2 unique 0/2/1 2/2/1 4/2/1"},
        {"CAMFILE", key::CAM_KEY1, "CAM:KEY1 dups 0/1/2 3/2/1 1/2/1"},
        {"CAMFILE", key::CAM_KEY2, "CAM:KEY2 unique 5/15/0"},
        {"OTHRPART", key::OTH_KEY2, "OTH:KEY2 unique 65/2/1 0/15/0"},
        {"TIREDIAM", key::TIR_KEY1, "TIR:KEY1 dups 15/1/0 0/12/0"},
        {"TIREDIAM", key::TIR_KEY2, "TIR:KEY2 dups 15/1/0 12/3/4"},
        {"VEHWEIGH", key::VEH_KEY1, "VEH:KEY1 dups 0/4/1"},
        {"MAILLIST", key::MAI_KEY1, "MAI:KEY1 unique 117/7/0"},
        {"TECHNOTE", key::TEC_KEY1, "TEC:KEY1 unique 0/4/1 4/4/1"},
    };
    // Segments stand in order of significance, not of position in the record: CAM:KEY1 takes
    // offset 0, then 3, then 1. The key constants index the keys directly, so their numbering must
    // follow the order in the layout; at() throws if one lies beyond the end.
    for (const auto& c : cases) {
        FileSpec s = file_spec(*find_layout(c.file));
        EXPECT_EQ(seg(s.keys.at(static_cast<std::size_t>(c.key))), c.expected) << c.file;
    }
    FileSpec cam = file_spec<CamRecord>();
    EXPECT_EQ(cam.record_size, 307u);
    EXPECT_EQ(cam.memo_size, 126u);
    EXPECT_EQ(config_layout().record_size, 94u);
    EXPECT_TRUE(config_layout().keys.empty());
}

}  // namespace
}  // namespace rs

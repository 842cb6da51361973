// A large source is read in parts by several threads; the result must be what one
// reader finds: the same record bytes and lines, the same faults in the same order.
// The test reads small sources in parts by setting the size from which parts are used
// to one byte.
#include "catalog_test_util.h"
#include "catalog/catalog.h"

namespace rs::tools::testing {
namespace {

void expect_same(const fs::path& src) {
    std::vector<Fault> one_faults, parts_faults;
    Catalogue one = load_sources(src.string(), one_faults);
    Catalogue parts = load_sources(src.string(), parts_faults, nullptr, 1);
    ASSERT_EQ(one.tables.size(), parts.tables.size());
    for (std::size_t k = 0; k < one.tables.size(); ++k) {
        const Table &a = one.tables[k], &b = parts.tables[k];
        ASSERT_EQ(a.size(), b.size()) << a.source;
        EXPECT_EQ(a.lines, b.lines) << a.source;
        for (std::size_t r = 0; r < a.size(); ++r) {
            ASSERT_EQ(std::memcmp(a.record(r), b.record(r), a.file->bytes()), 0) << a.source << " record " << r;
            for (std::size_t f = 0; f < a.file->fields.size(); ++f) {
                EXPECT_EQ(a.bad(r, static_cast<int>(f)), b.bad(r, static_cast<int>(f))) << a.source << " " << r;
                EXPECT_EQ(a.cell_line(r, static_cast<int>(f)), b.cell_line(r, static_cast<int>(f))) << a.source;
            }
        }
    }
    std::vector<std::string> x, y;
    for (const Fault& f : one_faults) x.push_back(format_fault(f));
    for (const Fault& f : parts_faults) y.push_back(format_fault(f));
    EXPECT_EQ(x, y);
}

TEST(CatalogParts, ReadInPartsAsByOneReader) {
    // The sample: clean, multi-line memos in every cam.
    expect_same(fs::path(REVSCOUT_SOURCE_DIR) / "catalog");

    // The fixture with faults of value and of record form, and memos before other
    // cells (a record spanning lines in the middle of a part).
    ScratchDir dir;
    fs::path src = copy_fixture(dir);
    plant(src / "CAMFILE.csv", "20,260,1,HL-2001", "20,26x,1,HL-2001");
    plant(src / "WARNINGS.csv", "emissions exemption", "emissions exemption,extra");
    write_text(src / "TECHNOTE.csv",
               "NOTE,TOPIC_NO,NOTE_NO,DESC\n"
               "\"Use break-in oil.\nRun at 2000 rpm.\",1,1,How do I break in a flat tappet cam?\n\n"
               "\"Match the springs\r\nto the cam.\",2,2,Do I need new springs?\n"
               "\"One line\",2,3,A third note\n");
    expect_same(src);

    // A fault of form: a quote inside a plain cell; parts then give way to one reader.
    plant(src / "OTHRPART.csv", "Timing set", "Timing \"set");
    expect_same(src);
}

}  // namespace
}  // namespace rs::tools::testing

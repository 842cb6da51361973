// CSV reading and writing of the catalogue sources.
#include <gtest/gtest.h>

#include "catalog/csv.h"

namespace rs::tools {
namespace {

using Cells = std::vector<std::string>;

TEST(Csv, PlainRecordsWithLfCrlfAndNoFinalBreak) {
    CsvTable t = parse_csv("A,B,C\r\n1,2,3\n4,,6");
    ASSERT_TRUE(t.errors.empty());
    ASSERT_EQ(t.records.size(), 3u);
    EXPECT_EQ(t.records[0].cells, (Cells{"A", "B", "C"}));
    EXPECT_EQ(t.records[1].cells, (Cells{"1", "2", "3"}));
    EXPECT_EQ(t.records[2].cells, (Cells{"4", "", "6"}));
    EXPECT_EQ(t.records[2].line, 3);
}

TEST(Csv, QuotedFieldsHoldCommasQuotesAndLineBreaks) {
    CsvTable t = parse_csv("N,T\n1,\"a, b\"\n2,\"say \"\"hi\"\"\"\n3,\"one\r\ntwo\nthree\"\n4,\"\"\n");
    ASSERT_TRUE(t.errors.empty());
    ASSERT_EQ(t.records.size(), 5u);
    EXPECT_EQ(t.records[1].cells[1], "a, b");
    EXPECT_EQ(t.records[2].cells[1], "say \"hi\"");
    EXPECT_EQ(t.records[3].cells[1], "one\r\ntwo\nthree");
    EXPECT_EQ(t.records[4].cells, (Cells{"4", ""}));
    // A record's line is where it starts; the one after a three-line memo starts on 7.
    EXPECT_EQ(t.records[3].line, 4);
    EXPECT_EQ(t.records[4].line, 7);
}

TEST(Csv, BomAndEmptyLinesAreSkippedButCounted) {
    CsvTable t = parse_csv("\xEF\xBB\xBFX,Y\n\n\r\n1,2\n\n");
    ASSERT_TRUE(t.errors.empty());
    ASSERT_EQ(t.records.size(), 2u);
    EXPECT_EQ(t.records[0].cells, (Cells{"X", "Y"}));
    EXPECT_EQ(t.records[1].line, 4);
}

TEST(Csv, MalformedQuotingIsReportedWithLineAndColumn) {
    struct Case {
        const char* name;
        const char* text;
        int line, column;
        std::size_t records;  // records kept
    };
    const Case cases[] = {
        {"quote inside unquoted field", "A,B\n1,x\"y\n2,z\n", 2, 2, 2},
        {"text after closing quote", "A,B\n\"1\"x,2\n3,4\n", 2, 1, 2},
        {"quote never closed", "A,B\n1,2\n3,\"open\nmore\n", 3, 2, 2},
    };
    for (const Case& c : cases) {
        CsvTable t = parse_csv(c.text);
        ASSERT_EQ(t.errors.size(), 1u) << c.name;
        EXPECT_EQ(t.errors[0].line, c.line) << c.name;
        EXPECT_EQ(t.errors[0].column, c.column) << c.name;
        EXPECT_EQ(t.records.size(), c.records) << c.name;
    }
}

TEST(Csv, WrittenFieldsReadBackUnchanged) {
    const Cells cells{"plain", "a,b", "q\"uote", "two\nlines", " lead", "", "trail "};
    std::string line = csv_line(cells);
    EXPECT_EQ(line, "plain,\"a,b\",\"q\"\"uote\",\"two\nlines\",\" lead\",,\"trail \"\n");
    CsvTable t = parse_csv(line + csv_line({"x"}, {true}));
    ASSERT_TRUE(t.errors.empty());
    ASSERT_EQ(t.records.size(), 2u);
    EXPECT_EQ(t.records[0].cells, cells);
    EXPECT_EQ(t.records[1].cells, (Cells{"x"}));
    EXPECT_EQ(csv_field("x", true), "\"x\"");
}

}  // namespace
}  // namespace rs::tools

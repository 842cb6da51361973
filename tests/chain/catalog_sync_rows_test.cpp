// What `sync` sends and compares, without a database: the COPY lines of a selection and
// a customer, the tables' layout, and the connection strings refused or masked.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "data/history_record.h"
#include "runtime/clock.h"
#include "chain/catalog_sync_db.h"
#include "chain/catalog_sync_rows.h"
#include "catalog/catalog_test_util.h"

namespace rs::tools::sync {
namespace {

namespace fs = std::filesystem;
using tools::testing::run_tool;
using tools::testing::ScratchDir;
using tools::testing::write_text;

HisRecord selection() {
    HisRecord h;
    h.RECORD_NO = 41;
    h.RUN_DATE = day_number({2026, 12, 22});
    h.RUN_TIME = (14 * 3600 + 5 * 60 + 59) * 100 + 7;  // 14:05:59.07
    h.VEH_YEAR_MAKE = "1969 Camaro \\ K\x84" "fer\t";  // a backslash, code page 437 "ä", byte 0x09
    h.CAM_PART_NO = "HL11-270H";
    h.MFR_NO = 1;
    h.DISPLACEMENT = 350;
    h.MODEL_NO = 11;
    h.TIRE_DIAM = -1.25;
    h.GEAR_RATIO = 3.08;
    h.TRANS_TYPE = "AUTO";
    h.COMP_RATIO = -0.0;
    h.TEST_RESULTS = "102111";
    h.CONFIG_1 = "02";
    h.CONFIG_TIRE_MIN = 21.0;
    h.CONFIG_GEAR_RATIO = std::numeric_limits<double>::quiet_NaN();
    h.MAIL_KEY = "Li   A ";
    return h;
}

std::string line_of(const HisRecord& h, Form form) {
    const std::vector<std::uint8_t> bytes = packed(h);
    std::string out;
    append_cells(out, selections_table().columns, bytes.data(), form);
    return out;
}

TEST(SyncRows, ASelectionAsSentAndAsCompared) {
    const HisRecord h = selection();
    // Tabs between cells; the text without its trailing blanks, in UTF-8 (byte 0x09 is
    // the circle code page 437 shows for it), a backslash escaped; a NaN as no value;
    // -0.0 keeps its sign.
    const std::string sent = line_of(h, Form::Send);
    EXPECT_EQ(sent,
              "41\t2026-12-22\t14:05:59.07\t1969 Camaro \\\\ K\xc3\xa4" "fer\xe2\x97\x8b\tHL11-270H\t1\t350\t11\t0\t0\t0\t-1.25\t3.08\t"
              "AUTO\t0\t0\t0\t-0\t0\t0\t0\t102111\t02\t0\t21.00\t0.00\t\\N\t0\t0\tLi   A");
    // Compared, a REAL is its exact bits (as the server's float8send gives them).
    const std::string compared = line_of(h, Form::Compare);
    EXPECT_NE(compared.find("\t4008a3d70a3d70a4\t"), std::string::npos) << compared;  // 3.08
    EXPECT_NE(compared.find("\t8000000000000000\t"), std::string::npos) << compared;  // -0.0
    EXPECT_EQ(compared.find("3.08"), std::string::npos) << compared;
}

TEST(SyncRows, DatesAndTimesThatAreNoneHaveNoValue) {
    struct Case {
        std::int32_t date, time;
        const char* cells;  // run_date, run_time
    };
    const Case cases[] = {
        {0, 3780000, "\\N\t\\N"},                              // nothing printed: no time either
        {-5, 0, "\\N\t\\N"},                                   // a damaged date
        {day_number({9999, 12, 31}), 0, "9999-12-31\t00:00:00.00"},
        {day_number({9999, 12, 31}) + 1, 0, "\\N\t\\N"},       // past what a date column holds
        {day_number({2026, 12, 22}), 8640000, "2026-12-22\t\\N"},  // past midnight
        {day_number({2026, 12, 22}), -1, "2026-12-22\t\\N"},
        {day_number({2026, 12, 22}), 8639999, "2026-12-22\t23:59:59.99"},
    };
    for (const Case& c : cases) {
        HisRecord h = selection();
        h.RUN_DATE = c.date;
        h.RUN_TIME = c.time;
        const std::string line = line_of(h, Form::Send);
        EXPECT_EQ(line.substr(3, line.find('\t', line.find('\t', 3) + 1) - 3), c.cells) << c.date << " " << c.time;
    }
}

TEST(SyncRows, ACustomerWithoutZipAndKeyFirstWhenCompared) {
    MaiRecord m;
    m.LAST_NAME = "Li";
    m.FIRST_NAME = "Ann";
    m.ADDRESS = "3 Oak Road";
    m.CITY = "Dayton";
    m.STATE = "OH";
    m.MAIL_KEY = "Li   A ";
    const std::vector<std::uint8_t> bytes = packed(m);
    std::string sent, compared;
    append_cells(sent, customers_table().columns, bytes.data(), Form::Send);
    append_cells(compared, key_first(customers_table(), "mail_key"), bytes.data(), Form::Compare);
    EXPECT_EQ(sent, "Li\tAnn\t\t3 Oak Road\t\tDayton\tOH\t\\N\tLi   A");
    EXPECT_EQ(compared, "Li   A\tLi\tAnn\t\t3 Oak Road\t\tDayton\tOH\t\\N");
}

TEST(SyncRows, TheEscapesTheServerWrites) {
    std::string out;
    append_escaped(out, std::string("a\\b\bc\fd\ne\rf\tg\vh\x01i", 17));
    EXPECT_EQ(out, "a\\\\b\\bc\\fd\\ne\\rf\\tg\\vh\x01i");
}

TEST(SyncRows, TheTablesTheirKeysAndTypes) {
    EXPECT_EQ(create_sql(customers_table()),
              "CREATE TABLE IF NOT EXISTS \"customers\" (\"counter\" text NOT NULL, \"last_name\" text, "
              "\"first_name\" text, \"initial\" text, \"address\" text, \"address2\" text, \"city\" text, "
              "\"state\" text, \"zip\" integer, \"mail_key\" text NOT NULL, PRIMARY KEY (\"counter\", \"mail_key\"))");
    const std::string selections = create_sql(selections_table());
    for (const char* part : {"\"record_no\" integer NOT NULL", "\"run_date\" date", "\"run_time\" time(2) without time zone",
                             "\"tire_diam\" numeric(5,2)", "\"gear_ratio\" double precision", "\"model_no\" smallint",
                             "PRIMARY KEY (\"counter\", \"record_no\")"})
        EXPECT_NE(selections.find(part), std::string::npos) << part << " in " << selections;
    std::vector<std::string> names;
    for (const TableDef& t : catalogue_tables()) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"engmake", "engmodl", "cidrange", "usage", "duration", "parametr",
                                               "camfile", "othrpart", "warnings", "tirediam", "messages", "vehweigh",
                                               "technote", "topic", "config"}));
    EXPECT_EQ(quote_ident("de\"sc"), "\"de\"\"sc\"");
}

TEST(SyncConnection, PasswordsAreMaskedWhereverTheyAppear) {
    const std::pair<const char*, const char*> cases[] = {
        {"host=db password=s3cret dbname=chain", "host=db password=*** dbname=chain"},
        {"host=db PASSWORD = 's3 \\'cret' dbname=chain", "host=db PASSWORD = *** dbname=chain"},
        {"postgresql://owner:s3cret@db.example.com:5432/chain", "postgresql://owner:***@db.example.com:5432/chain"},
        {"postgresql://owner@db/chain?password=s3cret&sslmode=require",
         "postgresql://owner@db/chain?password=***&sslmode=require"},
        {"connection to server \"db\" failed: no password supplied", "connection to server \"db\" failed: no password supplied"},
        {"postgresql://db/chain", "postgresql://db/chain"},
    };
    for (const auto& [text, masked] : cases) EXPECT_EQ(mask_password(text), masked) << text;
}

TEST(SyncConnection, APasswordGivenOnTheCommandLineIsRefusedUnshown) {
    ScratchDir dir;
    fs::create_directories(dir / "DATA");
    write_text(dir / "DATA/COUNTER.NAM", "north\n");
    const std::string data = (dir / "DATA").string();
    for (const char* conninfo : {"host=/nonexistent password=s3cret", "postgresql://owner:s3cret@/chain?host=/nonexistent",
                                 "host=/nonexistent password='s3cret", "postgresql://owner:s3cret@[/chain"}) {
        auto r = run_tool({"sync", data, conninfo});
        EXPECT_EQ(r.status, 2) << conninfo << ": " << r.err;
        EXPECT_EQ(r.err.find("s3cret"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    std::string why;
    EXPECT_FALSE(gives_password("service=chain", why));
    EXPECT_EQ(why, "");
    EXPECT_TRUE(gives_password("host=db password=x", why));
    // Inside a value: a URI or a connection string given as the database's name, a
    // URI in another value.
    for (const char* inside : {"dbname='postgresql://owner:pw@/chain'", "dbname='postgres://db/chain?password=pw'",
                               "host=db dbname='host=db password=pw'",
                               "postgresql:///chain?application_name=postgresql%3A%2F%2Fu%3Apw%40x"})
        EXPECT_TRUE(gives_password(inside, why)) << inside;
    for (const char* none : {"dbname='postgresql://owner@db/chain'", "host=db dbname=chain user=owner",
                             "postgresql://owner@db:5432/chain?sslmode=require"})
        EXPECT_FALSE(gives_password(none, why)) << none;
    auto unnamed = run_tool({"sync", (dir / "nothing").string(), "service=chain"});
    EXPECT_EQ(unnamed.status, 2);
}

}  // namespace
}  // namespace rs::tools::sync

// MemTable: entries by position from 1, the entry buffer, deleting the entry read.
#include "storage/mem_table.h"

#include <gtest/gtest.h>

#include <string>

namespace rs {
namespace {

std::string contents(MemTable<std::string>& t) {
    std::string out;
    for (std::size_t i = 1; i <= t.count(); ++i) {
        EXPECT_TRUE(t.get(i));
        out += t.entry();
    }
    return out;
}

TEST(MemTable, AddsAtTheEndAndAtPositions) {
    MemTable<std::string> t;
    t.add("b");
    t.add("d");
    EXPECT_EQ(t.pointer(), 2u);
    EXPECT_TRUE(t.add_at(1, "a"));
    EXPECT_TRUE(t.add_at(3, "c"));
    EXPECT_TRUE(t.add_at(5, "e"));
    EXPECT_FALSE(t.add_at(7, "x"));
    EXPECT_FALSE(t.add_at(0, "x"));
    EXPECT_EQ(contents(t), "abcde");
}

TEST(MemTable, DeletesTheEntryReadAndNothingAfterAFailedGet) {
    MemTable<std::string> t;
    for (const char* s : {"a", "b", "c"}) t.add(s);
    ASSERT_TRUE(t.get(2));
    EXPECT_EQ(t.entry(), "b");
    EXPECT_TRUE(t.del());
    EXPECT_EQ(contents(t), "ac");
    // A page table trimmed with get(count - rows) while it holds fewer rows: no delete.
    EXPECT_FALSE(t.get(0));
    EXPECT_EQ(t.pointer(), 0u);
    EXPECT_FALSE(t.del());
    EXPECT_FALSE(t.get(3));
    EXPECT_EQ(t.entry(), "c") << "a failed get leaves the buffer alone";
    EXPECT_FALSE(t.del());
    EXPECT_EQ(t.count(), 2u);
    t.free();
    EXPECT_EQ(t.count(), 0u);
    EXPECT_FALSE(t.get(1));
}

}  // namespace
}  // namespace rs

// A tiny keyed file for the engine tests: 20-byte records with a memo of 6 bytes, a
// unique SHORT key (NUM) and a STRING(10) key with duplicates (NAME), in a temporary
// directory that is removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "storage/keyed_file.h"
#include "support/temp_dir.h"

namespace rs::testing {

// Record: NUM SHORT at 0, NAME STRING(10) at 2, TAG LONG at 12, 4 spare bytes; memo 6.
constexpr std::uint32_t REC = 20;
constexpr std::uint32_t MEMO = 6;
constexpr int K_NUM = 0;
constexpr int K_NAME = 1;

inline FileSpec tiny_spec() {
    FileSpec s;
    s.name = "TINY";
    s.record_size = REC;
    s.memo_size = MEMO;
    s.keys.push_back({"TIN:KEY1", {{0, 2, SegType::Int}}, true});
    s.keys.push_back({"TIN:KEY2", {{2, 10, SegType::String}}, false});
    return s;
}

struct Row {
    std::int16_t num = 0;
    std::string name;
    std::int32_t tag = 0;
    std::string memo;
    bool operator==(const Row&) const = default;
};

inline void put_row(std::uint8_t* buf, const Row& r) {
    std::memset(buf, 0, REC + MEMO);
    std::memcpy(buf, &r.num, 2);
    std::memset(buf + 2, ' ', 10);
    std::memcpy(buf + 2, r.name.data(), std::min<std::size_t>(r.name.size(), 10));
    std::memcpy(buf + 12, &r.tag, 4);
    std::memset(buf + REC, ' ', MEMO);
    std::memcpy(buf + REC, r.memo.data(), std::min<std::size_t>(r.memo.size(), MEMO));
}

inline Row get_row(const std::uint8_t* buf) {
    Row r;
    std::memcpy(&r.num, buf, 2);
    r.name.assign(reinterpret_cast<const char*>(buf + 2), 10);
    while (!r.name.empty() && r.name.back() == ' ') r.name.pop_back();
    std::memcpy(&r.tag, buf + 12, 4);
    r.memo.assign(reinterpret_cast<const char*>(buf + REC), MEMO);
    while (!r.memo.empty() && r.memo.back() == ' ') r.memo.pop_back();
    return r;
}

inline std::string show(const Row& r) { return std::to_string(r.num) + "/" + r.name + "/" + std::to_string(r.tag); }

inline std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Adds rows to an open file; fails the test on the first error.
inline void add_rows(KeyedFile& f, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        put_row(f.buffer(), r);
        ASSERT_TRUE(f.add()) << show(r) << ": " << f.error_text();
    }
}

// A full pass over key k, forward or backward: the rows in the order read.
inline std::vector<Row> pass(KeyedFile& f, int k, bool forward) {
    std::vector<Row> out;
    f.set_start(k);
    while (forward ? f.next() : f.previous()) out.push_back(get_row(f.buffer()));
    return out;
}

}  // namespace rs::testing

// Sorting a key's entries while it is rebuilt: runs sorted apart, merged in pieces side
// by side, give the bytes of one plain sort of the entries; the pieces come out of about
// the same size however the keys lie in the file; a repeated unique key is found even
// when its two entries fall in different pieces.
#include "storage/keyed_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "storage/keyed_key_file.h"

namespace rs::keyed {
namespace {

using Key = std::vector<std::uint8_t>;

// The entries of a key file for these keys (record i + 1 has keys[i]), by one plain sort:
// each entry is its key bytes and its big-endian position, compared as bytes.
std::vector<std::uint8_t> sorted_entries(const std::vector<Key>& keys) {
    std::vector<Key> entries;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Key e = keys[i];
        const auto pos = static_cast<std::uint32_t>(i + 1);
        for (int s = 24; s >= 0; s -= 8) e.push_back(static_cast<std::uint8_t>(pos >> s));
        entries.push_back(e);
    }
    std::sort(entries.begin(), entries.end());
    std::vector<std::uint8_t> out;
    for (const Key& e : entries) out.insert(out.end(), e.begin(), e.end());
    return out;
}

struct Merged {
    std::vector<std::uint8_t> bytes;
    EntrySort::MergePlan plan;
    bool unique_held = true;  // no piece found a repeated key value
};

// The keys put, sorted in `runs` runs and merged in `pieces` pieces, the last first.
Merged sort_and_merge(const std::vector<Key>& keys, std::size_t key_len, unsigned runs, std::size_t pieces,
                      bool unique) {
    const auto n = static_cast<std::uint32_t>(keys.size());
    EntrySort sort(key_len, n);
    for (std::uint32_t p = 1; p <= n; ++p) sort.put(p, keys[p - 1].data());
    std::vector<std::uint32_t> bounds(runs + 1);
    for (unsigned r = 0; r <= runs; ++r) bounds[r] = static_cast<std::uint32_t>(std::uint64_t{n} * r / runs);
    for (unsigned r = 0; r < runs; ++r) sort.sort_run(bounds[r], bounds[r + 1]);
    Merged m;
    m.plan = sort.plan_merge(bounds, pieces);
    m.bytes.assign(std::size_t{n} * sort.entry_size(), 0xEE);
    for (std::size_t q = m.plan.pieces(); q-- > 0;)
        m.unique_held &= sort.merge_piece(m.plan, q, m.bytes.data(), unique, nullptr);
    return m;
}

std::vector<Key> make_keys(std::size_t n, std::size_t key_len, const std::function<std::uint64_t(std::size_t)>& value) {
    std::vector<Key> keys(n, Key(key_len, 0));
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t v = value(i);
        // The value in the last 8 key bytes (a long key differs only past its 16th byte).
        for (std::size_t b = 0; b < std::min<std::size_t>(8, key_len); ++b)
            keys[i][key_len - 1 - b] = static_cast<std::uint8_t>(v >> (8 * b));
    }
    return keys;
}

TEST(KeySort, RunsMergedInPiecesGiveTheBytesOfOnePlainSort) {
    std::mt19937_64 rng(7);
    const auto random = [&](std::size_t) { return rng() % 1000003; };
    const auto ascending = [](std::size_t i) { return i; };
    const auto descending = [](std::size_t i) { return 1000000 - i; };
    const auto one_value = [](std::size_t) { return std::uint64_t{42}; };
    const auto few_values = [](std::size_t i) { return (i * 7) % 5; };
    struct Case {
        const char* what;
        std::size_t records, key_len;
        unsigned runs;
        std::size_t pieces;
        std::function<std::uint64_t(std::size_t)> value;
    };
    const std::vector<Case> cases = {
        {"random, one run, one piece", 1000, 5, 1, 1, random},
        {"random, eight runs and pieces", 4000, 5, 8, 8, random},
        {"random, more pieces than runs", 4000, 10, 3, 7, random},
        {"keys in file order", 4000, 5, 8, 8, ascending},
        {"keys in reverse file order", 4000, 5, 8, 8, descending},
        {"one key value throughout", 3000, 5, 8, 8, one_value},
        {"five key values", 3000, 2, 8, 8, few_values},
        {"long keys that differ past byte 16", 3000, 20, 8, 8, random},
        {"more pieces than entries", 5, 5, 2, 8, random},
        {"no entries", 0, 5, 1, 8, random},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Key> keys = make_keys(c.records, c.key_len, c.value);
        const Merged m = sort_and_merge(keys, c.key_len, c.runs, c.pieces, false);
        ASSERT_EQ(m.plan.pieces(), c.pieces);
        EXPECT_EQ(m.plan.at.back(), c.records);
        EXPECT_TRUE(m.bytes == sorted_entries(keys));
        EXPECT_TRUE(m.unique_held);
    }
}

TEST(KeySort, KeysThatDifferInManyBytesComeOutInByteOrder) {
    // Keys like part numbers ("HL11-260H/10   "): a few values in each byte, some bytes
    // alike throughout, repeated keys among them, in runs from the few entries sorted by
    // comparison to many (as many as a large catalogue's, whose entries are held in memory
    // mapped apart); and keys of 16 bytes whose last byte decides.
    std::mt19937_64 rng(11);
    for (const std::size_t key_len : {std::size_t{15}, std::size_t{16}})
        for (const std::uint32_t n : {40u, 3000u, 20000u, 400000u}) {
            SCOPED_TRACE(std::to_string(key_len) + " bytes, " + std::to_string(n) + " records");
            std::vector<Key> keys(n, Key(key_len, ' '));
            for (Key& k : keys) {
                k[0] = 'H';
                for (std::size_t b = 1; b < key_len; ++b)
                    if (b % 4 != 0) k[b] = static_cast<std::uint8_t>('0' + rng() % (b < 12 ? 4 : 11));
                if (rng() % 8 == 0) k = keys[rng() % n];  // a repeat (perhaps of a later key's first value)
            }
            const Merged m = sort_and_merge(keys, key_len, 3, 4, false);
            EXPECT_TRUE(m.bytes == sorted_entries(keys));
        }
}

TEST(KeySort, TheChecksumOfMergedEntriesIsTheSumOfTheirHashes) {
    // Entries hashed four side by side, and the few left over one by one.
    std::mt19937_64 rng(5);
    for (const std::size_t es : {std::size_t{5}, std::size_t{19}, std::size_t{36}})
        for (std::size_t count = 0; count <= 9; ++count) {
            std::vector<std::uint8_t> bytes(count * es);
            for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(rng());
            std::uint64_t want = 0;
            for (std::size_t i = 0; i < count; ++i) want += entry_hash(bytes.data() + i * es, es);
            EXPECT_EQ(entry_hash_sum(bytes.data(), count, es), want) << count << " entries of " << es << " bytes";
        }
}

TEST(KeySort, PiecesAreOfAboutTheSameSizeHoweverTheKeysLie) {
    const auto ascending = [](std::size_t i) { return i; };
    const auto descending = [](std::size_t i) { return 1000000 - i; };
    const auto interleaved = [](std::size_t i) { return (i % 8) * 100000 + i; };
    for (const auto& value : {std::function<std::uint64_t(std::size_t)>(ascending), {descending}, {interleaved}}) {
        const Merged m = sort_and_merge(make_keys(8000, 5, value), 5, 8, 8, false);
        for (std::size_t q = 0; q < m.plan.pieces(); ++q) {
            const std::uint64_t size = m.plan.at[q + 1] - m.plan.at[q];
            EXPECT_GE(size, 500u) << "piece " << q;
            EXPECT_LE(size, 1500u) << "piece " << q;
        }
    }
}

TEST(KeySort, ARepeatedUniqueKeyIsFoundWhereverItsEntriesFall) {
    // 64 distinct keys, then each pair of records (a, b) given the same key in turn: the
    // merge reports the repeat whether both entries fall in one piece or in two.
    constexpr std::size_t n = 64;
    std::vector<std::uint64_t> values(n);
    for (std::size_t i = 0; i < n; ++i) values[i] = (i * 37) % n;  // a permutation
    std::size_t across = 0;
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; b += 5) {
            std::vector<std::uint64_t> v = values;
            v[b] = v[a];
            const std::vector<Key> keys = make_keys(n, 3, [&](std::size_t i) { return v[i]; });
            const Merged m = sort_and_merge(keys, 3, 4, 4, true);
            EXPECT_FALSE(m.unique_held) << "records " << a + 1 << " and " << b + 1;
            // Where the two entries lie in the merge: after every smaller key, side by side.
            const auto first = static_cast<std::uint64_t>(
                std::count_if(v.begin(), v.end(), [&](std::uint64_t x) { return x < v[a]; }));
            auto piece = [&](std::uint64_t idx) {
                std::size_t q = 0;
                while (m.plan.at[q + 1] <= idx) ++q;
                return q;
            };
            across += piece(first) != piece(first + 1);
            EXPECT_TRUE(sort_and_merge(keys, 3, 4, 4, false).unique_held) << "duplicates allowed";
        }
    EXPECT_GT(across, 0u) << "some repeats fell across a cut";
}

}  // namespace
}  // namespace rs::keyed

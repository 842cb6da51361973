#include "storage/keyed_sort.h"

#include <algorithm>
#include <cstring>

#include "storage/keyed_encoding.h"
#include "storage/keyed_key_file.h"

namespace rs::keyed {
namespace {

// Up to 8 bytes as a big-endian number, missing bytes taken as zero.
std::uint64_t load_be(const std::uint8_t* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8; ++i) v = (v << 8) | (i < n ? p[i] : 0u);
    return v;
}

void store_be(std::uint64_t v, std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (56 - 8 * i));
}

constexpr std::uint64_t PROGRESS_STEP = 4096;
constexpr std::size_t SAMPLES_PER_PIECE = 16;  // from each run

}  // namespace

std::uint64_t entry_hash_sum(const std::uint8_t* entries, std::size_t count, std::size_t entry_size) {
    // entry_hash is FNV-1a of 64 bits: each entry's bytes wait on each other, so four
    // entries go side by side and their multiplications overlap.
    constexpr std::uint64_t basis = 14695981039346656037ull, prime = 1099511628211ull;
    const std::size_t es = entry_size;
    std::uint64_t sum = 0;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const std::uint8_t* p = entries + i * es;
        std::uint64_t h0 = basis, h1 = basis, h2 = basis, h3 = basis;
        for (std::size_t b = 0; b < es; ++b) {
            h0 = (h0 ^ p[b]) * prime;
            h1 = (h1 ^ p[es + b]) * prime;
            h2 = (h2 ^ p[2 * es + b]) * prime;
            h3 = (h3 ^ p[3 * es + b]) * prime;
        }
        sum += h0 + h1 + h2 + h3;
    }
    for (; i < count; ++i) sum += entry_hash(entries + i * es, es);
    return sum;
}

EntrySort::EntrySort(std::size_t key_len, std::uint32_t records)
    : key_len_(key_len),
      tail_len_(key_len > 16 ? key_len - 16 : 0),
      items_room_(std::size_t{records} * sizeof(Item)),
      items_(items_room_.as<Item>(records)),
      tail_(new std::uint8_t[tail_len_ * records]) {}

void EntrySort::put(std::uint32_t pos, const std::uint8_t* key) {
    Item& it = items_[pos - 1];
    it.hi = load_be(key, std::min<std::size_t>(key_len_, 8));
    it.lo = key_len_ > 8 ? load_be(key + 8, std::min<std::size_t>(key_len_ - 8, 8)) : 0;
    it.pos = pos;
    if (tail_len_ > 0) std::memcpy(tail_.get() + std::size_t{pos - 1} * tail_len_, key + 16, tail_len_);
}

bool EntrySort::less(const Item& a, const Item& b) const {
    if (a.hi != b.hi) return a.hi < b.hi;
    if (a.lo != b.lo) return a.lo < b.lo;
    if (tail_len_ > 0) {
        const int c = std::memcmp(tail_.get() + std::size_t{a.pos - 1} * tail_len_,
                                  tail_.get() + std::size_t{b.pos - 1} * tail_len_, tail_len_);
        if (c != 0) return c < 0;
    }
    return a.pos < b.pos;
}

bool EntrySort::same_key(const Item& a, const Item& b) const {
    return a.hi == b.hi && a.lo == b.lo &&
           (tail_len_ == 0 || std::memcmp(tail_.get() + std::size_t{a.pos - 1} * tail_len_,
                                          tail_.get() + std::size_t{b.pos - 1} * tail_len_, tail_len_) == 0);
}

void EntrySort::write(const Item& it, std::uint8_t* out) const {
    store_be(it.hi, out, std::min<std::size_t>(key_len_, 8));
    if (key_len_ > 8) store_be(it.lo, out + 8, std::min<std::size_t>(key_len_ - 8, 8));
    if (tail_len_ > 0) std::memcpy(out + 16, tail_.get() + std::size_t{it.pos - 1} * tail_len_, tail_len_);
    put_position(out + key_len_, it.pos);
}

namespace {

using Item = EntrySort::Item;

bool item_less(const Item& a, const Item& b) {
    return a.hi != b.hi ? a.hi < b.hi : a.lo != b.lo ? a.lo < b.lo : a.pos < b.pos;
}

// Key byte d (0 the first) of an item.
unsigned key_byte(const Item& it, unsigned d) {
    return static_cast<unsigned>((d < 8 ? it.hi >> (56 - 8 * d) : it.lo >> (120 - 8 * d)) & 0xff);
}

constexpr std::size_t FEW_ITEMS = 64;  // sorted by comparison

// Sorting by spreading: the items are spread by one key byte at a time, most significant
// first, keeping the order of items that share it (so that equal keys stay in position
// order), and each group is sorted on by the next byte; a group of few items is sorted by
// comparison. The items go back and forth between their place and a spare room of the
// same size, so no pass copies them back. Bytes that no two items differ in are skipped
// without a count.
struct Spread {
    unsigned bytes;     // key bytes
    bool varies[16];    // whether the items differ in key byte d

    // Sorts the n items at a by key bytes d and after, then position; spare is room for
    // n items. The items end at a / (sort_into) at to, from `from`, whose room is spare.
    void in_place(Item* a, Item* spare, std::size_t n, unsigned d) const {
        while (d < bytes && !varies[d]) ++d;
        if (n <= FEW_ITEMS || d == bytes) {
            if (d < bytes) std::sort(a, a + n, item_less);  // else in position order already
            return;
        }
        std::size_t start[257];
        if (!spread(a, spare, n, d, start)) return in_place(a, spare, n, d + 1);
        for (unsigned b = 0; b < 256; ++b)
            if (start[b + 1] > start[b])
                sort_into(spare + start[b], a + start[b], start[b + 1] - start[b], d + 1);
    }
    void sort_into(Item* from, Item* to, std::size_t n, unsigned d) const {
        while (d < bytes && !varies[d]) ++d;
        if (n <= FEW_ITEMS || d == bytes) {
            std::copy(from, from + n, to);
            if (d < bytes) std::sort(to, to + n, item_less);
            return;
        }
        std::size_t start[257];
        if (!spread(from, to, n, d, start)) return sort_into(from, to, n, d + 1);
        for (unsigned b = 0; b < 256; ++b)
            if (start[b + 1] > start[b]) in_place(to + start[b], from + start[b], start[b + 1] - start[b], d + 1);
    }
    // Spreads the n items at from into `to` by key byte d, group b from start[b]; false,
    // with nothing moved, when they all share that byte.
    static bool spread(const Item* from, Item* to, std::size_t n, unsigned d, std::size_t* start) {
        std::size_t count[256] = {};
        for (std::size_t i = 0; i < n; ++i) ++count[key_byte(from[i], d)];
        if (count[key_byte(from[0], d)] == n) return false;
        start[0] = 0;
        for (unsigned b = 0; b < 256; ++b) start[b + 1] = start[b] + count[b];
        std::size_t at[256];
        std::copy(start, start + 256, at);
        for (std::size_t i = 0; i < n; ++i) to[at[key_byte(from[i], d)]++] = from[i];
        return true;
    }
};

}  // namespace

void EntrySort::sort_run(std::uint32_t first, std::uint32_t last) {
    Item* begin = items_;
    if (tail_len_ == 0) {
        // Keys of up to 16 bytes: spread by their bytes rather than compared, from the
        // position order the entries were put in.
        const std::size_t n = last - first;
        if (n < 2) return;
        Spread spread{static_cast<unsigned>(key_len_), {}};
        // The key bytes in which any two entries of the run differ, in one look at them all.
        std::uint64_t hi = 0, lo = 0;
        const Item* run = begin + first;
        for (std::size_t i = 1; i < n; ++i) {
            hi |= run[i].hi ^ run[0].hi;
            lo |= run[i].lo ^ run[0].lo;
        }
        for (unsigned d = 0; d < spread.bytes; ++d) spread.varies[d] = key_byte(Item{hi, lo, 0}, d) != 0;
        const LargeBuffer spare(n * sizeof(Item));
        spread.in_place(begin + first, spare.as<Item>(n), n, 0);
    } else {
        std::sort(begin + first, begin + last, [this](const Item& a, const Item& b) { return less(a, b); });
    }
}

EntrySort::MergePlan EntrySort::plan_merge(const std::vector<std::uint32_t>& bounds, std::size_t pieces) const {
    const std::size_t runs = bounds.size() - 1;
    MergePlan plan;
    plan.cut.emplace_back(bounds.begin(), bounds.end() - 1);
    // Samples taken evenly from every run, sorted: every (samples / pieces)th one is a cut,
    // found in each run by its lower bound. Entries never tie (their positions differ), so
    // a cut is one place in the order of the whole merge.
    std::vector<Item> samples;
    if (pieces > 1) {
        const std::size_t per_run = SAMPLES_PER_PIECE * pieces;
        for (std::size_t r = 0; r < runs; ++r) {
            const std::uint64_t len = bounds[r + 1] - bounds[r];
            if (len == 0) continue;
            for (std::size_t i = 0; i < per_run; ++i) samples.push_back(items_[bounds[r] + len * i / per_run]);
        }
        std::sort(samples.begin(), samples.end(), [this](const Item& a, const Item& b) { return less(a, b); });
    }
    for (std::size_t q = 1; q < pieces; ++q) {
        if (samples.empty()) {  // no entries: every piece is empty
            plan.cut.push_back(plan.cut.front());
            continue;
        }
        const Item& at = samples[samples.size() * q / pieces];
        std::vector<std::uint32_t> row(runs);
        for (std::size_t r = 0; r < runs; ++r)
            row[r] = static_cast<std::uint32_t>(
                std::lower_bound(items_ + bounds[r], items_ + bounds[r + 1], at,
                                 [this](const Item& a, const Item& b) { return less(a, b); }) -
                items_);
        plan.cut.push_back(std::move(row));
    }
    plan.cut.emplace_back(bounds.begin() + 1, bounds.end());
    for (const std::vector<std::uint32_t>& row : plan.cut) {
        std::uint64_t n = 0;
        for (std::size_t r = 0; r < runs; ++r) n += row[r] - bounds[r];
        plan.at.push_back(n);
    }
    return plan;
}

bool EntrySort::merge_piece(const MergePlan& plan, std::size_t q, std::uint8_t* out, bool unique,
                            std::atomic<std::uint64_t>* done) const {
    const std::size_t es = entry_size();
    std::vector<std::uint32_t> head = plan.cut[q];
    const std::vector<std::uint32_t>& end = plan.cut[q + 1];
    out += plan.at[q] * es;
    // The entry just before the piece (the largest one ahead of the cut in any run), so
    // that a key value repeating across the cut is found too.
    const Item* prev = nullptr;
    for (std::size_t r = 0; r < head.size(); ++r)
        if (head[r] > plan.cut[0][r] && (prev == nullptr || less(*prev, items_[head[r] - 1])))
            prev = &items_[head[r] - 1];
    std::uint64_t written = 0;
    for (;;) {
        // The smallest head of the runs not yet used up (few runs: a plain scan).
        std::size_t best = head.size();
        for (std::size_t r = 0; r < head.size(); ++r) {
            if (head[r] == end[r]) continue;
            if (best == head.size() || less(items_[head[r]], items_[head[best]])) best = r;
        }
        if (best == head.size()) break;
        const Item& it = items_[head[best]++];
        if (unique && prev != nullptr && same_key(*prev, it)) return false;
        write(it, out);
        out += es;
        prev = &it;
        if (done != nullptr && ++written % PROGRESS_STEP == 0) done->fetch_add(PROGRESS_STEP, std::memory_order_relaxed);
    }
    if (done != nullptr) done->fetch_add(written % PROGRESS_STEP, std::memory_order_relaxed);
    return true;
}

}  // namespace rs::keyed

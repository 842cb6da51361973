/*
 * Sorts the entries of one key file: put() stores each record's key in the slot of its position,
 * sort_run() sorts a stretch of items_, and merge() joins the sorted stretches into finished
 * entries. The calls must come in that order. The first 16 key bytes travel in the item as two
 * numbers, which compare quickly; longer keys keep the rest in tail_, which sorting leaves in
 * place and which is found by position.
 */
#include "runtime/keyed_sort.h"

#include <algorithm>
#include <cstring>

#include "runtime/keyed_encoding.h"

namespace rs::keyed {
namespace {

// Up to 8 bytes as a big-endian number, missing bytes taken as zero.
std::uint64_t load_be(const std::uint8_t* p, std::size_t n) {
    // Big-endian, so comparing two numbers orders them as memcmp orders the bytes: AB becomes
    // 0x4142000000000000.
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8; ++i) v = (v << 8) | (i < n ? p[i] : 0u);
    return v;
}

void store_be(std::uint64_t v, std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (56 - 8 * i));
}

constexpr std::uint64_t PROGRESS_STEP = 4096;

}  // namespace

EntrySort::EntrySort(std::size_t key_len, std::uint32_t records)
    : key_len_(key_len), tail_len_(key_len > 16 ? key_len - 16 : 0), items_(records) {
    tail_.resize(tail_len_ * records);
}

// pos counts from 1 and must not exceed the records given to the constructor.
void EntrySort::put(std::uint32_t pos, const std::uint8_t* key) {
    Item& it = items_[pos - 1];
    it.hi = load_be(key, std::min<std::size_t>(key_len_, 8));
    it.lo = key_len_ > 8 ? load_be(key + 8, std::min<std::size_t>(key_len_ - 8, 8)) : 0;
    it.pos = pos;
    if (tail_len_ > 0) std::memcpy(tail_.data() + std::size_t{pos - 1} * tail_len_, key + 16, tail_len_);
}

bool EntrySort::less(const Item& a, const Item& b) const {
    if (a.hi != b.hi) return a.hi < b.hi;
    if (a.lo != b.lo) return a.lo < b.lo;
    if (tail_len_ > 0) {
        const int c = std::memcmp(tail_.data() + std::size_t{a.pos - 1} * tail_len_,
                                  tail_.data() + std::size_t{b.pos - 1} * tail_len_, tail_len_);
        if (c != 0) return c < 0;
    }
    // Makes the order total and gives equal keys ascending positions, as the key file demands.
    return a.pos < b.pos;
}

bool EntrySort::same_key(const Item& a, const Item& b) const {
    return a.hi == b.hi && a.lo == b.lo &&
           (tail_len_ == 0 || std::memcmp(tail_.data() + std::size_t{a.pos - 1} * tail_len_,
                                          tail_.data() + std::size_t{b.pos - 1} * tail_len_, tail_len_) == 0);
}

void EntrySort::write(const Item& it, std::uint8_t* out) const {
    store_be(it.hi, out, std::min<std::size_t>(key_len_, 8));
    if (key_len_ > 8) store_be(it.lo, out + 8, std::min<std::size_t>(key_len_ - 8, 8));
    if (tail_len_ > 0) std::memcpy(out + 16, tail_.data() + std::size_t{it.pos - 1} * tail_len_, tail_len_);
    put_position(out + key_len_, it.pos);
}

void EntrySort::sort_run(std::uint32_t first, std::uint32_t last) {
    auto begin = items_.begin();
    // Both branches must order as less() does, because merge() relies on it.
    if (tail_len_ == 0)
        std::sort(begin + first, begin + last, [](const Item& a, const Item& b) {
            return a.hi != b.hi ? a.hi < b.hi : a.lo != b.lo ? a.lo < b.lo : a.pos < b.pos;
        });
    else
        std::sort(begin + first, begin + last, [this](const Item& a, const Item& b) { return less(a, b); });
}

bool EntrySort::merge(const std::vector<std::uint32_t>& bounds, std::uint8_t* out, bool unique,
                      std::atomic<std::uint64_t>* done) const {
    const std::size_t es = entry_size();
    // Run r spans bounds[r] up to bounds[r + 1]: bounds 0, 3, 5 give heads 0 and 3.
    std::vector<std::uint32_t> head(bounds.begin(), bounds.end() - (bounds.empty() ? 0 : 1));
    const Item* prev = nullptr;
    std::uint64_t written = 0;
    for (;;) {
        // The smallest head of the runs not yet used up (few runs: a plain scan).
        std::size_t best = head.size();
        for (std::size_t r = 0; r < head.size(); ++r) {
            if (head[r] == bounds[r + 1]) continue;
            if (best == head.size() || less(items_[head[r]], items_[head[best]])) best = r;
        }
        if (best == head.size()) break;
        const Item& it = items_[head[best]++];
        // Equal keys come out one after the other, even from different runs, so the previous item
        // is enough. On false, out is partly filled.
        if (unique && prev != nullptr && same_key(*prev, it)) return false;
        write(it, out);
        out += es;
        prev = &it;
        if (done != nullptr && ++written % PROGRESS_STEP == 0) done->fetch_add(PROGRESS_STEP, std::memory_order_relaxed);
    }
    // Adds the rest: 10,000 entries report 4096 twice above and 1808 here.
    if (done != nullptr) done->fetch_add(written % PROGRESS_STEP, std::memory_order_relaxed);
    return true;
}

}  // namespace rs::keyed

/*
 * Presents a key file and a few late entries as one sorted list without building the merged list.
 * set_late() sorts the late entries and stores each one's merged index in at_; entry() uses at_ to
 * pick the side holding an index, and the bounds add up a search of both sides. base must be open
 * before set_late(), which searches it.
 */
#include "storage/keyed_key_view.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "storage/keyed_encoding.h"

namespace rs::keyed {

void KeyView::set_late(std::vector<std::uint8_t> entries, std::size_t entry_size) {
    es_ = entry_size;
    const std::size_t n = es_ == 0 ? 0 : entries.size() / es_;
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::memcmp(entries.data() + a * es_, entries.data() + b * es_, es_) < 0;
    });
    late_.resize(n * es_);
    at_.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        std::memcpy(late_.data() + j * es_, entries.data() + order[j] * es_, es_);
        // With base 10, 20, 30 and late 15, 25, at_ becomes 0 + 1 = 1 and 1 + 2 = 3.
        at_[j] = static_cast<std::uint32_t>(j) + base.lower_bound(late_.data() + j * es_, es_);
    }
}

const std::uint8_t* KeyView::entry(std::uint32_t i) const {
    if (at_.empty()) return base.entry(i);
    // t counts the late entries at or before i; at_ strictly ascends, so only the last of them can
    // be i itself.
    const auto t = static_cast<std::size_t>(std::upper_bound(at_.begin(), at_.end(), i) - at_.begin());
    if (t > 0 && at_[t - 1] == i) return late_.data() + (t - 1) * es_;
    return base.entry(i - static_cast<std::uint32_t>(t));
}

std::uint32_t KeyView::position(std::uint32_t i) const {
    // es_ is 0 until set_late() has run.
    const std::size_t es = at_.empty() ? base.entry_size() : es_;
    return get_position(entry(i) + es - POSITION_BYTES);
}

std::size_t KeyView::late_before(const std::uint8_t* probe, std::size_t n, bool or_equal) const {
    std::size_t lo = 0, hi = at_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = std::memcmp(late_.data() + mid * es_, probe, n);
        // With or_equal, entries whose first n bytes match the probe count as before it.
        if (c < 0 || (or_equal && c == 0)) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

std::uint32_t KeyView::lower_bound(const std::uint8_t* probe, std::size_t n) const {
    return base.lower_bound(probe, n) + static_cast<std::uint32_t>(late_before(probe, n, false));
}

std::uint32_t KeyView::upper_bound(const std::uint8_t* probe, std::size_t n) const {
    return base.upper_bound(probe, n) + static_cast<std::uint32_t>(late_before(probe, n, true));
}

std::uint64_t KeyView::entry_sum() const {
    std::uint64_t sum = base.entry_sum();
    // The checksum is an order-free sum, so late hashes simply add on.
    for (std::size_t j = 0; j < at_.size(); ++j) sum += entry_hash(late_.data() + j * es_, es_);
    return sum;
}

}  // namespace rs::keyed

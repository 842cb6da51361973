// Record storage in blocks.
#include "catalog/record_store.h"

#include <algorithm>
#include <cstring>

namespace rs::tools {

namespace {
// Large enough that a big file has few blocks; the pages of a block that no record
// reaches are never touched, so a small file costs only what its records fill.
constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
}  // namespace

RecordStore::RecordStore(std::size_t record_bytes)
    : bytes_(std::max<std::size_t>(record_bytes, 1)), per_block_(std::max<std::size_t>(1, kBlockBytes / bytes_)) {}

std::uint8_t* RecordStore::add(const std::uint8_t* init) {
    if (count_ == blocks_.size() * per_block_)
        blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(per_block_ * bytes_));
    std::uint8_t* rec = at(count_++);
    std::memcpy(rec, init, bytes_);
    return rec;
}

void RecordStore::extend(std::size_t n) {
    count_ += n;
    while (blocks_.size() * per_block_ < count_)
        blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(per_block_ * bytes_));
}

std::uint8_t* RecordStore::room(std::size_t& n) {
    if (count_ == blocks_.size() * per_block_)
        blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(per_block_ * bytes_));
    n = std::min(n, blocks_.size() * per_block_ - count_);
    return at(count_);
}

void RecordStore::clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    count_ = 0;
}

void RecordStore::empty_keeping_room() {
    if (blocks_.size() > 1) blocks_.resize(1);
    count_ = 0;
}

}  // namespace rs::tools

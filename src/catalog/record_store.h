// The records of one catalogue file in memory: each exactly as many bytes as the data
// file gives it, laid end to end in blocks of a few MiB, so that a file of a million
// records grows without being copied and costs its record bytes and little more.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rs::tools {

class RecordStore {
public:
    // An empty store for records of this many bytes (at least 1).
    explicit RecordStore(std::size_t record_bytes = 1);

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::size_t record_bytes() const { return bytes_; }

    // A new record at the end, holding a copy of `init` (record_bytes() bytes).
    std::uint8_t* add(const std::uint8_t* init);
    // n more records at the end, their bytes left to be filled (by several threads at
    // once, each through at()).
    void extend(std::size_t n);
    std::uint8_t* at(std::size_t i) { return blocks_[i / per_block_].get() + (i % per_block_) * bytes_; }
    const std::uint8_t* at(std::size_t i) const {
        return blocks_[i / per_block_].get() + (i % per_block_) * bytes_;
    }

    // Room for up to n more records at the end, in one run (n is lowered to what the
    // current block holds), their bytes left to be filled, as a read fills them;
    // add_filled(k) then counts the first k of them as records.
    std::uint8_t* room(std::size_t& n);
    void add_filled(std::size_t k) { count_ += k; }

    // The records in order as runs of whole records: fn(first byte, byte count) once per
    // block; stops and returns false when fn does.
    template <class Fn>
    bool each_run(Fn fn) const {
        for (std::size_t b = 0; b < blocks_.size() && b * per_block_ < count_; ++b) {
            const std::size_t n = std::min(per_block_, count_ - b * per_block_);
            if (!fn(static_cast<const std::uint8_t*>(blocks_[b].get()), n * bytes_)) return false;
        }
        return true;
    }

    // Frees every record.
    void clear();
    // Lets every record go but keeps the memory of the first block, for the records read
    // next (a file read a window at a time costs the pages of a window once, not once
    // for every window).
    void empty_keeping_room();

private:
    std::size_t bytes_;
    std::size_t per_block_;
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
};

}  // namespace rs::tools

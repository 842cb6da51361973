// What a key of a keyed file holds: its key file (KeyIndex), and, for a file the
// program adds to, the entries of the few records added since the key file was last
// written whole (FileSpec::key_lag), taken from the data file at open and held in
// memory, sorted. Read as one sorted list of entries: entry i of the two merged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/keyed_key_file.h"

namespace rs::keyed {

class KeyView {
public:
    KeyIndex base;

    // The late entries (entry_size bytes each, in any order): sorted here, and the place
    // of each among the key file's found.
    void set_late(std::vector<std::uint8_t> entries, std::size_t entry_size);
    std::uint32_t late() const { return static_cast<std::uint32_t>(at_.size()); }
    const std::vector<std::uint8_t>& late_entries() const { return late_; }

    std::uint32_t count() const { return base.count() + late(); }
    // Entry i (i < count()); valid as KeyIndex::entry.
    const std::uint8_t* entry(std::uint32_t i) const;
    std::uint32_t position(std::uint32_t i) const;
    std::uint32_t lower_bound(const std::uint8_t* probe, std::size_t n) const;
    std::uint32_t upper_bound(const std::uint8_t* probe, std::size_t n) const;
    bool damaged() const { return base.damaged(); }
    const std::string& damage() const { return base.damage(); }
    // The checksum of every entry, late ones included.
    std::uint64_t entry_sum() const;
    void advise(double fraction) const { base.advise(fraction); }
    void release() const { base.release(); }

private:
    std::size_t late_before(const std::uint8_t* probe, std::size_t n, bool or_equal) const;

    std::vector<std::uint8_t> late_;
    std::vector<std::uint32_t> at_;  // the index of late entry j among all: j + entries of base below it
    std::size_t es_ = 0;
};

}  // namespace rs::keyed

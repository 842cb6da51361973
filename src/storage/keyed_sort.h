// Sorting the entries of one key file while its keys are rebuilt. Each record's entry is
// held as its first 16 encoded key bytes in two big-endian words, inline, beside its
// record position (the key bytes past 16, for the few longer keys, lie in a side table).
// A run of keys of up to 16 bytes is spread by its key bytes rather than compared; longer
// keys are compared as whole words, never following an index. Runs of records sorted
// apart (by different threads) are merged straight into the key file's bytes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "storage/large_buffer.h"

namespace rs::keyed {

// The sum of entry_hash over `count` entries of entry_size bytes lying one after another
// (a key file's entry checksum), several entries hashed side by side.
std::uint64_t entry_hash_sum(const std::uint8_t* entries, std::size_t count, std::size_t entry_size);

class EntrySort {
public:
    // Room for the entries of `records` records with keys of key_len encoded bytes.
    EntrySort(std::size_t key_len, std::uint32_t records);

    // The encoded key (key_len bytes) of the record at position pos (1 .. records).
    // Different positions may be put from different threads.
    void put(std::uint32_t pos, const std::uint8_t* key);
    // Sorts the entries of positions first + 1 .. last (a run), by key, then position.
    void sort_run(std::uint32_t first, std::uint32_t last);

    // The merge of the sorted runs [bounds[i], bounds[i + 1]) cut into pieces that can be
    // merged apart, side by side: piece q takes from each run r the entries
    // cut[q][r] .. cut[q + 1][r] - 1, and they are entries at[q] .. at[q + 1] - 1 of the
    // whole merge.
    struct MergePlan {
        std::vector<std::vector<std::uint32_t>> cut;  // pieces + 1 rows of one index per run
        std::vector<std::uint64_t> at;                // pieces + 1
        std::size_t pieces() const { return at.size() - 1; }
    };
    // Exactly `pieces` pieces (some may be empty), cut at entries sampled from every run,
    // so that they come out of about the same size however the records lie in the file.
    MergePlan plan_merge(const std::vector<std::uint32_t>& bounds, std::size_t pieces) const;

    // Merges piece q of the plan into out (the first entry of the whole merge): every entry
    // as it stands in a key file (encoded key, big-endian position), in ascending byte
    // order. With `unique`, stops and gives false at a key value that repeats, within the
    // piece or across its first cut. `done` (may be null) is advanced as entries are written.
    bool merge_piece(const MergePlan& plan, std::size_t q, std::uint8_t* out, bool unique,
                     std::atomic<std::uint64_t>* done) const;

    std::size_t entry_size() const { return key_len_ + 4; }

    struct Item {
        std::uint64_t hi, lo;  // key bytes 0..7 and 8..15, big-endian, zero padded
        std::uint32_t pos;
    };

private:
    bool less(const Item& a, const Item& b) const;
    bool same_key(const Item& a, const Item& b) const;
    void write(const Item& it, std::uint8_t* out) const;

    std::size_t key_len_;
    std::size_t tail_len_;            // key bytes past the first 16
    // Left unset when made (so that the threads putting the entries are the ones that
    // touch the memory first, side by side): every position is put before it is used.
    LargeBuffer items_room_;
    Item* items_;                            // slot pos - 1
    std::unique_ptr<std::uint8_t[]> tail_;  // tail_len_ bytes per position
};

}  // namespace rs::keyed

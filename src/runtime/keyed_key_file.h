// One key file of a keyed file: a 48-byte header tying it to its data file, then fixed
// entries (encoded key + big-endian record position) in ascending byte order. KeyIndex
// maps a key file read-only and searches it in place; nothing is read in advance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/page_check.h"

namespace rs::keyed {

constexpr std::size_t KEY_HEADER_SIZE = 48;
constexpr std::uint32_t KEY_FILE_VERSION = 1;
// Key files up to this size are read into memory rather than mapped.
constexpr std::uint64_t SMALL_KEY_FILE = 64 * 1024;
// Files (key and data) up to this size (one page) are compared with their digest whole on open;
// larger ones a page at a time as their pages are first needed.
constexpr std::uint64_t EAGER_CHECK = 64 * 1024;

// What a key file must say about itself to belong to the data file being opened.
struct KeyHeader {
    std::uint32_t key_number = 0;    // 1 for NAME.K1
    std::uint32_t record_count = 0;  // records in the data file
    std::uint32_t record_size = 0;   // bytes per data file record (memo included)
    std::uint32_t entry_size = 0;    // encoded key + 4
    std::uint32_t spec_hash = 0;     // key_spec_hash of the key description
    std::uint64_t entry_sum = 0;     // sum of fnv1a64 over every entry (order-free)
};

// The checksum of a set of entries: the same whether taken over the sorted key file or
// over the records of the data file in any order.
std::uint64_t entry_hash(const std::uint8_t* entry, std::size_t n);

// Header bytes followed by the entries, ready to be written.
std::vector<std::uint8_t> key_file_bytes(const KeyHeader& h, const std::uint8_t* entries,
                                         std::size_t entry_bytes);

// A key file, mapped (or read into memory when it is small). Unusable (count() 0) until
// map() succeeds.
class KeyIndex {
public:
    KeyIndex() = default;
    ~KeyIndex();
    KeyIndex(KeyIndex&& other) noexcept;
    KeyIndex& operator=(KeyIndex&& other) noexcept;
    KeyIndex(const KeyIndex&) = delete;
    KeyIndex& operator=(const KeyIndex&) = delete;

    // Maps PATH and checks that its header matches `expect` (entry_sum not compared) and
    // that the size fits the record count. With `full`, also checks every entry: sorted,
    // unique keys (when key_bytes_unique > 0) not repeated, positions within the data
    // file and the stored entry_sum. With a digest (the bytes the file was written with)
    // the file must match it: a small file is compared whole now, a large one its first
    // and last pages now and every other page when an entry in it is first looked at.
    // False with *why for a missing, damaged, stale or differing file.
    bool map(const std::string& path, const KeyHeader& expect, bool full,
             std::size_t key_bytes_unique, std::string* why,
             std::shared_ptr<const FileDigest> digest = nullptr);
    void unmap();

    std::uint32_t count() const { return count_; }
    std::size_t entry_size() const { return entry_size_; }
    std::uint64_t entry_sum() const { return entry_sum_; }
    const std::uint8_t* entry(std::uint32_t i) const {
        if (check_ && !check_->done()) check_entry(i);
        return entries_ + std::size_t{i} * entry_size_;
    }
    std::uint32_t position(std::uint32_t i) const;
    // An entry looked at since map() lies in a page that differs from the digest (or
    // cannot be read): every result since is void. damage() says which page.
    bool damaged() const { return !damage_.empty(); }
    const std::string& damage() const { return damage_; }
    // The entries as one block (count() * entry_size() bytes).
    const std::uint8_t* entries() const { return entries_; }

    // First entry whose leading n bytes are >= probe / > probe (count() when none).
    std::uint32_t lower_bound(const std::uint8_t* probe, std::size_t n) const;
    std::uint32_t upper_bound(const std::uint8_t* probe, std::size_t n) const;

    // Asks the system to read ahead the first `fraction` of the entries / forget that.
    void advise(double fraction) const;
    void release() const;

private:
    void check_entry(std::uint32_t i) const;

    void* base_ = nullptr;
    std::vector<std::uint8_t> owned_;  // a small file read instead of mapped
    std::size_t map_len_ = 0;
    const std::uint8_t* entries_ = nullptr;
    std::uint32_t count_ = 0;
    std::size_t entry_size_ = 0;
    std::uint64_t entry_sum_ = 0;
    std::unique_ptr<PageCheck> check_;  // pages still to compare with the digest
    mutable std::string damage_;
};

}  // namespace rs::keyed

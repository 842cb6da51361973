// One key file of a keyed file: a 48-byte header tying it to its data file, then fixed
// entries (encoded key + big-endian record position) in ascending byte order. KeyIndex
// reads a small key file whole; a large one stays open and is read in blocks, a few of
// them held, as its entries are looked at, so that what it costs in memory does not grow
// with the file. Nothing is read in advance.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/keyed_io.h"
#include "storage/page_check.h"

namespace rs::keyed {

constexpr std::size_t KEY_HEADER_SIZE = 48;
constexpr std::uint32_t KEY_FILE_VERSION = 1;
// Key files up to this size are read into memory whole at open.
constexpr std::uint64_t SMALL_KEY_FILE = 64 * 1024;
// Files (key and data) up to this size (one page) are compared with their digest whole on open;
// larger ones a page at a time as their pages are first needed.
constexpr std::uint64_t EAGER_CHECK = 64 * 1024;
// How open() begins its reason for a key file that does not match its digest.
constexpr const char* DIFFERS_AS_BUILT = "differs from the catalogue as built";
static_assert(SMALL_KEY_FILE <= EAGER_CHECK, "a key file held whole is checked whole at open");
// A larger key file is read in blocks of KEY_BLOCK bytes, KEY_BLOCKS of them held (the
// one used longest ago given up first). With a digest, the first block read of each of
// its pages is taken from the whole page, read and compared with the digest.
constexpr std::uint32_t KEY_BLOCK = 4096;
constexpr std::size_t KEY_BLOCKS = 8;

// What a key file must say about itself to belong to the data file being opened.
struct KeyHeader {
    std::uint32_t key_number = 0;    // 1 for NAME.K1
    std::uint32_t record_count = 0;  // records in the data file
    std::uint32_t record_size = 0;   // bytes per data file record (memo included)
    std::uint32_t entry_size = 0;    // encoded key + 4
    std::uint32_t spec_hash = 0;     // key_spec_hash of the key description
    std::uint64_t entry_sum = 0;     // sum of fnv1a64 over every entry (order-free)
};

// The record count a key file's header gives (its header checked); false when it
// cannot be read or its header is not sound.
bool peek_record_count(const std::string& path, std::uint32_t* count);

// The checksum of a set of entries: the same whether taken over the sorted key file or
// over the records of the data file in any order.
std::uint64_t entry_hash(const std::uint8_t* entry, std::size_t n);

// Header bytes followed by the entries, ready to be written.
std::vector<std::uint8_t> key_file_bytes(const KeyHeader& h, const std::uint8_t* entries,
                                         std::size_t entry_bytes);

// A key file, open for reading. Unusable (count() 0) until open() succeeds.
class KeyIndex {
public:
    KeyIndex() = default;
    ~KeyIndex() = default;
    KeyIndex(KeyIndex&& other) noexcept;
    KeyIndex& operator=(KeyIndex&& other) noexcept;
    KeyIndex(const KeyIndex&) = delete;
    KeyIndex& operator=(const KeyIndex&) = delete;

    // Opens PATH and checks that its header matches `expect` (entry_sum not compared) and
    // that the size fits the record count. With `full`, also checks every entry: sorted,
    // unique keys (when key_bytes_unique > 0) not repeated, positions within the data
    // file and the stored entry_sum. With a digest (the bytes the file was written with)
    // the file must match it: a file up to EAGER_CHECK is compared whole now, a larger
    // one its first and last pages now and every other page when first read from.
    // False with *why for a missing, damaged, stale or differing file. A large file keeps
    // its descriptor until close().
    bool open(const std::string& path, const KeyHeader& expect, bool full,
              std::size_t key_bytes_unique, std::string* why,
              std::shared_ptr<const FileDigest> digest = nullptr);
    void close();

    std::uint32_t count() const { return count_; }
    std::size_t entry_size() const { return entry_size_; }
    std::uint64_t entry_sum() const { return entry_sum_; }
    // Entry i (i < count()): valid until the next entry(), position(), search or
    // entries() of this index. Reading it may find damage (see damaged()); the bytes
    // given are then void.
    const std::uint8_t* entry(std::uint32_t i) const {
        if (whole_ != nullptr) return whole_ + std::size_t{i} * entry_size_;
        return paged_entry(i);
    }
    std::uint32_t position(std::uint32_t i) const;
    // An entry looked at since open() lies in a page that differs from the digest or
    // cannot be read: every result since is void. damage() says which page.
    bool damaged() const { return !damage_.empty(); }
    const std::string& damage() const { return damage_; }
    // The entries as one block (count() * entry_size() bytes), for a writer: a large file
    // is read (and checked) whole into memory for it, kept until close().
    const std::uint8_t* entries() const;

    // First entry whose leading n bytes are >= probe / > probe (count() when none).
    std::uint32_t lower_bound(const std::uint8_t* probe, std::size_t n) const;
    std::uint32_t upper_bound(const std::uint8_t* probe, std::size_t n) const;

    // Asks the system to read ahead the first `fraction` of the entries / forget that.
    void advise(double fraction) const;
    void release() const;

private:
    struct Block {
        std::uint64_t number = UINT64_MAX;  // the block of the file held; UINT64_MAX for none
        std::uint64_t used = 0;             // when it was last asked for
        std::vector<std::uint8_t> bytes;
    };

    const std::uint8_t* paged_entry(std::uint32_t i) const;
    // Entry i met at `node` of the search tree (1 the middle entry, 2n and 2n + 1 the
    // middles of node n's lower and upper halves).
    const std::uint8_t* search_entry(std::uint32_t i, std::size_t node) const;
    // The bytes of block b, read when not held; on a read error or a page that differs
    // from the digest, false with *why (the bytes are then void).
    bool read_block(std::uint64_t b, const std::uint8_t** bytes, std::string* why) const;
    const std::uint8_t* block(std::uint64_t b) const;  // read_block, noting damage
    std::size_t block_length(std::uint64_t b) const;

    std::vector<std::uint8_t> owned_;     // a small file, read whole
    const std::uint8_t* whole_ = nullptr;  // its entries
    fileio::Fd fd_;                        // a large file
    std::uint64_t size_ = 0;
    std::uint32_t block_size_ = KEY_BLOCK;  // divides the digest's page size
    std::string name_;                     // "CAMFILE.K1", for damage()
    std::uint32_t count_ = 0;
    std::size_t entry_size_ = 0;
    std::uint64_t entry_sum_ = 0;
    std::unique_ptr<PageCheck> check_;     // pages still to compare with the digest
    mutable std::array<Block, KEY_BLOCKS> blocks_;
    mutable std::uint64_t uses_ = 0;
    mutable std::vector<std::uint8_t> across_;  // an entry that spans two blocks
    mutable std::vector<std::uint8_t> all_entries_;  // entries() of a large file
    // The entries of the search tree's nodes below upper_nodes_, those whose halves still
    // span more than a block: every search passes through the same few, so each is kept
    // once read rather than its block read again.
    std::size_t upper_nodes_ = 0;
    mutable std::unique_ptr<std::uint8_t[]> upper_;
    mutable std::vector<bool> upper_held_;
    mutable std::string damage_;
};

}  // namespace rs::keyed

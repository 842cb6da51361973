// Key file header layout (little-endian), entry checks, the paged reads of a large key
// file and the binary search over its entries.
//   0  8  magic "RSKEYIDX"         28  4  key description hash
//   8  4  version (1)              32  8  sum of fnv1a64 over the entries
//  12  4  key number (1-based)     40  4  reserved, 0
//  16  4  record count             44  4  fnv1a32 of bytes 0..43
//  20  4  record size              48     entries
//  24  4  entry size
#include "storage/keyed_key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "storage/keyed_encoding.h"
#include "storage/keyed_io.h"

namespace rs::keyed {
namespace {

// Builds key files as byte images, opens them after checking header and contents, and finds keys
// in them by bisection. open() holds a small file whole in memory; for a larger one it keeps the
// descriptor, and blocks are read on demand into a few cache slots, the one used longest ago
// giving way. A failed block read does not stop a search: block() notes the first failure in
// damage_, so a result from a paged file counts only once damaged() has been asked. Lookups change
// the cache although they are const, so calls on one index must not overlap.
constexpr char MAGIC[8] = {'R', 'S', 'K', 'E', 'Y', 'I', 'D', 'X'};

void put32(std::uint8_t* p, std::uint32_t v) {
    // Lowest byte first, whatever the order of the host: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    // Starts at the highest byte, so that each shift makes room for the next lower one.
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
std::uint64_t get64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Every entry in order, each key used once where it must be, positions in range.
bool entries_sound(const KeyIndex& ix, std::uint32_t records, std::size_t key_bytes_unique,
                   std::string* why) {
    const std::size_t es = ix.entry_size();
    std::vector<std::uint8_t> prev(es);  // an entry read is valid only until the next
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < ix.count(); ++i) {
        const std::uint8_t* e = ix.entry(i);
        std::uint32_t pos = get_position(e + es - POSITION_BYTES);
        if (pos == 0 || pos > records) {
            *why = "names a record outside the data file";
            return false;
        }
        if (i > 0) {
            // The position bytes are compared too: equal keys may follow each other while those
            // bytes ascend, but the same entry twice is refused.
            if (std::memcmp(prev.data(), e, es) >= 0) {
                *why = "is out of order";
                return false;
            }
            // A length of 0 means that the key may repeat. Otherwise equal keys would be
            // neighbours in sorted entries, so comparing with the previous one is enough.
            if (key_bytes_unique > 0 && std::memcmp(prev.data(), e, key_bytes_unique) == 0) {
                *why = "repeats a unique key";
                return false;
            }
        }
        sum += entry_hash(e, es);
        std::memcpy(prev.data(), e, es);
    }
    // The sum wraps modulo 2^64 and is the same for any order of the entries; only the order test
    // above notices two that changed places.
    if (sum != ix.entry_sum()) {
        *why = "fails its checksum";
        return false;
    }
    return true;
}

}  // namespace

std::uint64_t entry_hash(const std::uint8_t* entry, std::size_t n) { return fnv1a64(entry, n); }

// Reads the header alone and leaves *count as it was on failure. Magic and header checksum are
// tested, but not the version or the file size, so the count is only what the header claims.
bool peek_record_count(const std::string& path, std::uint32_t* count) {
    fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    std::uint8_t h[KEY_HEADER_SIZE];
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !fileio::pread_full(fd.get(), h, sizeof h, 0) || std::memcmp(h, MAGIC, 8) != 0 ||
        get32(h + 44) != fnv1a32(h, 44))
        return false;
    *count = get32(h + 16);
    return true;
}

std::vector<std::uint8_t> key_file_bytes(const KeyHeader& h, const std::uint8_t* entries,
                                         std::size_t entry_bytes) {
    std::vector<std::uint8_t> out(KEY_HEADER_SIZE + entry_bytes);
    std::uint8_t* p = out.data();
    std::memcpy(p, MAGIC, 8);
    put32(p + 8, KEY_FILE_VERSION);
    put32(p + 12, h.key_number);
    put32(p + 16, h.record_count);
    put32(p + 20, h.record_size);
    put32(p + 24, h.entry_size);
    put32(p + 28, h.spec_hash);
    put64(p + 32, h.entry_sum);
    put32(p + 40, 0);
    // Comes last of the header fields, because it covers bytes 0 to 43, which the lines above fill
    // in.
    put32(p + 44, fnv1a32(p, 44));
    // With no entries the pointer may be null, which memcpy must not be given even for 0 bytes.
    if (entry_bytes > 0) std::memcpy(p + KEY_HEADER_SIZE, entries, entry_bytes);
    return out;
}

KeyIndex::KeyIndex(KeyIndex&& other) noexcept { *this = std::move(other); }

KeyIndex& KeyIndex::operator=(KeyIndex&& other) noexcept {
    if (this != &other) {
        owned_ = std::move(other.owned_);
        // Moving a vector hands over its buffer, so a whole_ that points into owned_ stays valid
        // in the new object.
        whole_ = std::exchange(other.whole_, nullptr);
        fd_ = std::move(other.fd_);
        size_ = other.size_;
        block_size_ = other.block_size_;
        name_ = std::move(other.name_);
        count_ = other.count_;
        entry_size_ = other.entry_size_;
        entry_sum_ = other.entry_sum_;
        check_ = std::move(other.check_);
        blocks_ = std::move(other.blocks_);
        uses_ = other.uses_;
        across_ = std::move(other.across_);
        all_entries_ = std::move(other.all_entries_);
        upper_nodes_ = other.upper_nodes_;
        upper_ = std::move(other.upper_);
        upper_held_ = std::move(other.upper_held_);
        damage_ = std::move(other.damage_);
        // The plain numbers were only copied; without this, other would still describe a file it
        // no longer holds.
        other.close();
    }
    return *this;
}

void KeyIndex::close() {
    owned_.clear();
    // clear() alone would keep the memory of the old file allocated.
    owned_.shrink_to_fit();
    whole_ = nullptr;
    fd_.reset();
    size_ = 0;
    block_size_ = KEY_BLOCK;
    name_.clear();
    count_ = 0;
    entry_size_ = 0;
    entry_sum_ = 0;
    check_.reset();
    for (Block& b : blocks_) b = Block{};
    uses_ = 0;
    across_ = {};
    all_entries_ = {};
    upper_nodes_ = 0;
    upper_.reset();
    upper_held_ = {};
    damage_.clear();
}

std::size_t KeyIndex::block_length(std::uint64_t b) const {
    // The last block may be short: of 10000 bytes in blocks of 4096, block 2 has 10000 - 8192 =
    // 1808. A block that starts past size_ must not be asked for, as the subtraction would wrap.
    return static_cast<std::size_t>(std::min<std::uint64_t>(block_size_, size_ - b * block_size_));
}

bool KeyIndex::read_block(std::uint64_t b, const std::uint8_t** bytes, std::string* why) const {
    Block* oldest = &blocks_[0];
    for (Block& k : blocks_) {
        if (k.number == b) {
            k.used = ++uses_;
            *bytes = k.bytes.data();
            return true;
        }
        if (k.used < oldest->used) oldest = &k;
    }
    Block& k = *oldest;
    const std::size_t len = block_length(b);
    const std::uint64_t off = b * block_size_;
    // The slot gives up its number before its bytes change; after a failed read it would otherwise
    // still answer for its former block.
    k.number = UINT64_MAX;
    k.used = ++uses_;
    k.bytes.resize(len);
    *bytes = k.bytes.data();
    // Callers get the buffer even after a failure, so it is zeroed here and does not pass off
    // another block's bytes as this one's.
    auto unreadable = [&] {
        *why = "cannot be read: " + fileio::errno_text(errno);
        std::fill(k.bytes.begin(), k.bytes.end(), std::uint8_t{0});
        return false;
    };
    // Digests go by page, the cache by block. A block lies within one page, because open() takes
    // the page size as the block size when KEY_BLOCK does not divide it.
    const std::uint64_t page_size = check_ ? check_->page_size() : block_size_;
    const std::uint64_t p = off / page_size;
    if (check_ && !check_->passed(p)) {
        // The page's first read: the whole page, compared with its digest, and the block
        // taken from the bytes compared.
        const auto plen = static_cast<std::size_t>(std::min<std::uint64_t>(page_size, size_ - p * page_size));
        auto page = std::make_unique_for_overwrite<std::uint8_t[]>(plen);
        if (!fileio::pread_full(fd_.get(), page.get(), plen, p * page_size)) return unreadable();
        std::memcpy(k.bytes.data(), page.get() + (off - p * page_size), len);
        if (!check_->check_page(p, page.get(), plen, why)) return false;
    } else if (!fileio::pread_full(fd_.get(), k.bytes.data(), len, off)) {
        return unreadable();
    }
    k.number = b;  // only bytes that passed are held
    return true;
}

const std::uint8_t* KeyIndex::block(std::uint64_t b) const {
    const std::uint8_t* bytes = nullptr;
    std::string why;
    // The first failure is kept until close(), and later ones do not replace it. The pointer can
    // be read after a failure too, but the bytes then mean nothing.
    if (!read_block(b, &bytes, &why) && damage_.empty()) damage_ = name_ + ", " + why;
    return bytes;
}

const std::uint8_t* KeyIndex::paged_entry(std::uint32_t i) const {
    const std::uint64_t off = KEY_HEADER_SIZE + std::uint64_t{i} * entry_size_;
    std::uint64_t b = off / block_size_;
    const auto at = static_cast<std::size_t>(off - b * block_size_);
    // This pointer leads straight into a cache slot and holds only until the slot is filled again.
    if (at + entry_size_ <= block_size_) return block(b) + at;
    // The entry runs on into the next block (or blocks): gathered here.
    across_.resize(entry_size_);
    // With blocks of 4096 bytes and entries of 20, entry 202 starts at 48 + 4040 = 4088: 8 bytes
    // come from block 0 and 12 from block 1.
    std::size_t got = 0;
    for (std::size_t from = at; got < entry_size_; ++b, from = 0) {
        const std::size_t n = std::min<std::size_t>(entry_size_ - got, block_size_ - from);
        // Copied at once, since fetching the next block may reuse this one's slot.
        std::memcpy(across_.data() + got, block(b) + from, n);
        got += n;
    }
    return across_.data();
}

const std::uint8_t* KeyIndex::entries() const {
    if (whole_ != nullptr) return whole_;
    const std::size_t n = std::size_t{count_} * entry_size_;
    // The first call on a paged file copies all entries into memory, where they stay until
    // close(); a matching size shows that this has been done.
    if (all_entries_.size() != n) {
        all_entries_.resize(n);
        for (std::uint64_t off = KEY_HEADER_SIZE; off < size_;) {
            const std::uint64_t b = off / block_size_;
            const std::uint64_t end = b * block_size_ + block_length(b);
            std::memcpy(all_entries_.data() + (off - KEY_HEADER_SIZE), block(b) + (off - b * block_size_),
                        static_cast<std::size_t>(end - off));
            off = end;
        }
    }
    return all_entries_.data();
}

bool KeyIndex::open(const std::string& path, const KeyHeader& expect, bool full,
                    std::size_t key_bytes_unique, std::string* why,
                    std::shared_ptr<const FileDigest> digest) {
    // Each failure from here on leaves the index closed and *why set.
    close();
    // Never waits: a pipe or device in place of the key file is refused below.
    fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        *why = "cannot be opened: " + fileio::errno_text(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = "is not a regular file";
        return false;
    }
    if (st.st_size < static_cast<off_t>(KEY_HEADER_SIZE)) {
        *why = "is too short";
        return false;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (digest && digest->size != size) {
        *why = std::string(DIFFERS_AS_BUILT) + " (size)";
        return false;
    }
    // The page size serves as a divisor further down.
    if (digest && digest->page_size == 0) {
        *why = std::string(DIFFERS_AS_BUILT) + " (page size)";
        return false;
    }
    std::uint8_t h[KEY_HEADER_SIZE];
    // The checksum is tested before the layout fields are compared, so a garbled header is not
    // mistaken for one of another layout.
    if (!fileio::pread_full(fd.get(), h, sizeof h, 0) || std::memcmp(h, MAGIC, 8) != 0 ||
        get32(h + 8) != KEY_FILE_VERSION || get32(h + 44) != fnv1a32(h, 44)) {
        *why = "has no valid header";
        return false;
    }
    if (get32(h + 12) != expect.key_number || get32(h + 20) != expect.record_size ||
        get32(h + 24) != expect.entry_size || get32(h + 28) != expect.spec_hash) {
        *why = "was written for another file layout";
        return false;
    }
    if (get32(h + 16) != expect.record_count) {
        *why = "counts another number of records";
        return false;
    }
    // Worked out in 64 bits, as the product can exceed 32. The exact match ensures that every
    // entry below count_ lies inside the file.
    const std::uint64_t want = KEY_HEADER_SIZE + std::uint64_t{expect.record_count} * expect.entry_size;
    if (size != want) {
        *why = "has the wrong size";
        return false;
    }
    name_ = path.substr(path.find_last_of('/') + 1);
    size_ = want;
    if (digest) {
        // What the catalogue was built with stands for every entry check below.
        if (digest->page_size % KEY_BLOCK != 0) block_size_ = digest->page_size;
        check_ = std::make_unique<PageCheck>(digest, name_);
    }
    // A file within the limit is read whole and its descriptor closes on return. A larger one
    // keeps it in fd_, and a valid fd_ marks the paged form from then on.
    if (want <= SMALL_KEY_FILE) {
        owned_.resize(static_cast<std::size_t>(want));
        if (!fileio::pread_full(fd.get(), owned_.data(), owned_.size(), 0)) {
            *why = "cannot be read: " + fileio::errno_text(errno);
            close();
            return false;
        }
    } else {
        fd_ = std::move(fd);
    }
    // Set before the checks below, because those read through the index itself.
    count_ = expect.record_count;
    entry_size_ = expect.entry_size;
    entry_sum_ = get64(h + 32);
    if (fd_.valid()) {
        // Levels of the search whose halves hold more than a block (at most 12 of them).
        int levels = 0;
        while (levels < 12 && (std::uint64_t{count_} >> levels) * entry_size_ > block_size_) ++levels;
        // With 100000 entries of 20 bytes and blocks of 4096, level 8 still spans 390 entries
        // (7800 bytes) and level 9 only 195 (3900). So levels ends at 9, and nodes 1 to 511 are
        // kept.
        upper_nodes_ = std::size_t{1} << levels;
    }
    if (check_) {
        std::string differs;
        bool ok = true;
        if (!owned_.empty()) {
            ok = check_->check_bytes(owned_.data(), 0, want, &differs);
        } else {
            // Up to EAGER_CHECK every page now, else the first and the last.
            const std::uint64_t page_size = digest->page_size;
            const std::uint64_t last = (want - 1) / page_size;
            // One block at the start of the page is enough, since read_block compares the whole
            // page when it is first read.
            auto passes = [&](std::uint64_t p) {
                const std::uint8_t* bytes = nullptr;
                return read_block(p * page_size / block_size_, &bytes, &differs);
            };
            if (want <= EAGER_CHECK)
                for (std::uint64_t p = 0; ok && p <= last; ++p) ok = passes(p);
            else
                ok = passes(0) && passes(last);
        }
        if (!ok) {
            *why = std::string(DIFFERS_AS_BUILT) + " (" + differs + ")";
            close();
            return false;
        }
    }
    if (!owned_.empty()) whole_ = owned_.data() + KEY_HEADER_SIZE;
    if (check_) return true;
    // Without full, only the first and the last entry are looked at, which spares reading a large
    // file through. The file has one entry per record, so count_ is also the highest valid
    // position.
    bool ok = full ? entries_sound(*this, expect.record_count, key_bytes_unique, why)
                   : (count_ == 0 || (position(0) >= 1 && position(0) <= count_ &&
                                      position(count_ - 1) >= 1 && position(count_ - 1) <= count_));
    // Asked first, because void bytes also upset the checks above, and the read error would be
    // reported as a wrong order or position.
    if (damaged()) {
        *why = damage_;  // an entry could not be read
        ok = false;
    } else if (!ok && !full) {
        *why = "names a record outside the data file";
    }
    if (!ok) close();
    return ok;
}

std::uint32_t KeyIndex::position(std::uint32_t i) const {
    return get_position(entry(i) + entry_size_ - POSITION_BYTES);
}

const std::uint8_t* KeyIndex::search_entry(std::uint32_t i, std::size_t node) const {
    // Nodes are numbered as in a heap: the root is 1, and node x leads to 2x on the left and 2x +
    // 1 on the right. The number fixes the path and thereby the middle entry, so both searches can
    // share one kept copy per node. An index held in memory has upper_nodes_ at 0 and always
    // leaves here.
    if (node >= upper_nodes_) return entry(i);
    if (upper_held_.empty()) {
        // Left unwritten: only the pages of the nodes met take memory.
        upper_ = std::make_unique_for_overwrite<std::uint8_t[]>(upper_nodes_ * entry_size_);
        upper_held_.assign(upper_nodes_, false);
    }
    std::uint8_t* kept = upper_.get() + node * entry_size_;
    if (upper_held_[node]) return kept;
    const std::uint8_t* e = entry(i);
    if (damaged()) return e;  // void bytes are never kept
    // Copied, because the bytes behind entry() may be replaced by the next read, while the top
    // nodes are met again in search after search.
    std::memcpy(kept, e, entry_size_);
    upper_held_[node] = true;
    return kept;
}

// Gives the first entry whose leading n bytes are not below the probe, or count_ if there is none.
// A probe may be shorter than the key and then matches as a prefix, but must not be longer than an
// entry.
std::uint32_t KeyIndex::lower_bound(const std::uint8_t* probe, std::size_t n) const {
    std::uint32_t lo = 0, hi = count_;
    for (std::size_t node = 1; lo < hi;) {
        // Written this way because lo + hi could overflow 32 bits.
        std::uint32_t mid = lo + (hi - lo) / 2;
        const bool right = std::memcmp(search_entry(mid, node), probe, n) < 0;
        if (right) lo = mid + 1;
        else hi = mid;
        node = 2 * node + (right ? 1 : 0);
    }
    return lo;
}

// Gives the first entry whose leading n bytes are above the probe, so the matches run from
// lower_bound up to, but not including, this index. For keys AA, AB, AB, AC the probe AB gives 1
// and 3, and the one-byte probe A gives 0 and 4.
std::uint32_t KeyIndex::upper_bound(const std::uint8_t* probe, std::size_t n) const {
    std::uint32_t lo = 0, hi = count_;
    for (std::size_t node = 1; lo < hi;) {
        std::uint32_t mid = lo + (hi - lo) / 2;
        // An equal entry sends the search to the right here, where lower_bound goes left; the two
        // differ in nothing else.
        const bool right = std::memcmp(search_entry(mid, node), probe, n) <= 0;
        if (right) lo = mid + 1;
        else hi = mid;
        node = 2 * node + (right ? 1 : 0);
    }
    return lo;
}

void KeyIndex::advise(double fraction) const {
    // The negated test turns away a NaN as well, which a plain fraction <= 0 would let through.
    if (!fd_.valid() || !(fraction > 0)) return;
    if (fraction > 1) fraction = 1;
    auto len = static_cast<off_t>(static_cast<double>(size_) * fraction);
    // To posix_fadvise a length of 0 means up to the end of the file, so a tiny fraction must not
    // reach it. The call is only a hint, and its failure changes no result.
    if (len > 0) (void)::posix_fadvise(fd_.get(), 0, len, POSIX_FADV_WILLNEED);
}

void KeyIndex::release() const {
    // Offset 0 and length 0 stand for the whole file. This goes back to the default advice and
    // does not drop pages already read.
    if (fd_.valid()) (void)::posix_fadvise(fd_.get(), 0, 0, POSIX_FADV_NORMAL);
}

}  // namespace rs::keyed

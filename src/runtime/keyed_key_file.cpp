// Key file header layout (little-endian), entry checks and the in-place binary search.
//   0  8  magic "RSKEYIDX"         28  4  key description hash
//   8  4  version (1)              32  8  sum of fnv1a64 over the entries
//  12  4  key number (1-based)     40  4  reserved, 0
//  16  4  record count             44  4  fnv1a32 of bytes 0..43
//  20  4  record size              48     entries
//  24  4  entry size
#include "runtime/keyed_key_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "runtime/keyed_encoding.h"
#include "runtime/keyed_io.h"

namespace rs::keyed {
namespace {

constexpr char MAGIC[8] = {'R', 'S', 'K', 'E', 'Y', 'I', 'D', 'X'};

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const std::uint8_t* p) {
    std::uint32_t v = 0;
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
    // Wraps modulo 2^64, and the stored sum wraps the same way. No entries give 0, the sum
    // create() writes for an empty file.
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < ix.count(); ++i) {
        const std::uint8_t* e = ix.entry(i);
        std::uint32_t pos = ix.position(i);
        if (pos == 0 || pos > records) {
            *why = "names a record outside the data file";
            return false;
        }
        if (i > 0) {
            const std::uint8_t* prev = ix.entry(i - 1);
            // The position is part of the entry, so two entries may share a key but not every
            // byte: equal neighbours are refused together with descending ones.
            if (std::memcmp(prev, e, ix.entry_size()) >= 0) {
                *why = "is out of order";
                return false;
            }
            // Equal keys stand side by side in sorted order, so looking one entry back finds a
            // repeat. Zero key_bytes_unique means the key may repeat.
            if (key_bytes_unique > 0 && std::memcmp(prev, e, key_bytes_unique) == 0) {
                *why = "repeats a unique key";
                return false;
            }
        }
        sum += entry_hash(e, ix.entry_size());
    }
    if (sum != ix.entry_sum()) {
        *why = "fails its checksum";
        return false;
    }
    return true;
}

}  // namespace

// Takes in the position as well as the key, so a key tied to the wrong record changes the sum.
std::uint64_t entry_hash(const std::uint8_t* entry, std::size_t n) { return fnv1a64(entry, n); }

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
    // Has to come after the other fields, since it covers bytes 0 to 43.
    put32(p + 44, fnv1a32(p, 44));
    // An empty file is written with a null entries pointer, which memcpy must not be given.
    if (entry_bytes > 0) std::memcpy(p + KEY_HEADER_SIZE, entries, entry_bytes);
    return out;
}

KeyIndex::~KeyIndex() { unmap(); }

KeyIndex::KeyIndex(KeyIndex&& other) noexcept { *this = std::move(other); }

KeyIndex& KeyIndex::operator=(KeyIndex&& other) noexcept {
    if (this != &other) {
        unmap();
        base_ = other.base_;
        map_len_ = other.map_len_;
        entries_ = other.entries_;
        count_ = other.count_;
        entry_size_ = other.entry_size_;
        entry_sum_ = other.entry_sum_;
        // Moving a vector hands over its buffer, so entries_, copied above, still points at the
        // right bytes when the file was read rather than mapped.
        owned_ = std::move(other.owned_);
        check_ = std::move(other.check_);
        damage_ = std::move(other.damage_);
        // Without this both objects would unmap the same pages. The source is left with count() 0
        // and can be mapped again.
        other.base_ = nullptr;
        other.map_len_ = 0;
        other.entries_ = nullptr;
        other.count_ = 0;
    }
    return *this;
}

void KeyIndex::unmap() {
    // Needs map_len_, so it runs before the reset below. A file read into owned_ has a null base_
    // and skips it.
    if (base_ != nullptr) ::munmap(base_, map_len_);
    base_ = nullptr;
    owned_.clear();
    owned_.shrink_to_fit();
    map_len_ = 0;
    entries_ = nullptr;
    count_ = 0;
    check_.reset();
    damage_.clear();
}

// Offsets count from the start of the file: with 14-byte entries, entry 3 covers bytes 90 to 103.
// entry() hands the entry out even when its page differs, so callers must ask damaged() before
// using a result. The first damage found is kept.
void KeyIndex::check_entry(std::uint32_t i) const {
    std::string why;
    const std::uint8_t* start = entries_ - KEY_HEADER_SIZE;
    if (!check_->check_mapped(start, KEY_HEADER_SIZE + std::uint64_t{i} * entry_size_, entry_size_, &why) &&
        damage_.empty())
        damage_ = check_->name() + ", " + why;
}

bool KeyIndex::map(const std::string& path, const KeyHeader& expect, bool full,
                   std::size_t key_bytes_unique, std::string* why,
                   std::shared_ptr<const FileDigest> digest) {
    unmap();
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
        *why = "differs from the catalogue as built (size)";
        return false;
    }
    std::uint8_t h[KEY_HEADER_SIZE];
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
    // Worked out in 64 bits: 400,000,000 entries of 12 bytes come to 4,800,000,048 bytes, past
    // what 32 bits hold. An exact match keeps entry(i) inside the file for i below count().
    const std::uint64_t want = KEY_HEADER_SIZE + std::uint64_t{expect.record_count} * expect.entry_size;
    if (size != want) {
        *why = "has the wrong size";
        return false;
    }
    const std::uint8_t* start = nullptr;
    if (want <= SMALL_KEY_FILE) {
        // A small file is cheaper read than mapped.
        owned_.resize(static_cast<std::size_t>(want));
        if (!fileio::pread_full(fd.get(), owned_.data(), owned_.size(), 0)) {
            *why = "cannot be read: " + fileio::errno_text(errno);
            owned_.clear();
            return false;
        }
        start = owned_.data();
    } else {
        void* base = ::mmap(nullptr, static_cast<std::size_t>(want), PROT_READ, MAP_PRIVATE, fd.get(), 0);
        if (base == MAP_FAILED) {
            *why = "cannot be mapped: " + fileio::errno_text(errno);
            return false;
        }
        base_ = base;
        start = static_cast<const std::uint8_t*>(base);
    }
    map_len_ = static_cast<std::size_t>(want);
    entries_ = start + KEY_HEADER_SIZE;
    count_ = expect.record_count;
    entry_size_ = expect.entry_size;
    entry_sum_ = get64(h + 32);
    if (digest) {
        // What the catalogue was built with stands for every entry check below.
        check_ = std::make_unique<PageCheck>(digest, path.substr(path.find_last_of('/') + 1));
        std::string differs;
        // One byte is enough to have its page compared, so a large file has its two end pages
        // checked here. The full and key_bytes_unique arguments play no part with a digest.
        const bool ok = want <= EAGER_CHECK
                            ? check_->check_mapped(start, 0, want, &differs)
                            : check_->check_mapped(start, 0, 1, &differs) &&
                                  check_->check_mapped(start, want - 1, 1, &differs);
        if (!ok) {
            *why = "differs from the catalogue as built (" + differs + ")";
            unmap();
            return false;
        }
        return true;
    }
    // Without full only the first and last entries are looked at, however long the file. count_
    // equals the record count here, so it serves as the upper limit.
    bool ok = full ? entries_sound(*this, expect.record_count, key_bytes_unique, why)
                   : (count_ == 0 || (position(0) >= 1 && position(0) <= count_ &&
                                      position(count_ - 1) >= 1 && position(count_ - 1) <= count_));
    // The fields were set before the checks because entry() and position() read through them, so a
    // failure has to empty the object again.
    if (!ok) {
        if (!full) *why = "names a record outside the data file";
        unmap();
    }
    return ok;
}

// The position is the tail of the entry, behind the encoded key. Going through entry() also has
// the page compared when a digest is in use.
std::uint32_t KeyIndex::position(std::uint32_t i) const {
    return get_position(entry(i) + entry_size_ - POSITION_BYTES);
}

// n may cover the key alone or the whole entry, but must not exceed entry_size(). For keys A B B C
// and probe B, mid goes 2, 1, 0 and the result is 1.
std::uint32_t KeyIndex::lower_bound(const std::uint8_t* probe, std::size_t n) const {
    std::uint32_t lo = 0, hi = count_;
    while (lo < hi) {
        std::uint32_t mid = lo + (hi - lo) / 2;
        if (std::memcmp(entry(mid), probe, n) < 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// Differs only in stepping past equal entries: for A B B C and probe B, mid goes 2, 3 and the
// result is 3, so lower_bound to upper_bound spans the two matches.
std::uint32_t KeyIndex::upper_bound(const std::uint8_t* probe, std::size_t n) const {
    std::uint32_t lo = 0, hi = count_;
    while (lo < hi) {
        std::uint32_t mid = lo + (hi - lo) / 2;
        if (std::memcmp(entry(mid), probe, n) <= 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// Counts from the start of the file, header included: a quarter of 1,000,000 mapped bytes asks for
// the first 250,000. The negated test also turns NaN away.
void KeyIndex::advise(double fraction) const {
    if (base_ == nullptr || !(fraction > 0)) return;
    if (fraction > 1) fraction = 1;
    auto len = static_cast<std::size_t>(static_cast<double>(map_len_) * fraction);
    if (len > 0) ::madvise(base_, len, MADV_WILLNEED);
}

// Only takes back the advice; the mapping and pointers into it stay valid.
void KeyIndex::release() const {
    if (base_ != nullptr) ::madvise(base_, map_len_, MADV_NORMAL);
}

}  // namespace rs::keyed

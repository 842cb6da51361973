/*
 * Turns a SyncMemory into the bytes of one file and back, with a sum at the end that shows a cut
 * or altered copy. memory_bytes appends the fields in a fixed order and read_memory walks the same
 * order with a running offset, so a change to one has to be made in the other, and kVersion raised
 * with it. write_memory puts those bytes in a temporary file beside the real one and renames it
 * once every byte is written.
 */
#include "chain/catalog_sync_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/counter_files.h"
#include "storage/keyed_encoding.h"

namespace rs::tools::sync {

namespace {

constexpr char kMagic[] = "RSSYNACK";
constexpr std::uint32_t kVersion = 1;

template <typename T>
void put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));  // little-endian, as this machine
    out.append(b, sizeof(T));
}

// Moves `at` past the value only when it fits, so chained calls stop at the first field that is
// cut off.
template <typename T>
bool get(const std::string& in, std::size_t& at, T& v) {
    if (at + sizeof(T) > in.size()) return false;
    std::memcpy(&v, in.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
}

std::uint64_t sum_of(const std::string& bytes, std::size_t n) {
    return keyed::fnv1a64(reinterpret_cast<const std::uint8_t*>(bytes.data()), n);
}

}  // namespace

std::string memory_bytes(const SyncMemory& m) {
    std::string out(kMagic, 8);
    put<std::uint32_t>(out, kVersion);
    put<std::uint32_t>(out, 0);
    // Brought to exactly 32 bytes, padded with spaces or cut, because the field carries no length;
    // read_memory returns all 32, padding included.
    std::string id = m.identity;
    id.resize(32, ' ');
    out += id;
    // The token varies in length, so its length goes first.
    put<std::uint32_t>(out, static_cast<std::uint32_t>(m.token.size()));
    out += m.token;
    put<std::uint64_t>(out, m.history_records);
    put<std::int32_t>(out, m.last_no);
    put<std::uint32_t>(out, 0);
    put<std::uint64_t>(out, m.last_value);
    put<std::uint64_t>(out, m.customers.size());
    const std::size_t at = out.size();
    out.resize(at + m.customers.size() * 8);
    if (!m.customers.empty()) std::memcpy(out.data() + at, m.customers.data(), m.customers.size() * 8);
    // The sum covers everything before it and is computed before put appends its own 8 bytes.
    put<std::uint64_t>(out, sum_of(out, out.size()));
    return out;
}

// After Damaged, `m` may hold the fields read before the fault showed, so the state has to be
// looked at before the contents.
MemoryState read_memory(const std::string& data, SyncMemory& m) {
    m = SyncMemory{};
    // Opened at its end so that tellg gives the size.
    std::ifstream in(data + "/" + SYNC_MEMORY_FILE, std::ios::binary | std::ios::ate);
    if (!in) return MemoryState::Missing;
    const std::streamoff size = in.tellg();
    if (size < 0) return MemoryState::Damaged;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return MemoryState::Damaged;
    std::size_t at = 0;
    std::uint32_t version = 0, pad = 0, token = 0;
    std::uint64_t customers = 0, sum = 0;
    if (bytes.size() < 8 + 8 || bytes.compare(0, 8, kMagic, 8) != 0) return MemoryState::Damaged;
    at = 8;
    if (!get(bytes, at, version) || version != kVersion || !get(bytes, at, pad) || at + 32 > bytes.size())
        return MemoryState::Damaged;
    m.identity = bytes.substr(at, 32);
    at += 32;
    if (!get(bytes, at, token) || at + token > bytes.size()) return MemoryState::Damaged;
    m.token = bytes.substr(at, token);
    at += token;
    // The count is bounded by the bytes left before anything is allocated: with 24 left, at most 3
    // pass. Multiplying first could wrap, as 2^61 times 8 gives 0 in 64 bits.
    if (!get(bytes, at, m.history_records) || !get(bytes, at, m.last_no) || !get(bytes, at, pad) ||
        !get(bytes, at, m.last_value) || !get(bytes, at, customers) || customers > (bytes.size() - at) / 8)
        return MemoryState::Damaged;
    m.customers.resize(static_cast<std::size_t>(customers));
    if (customers > 0) std::memcpy(m.customers.data(), bytes.data() + at, static_cast<std::size_t>(customers) * 8);
    at += static_cast<std::size_t>(customers) * 8;
    const std::size_t summed = at;
    // The sum must also be the last thing in the file, so extra bytes after it count as damage.
    if (!get(bytes, at, sum) || at != bytes.size() || sum != sum_of(bytes, summed)) return MemoryState::Damaged;
    return MemoryState::Read;
}

bool write_memory(const std::string& data, const SyncMemory& m, std::string& why) {
    const std::string path = data + "/" + SYNC_MEMORY_FILE;
    const std::string tmp = path + ".TMP";
    const std::string bytes = memory_bytes(m);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = tmp + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Renamed whole over the old one, not flushed: a power cut may leave the old memory
    // or a damaged one, and either only makes the next sync compare everything (its
    // sum and its edges are checked), while a flush would cost every sync.
    const bool ok = done == bytes.size();
    // Kept now because close may change errno before the message is built.
    const int e = errno;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        why = path + ": " + std::strerror(ok ? errno : e);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace rs::tools::sync

/*
 * Checks sorted key files against the data files they index. check_key_files opens each keyed file
 * to learn its record count, closes it, and hands each of its keys to check_key_file. There
 * record_keys first encodes that key afresh from the data records; the entries of the key file are
 * then read in order and compared with those keys by record number. A table of the records already
 * named shows repeats and, at the end, records left out.
 */
#include "readers/check_key_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data/file_catalogue.h"
#include "storage/keyed_encoding.h"
#include "storage/keyed_file.h"
#include "storage/keyed_io.h"
#include "storage/keyed_key_file.h"

namespace rs::tools {

namespace {

constexpr int SHOWN = 5;  // faults named per key file; the rest are counted

// The encoded key k of every record of the data file, in record order; false when it
// cannot be read.
bool record_keys(const std::string& path, const FileSpec& spec, std::size_t k, std::uint32_t records,
                 std::vector<std::uint8_t>& keys, std::string* why) {
    // A memo lies directly after its record, so both lengths make the step from one record to the
    // next.
    const std::size_t rec = std::size_t{spec.record_size} + spec.memo_size;
    const std::size_t kl = keyed::encoded_length(spec.keys[k]);
    fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        *why = fileio::errno_text(errno);
        return false;
    }
    keys.resize(std::size_t{records} * kl);
    // About 1 MiB is read at a time, in whole records: 1000-byte records go 1048 to a piece. The
    // max lets a record longer than that still be read, one at a time.
    const std::size_t per = std::max<std::size_t>(1, (std::size_t{1} << 20) / rec);
    std::vector<std::uint8_t> chunk(per * rec);
    for (std::uint32_t first = 0; first < records;) {
        const std::size_t n = std::min<std::size_t>(per, records - first);
        if (!fileio::pread_full(fd.get(), chunk.data(), n * rec, std::uint64_t{first} * rec)) {
            *why = errno == 0 ? "it ends early" : fileio::errno_text(errno);
            return false;
        }
        // Key number first + i goes to its own slot of kl bytes, so the key of record p is later
        // found at (p - 1) * kl.
        for (std::size_t i = 0; i < n; ++i)
            keyed::encode_key(spec.keys[k], chunk.data() + i * rec, keys.data() + (first + i) * kl);
        first += static_cast<std::uint32_t>(n);
    }
    return true;
}

void check_key_file(const std::string& data, const FileSpec& spec, std::size_t k, std::uint32_t records,
                    std::vector<Fault>& faults) {
    const std::string name = spec.name + ".K" + std::to_string(k + 1);
    const std::string path = data + "/" + name;
    std::size_t found = 0;
    auto fault = [&](const std::string& message) {
        // Faults past SHOWN are counted but not added; the count is used for the closing lines.
        if (++found > SHOWN) return;
        Fault f;
        f.file = name;
        f.message = message;
        faults.push_back(f);
    };
    std::uint32_t counted = 0;
    // `counted` is the key file's own record count. It may be lower than the data file's, and then
    // just the first `counted` records are compared.
    if (!keyed::peek_record_count(path, &counted) || counted > records) return;  // the open has said so
    std::vector<std::uint8_t> keys;
    std::string why;
    if (!record_keys(data + "/" + spec.name + ".DAT", spec, k, counted, keys, &why)) {
        fault(spec.name + ".DAT cannot be read to check it: " + why);
        return;
    }
    // An entry is the encoded key followed by the position of its record.
    const std::size_t kl = keyed::encoded_length(spec.keys[k]), es = kl + keyed::POSITION_BYTES;
    fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    std::vector<bool> seen(counted, false);
    // The block is cut down to whole entries so that none is split between reads: with 14-byte
    // entries it is 4681 * 14 = 65534 bytes.
    std::vector<std::uint8_t> block((std::size_t{1} << 16) / es * es), last(es);
    const std::string dat = spec.name + ".DAT";
    for (std::uint32_t first = 0; first < counted;) {
        const std::size_t n = std::min<std::size_t>(block.size() / es, counted - first);
        if (!fd.valid() ||
            !fileio::pread_full(fd.get(), block.data(), n * es, keyed::KEY_HEADER_SIZE + std::uint64_t{first} * es)) {
            fault("cannot be read: " + (errno == 0 ? std::string("it ends early") : fileio::errno_text(errno)));
            return;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* e = block.data() + i * es;
            const std::string entry = "entry " + std::to_string(first + i + 1);
            // The whole entry is compared, position included, so entries with equal keys must
            // still differ and ascend by their position bytes. An exact repeat counts as out of
            // order.
            if (first + i > 0 && std::memcmp(last.data(), e, es) >= 0) fault(entry + " is out of order");
            // `last` is a copy because the next read overwrites the block, and the first entry of
            // a block is compared with the last of the one before.
            std::memcpy(last.data(), e, es);
            const std::uint32_t p = keyed::get_position(e + kl);
            // Positions start at 1. This test must come before the lookups below, which use p - 1
            // as an index.
            if (p == 0 || p > counted) {
                fault(entry + " names record " + std::to_string(p) + ", outside the " + std::to_string(counted) +
                      " records of " + dat + " it lists");
                continue;
            }
            if (std::memcmp(keys.data() + std::size_t{p - 1} * kl, e, kl) != 0)
                fault(entry + " names record " + std::to_string(p) + ", which holds another key");
            if (seen[p - 1]) fault(entry + " names record " + std::to_string(p) + " a second time");
            seen[p - 1] = true;
        }
        first += static_cast<std::uint32_t>(n);
    }
    std::size_t unlisted = 0;
    // The first unlisted record is named and the others are counted: with records 4, 7 and 9
    // missing, the faults name 4 and then say 2 more.
    for (std::uint32_t p = 0; p < counted; ++p)
        if (!seen[p] && ++unlisted == 1) fault("does not list record " + std::to_string(p + 1) + " of " + dat);
    if (unlisted > 1) fault("does not list " + std::to_string(unlisted - 1) + " more records of " + dat);
    // The closing lines are added directly, since the lambda would drop them once SHOWN is passed.
    // With 8 faults found, five are named and this line tells of 3 more.
    if (found > SHOWN) {
        Fault f;
        f.file = name;
        f.message = std::to_string(found - SHOWN) + " more faults in its entries";
        faults.push_back(f);
    }
    if (found > 0) {
        Fault f;
        f.file = name;
        f.message = "is damaged: remove it, and the program rebuilds it from " + dat + " at its next start";
        faults.push_back(f);
    }
}

}  // namespace

void check_key_files(const std::string& data, std::vector<Fault>& faults) {
    for (const FileLayout& layout : file_layouts()) {
        const FileSpec spec = file_spec(layout);
        KeyedFile file(spec);
        // Set before open, so that the check looks at the files as they are.
        file.open_without_repair();
        if (!file.open(data)) continue;  // missing, stale or damaged: reported where DATA is loaded
        const std::uint32_t records = file.records();
        file.close();
        for (std::size_t k = 0; k < spec.keys.size(); ++k) check_key_file(data, spec, k, records, faults);
    }
}

}  // namespace rs::tools

// What the chain's database acknowledged at the last sync, DATA/COUNTER.ACK: the
// history's records up to the last one sent (its number and check value), and the
// check value of each customer record sent. With it a sync sends only what is new or
// changed since, at a cost that does not grow with the history or the mailing list. It
// is written after the commit, under a hidden name and renamed (a power cut leaves the
// old one or a damaged one); one lost, cut or not matching the database costs one full
// comparison. Format: docs/file-formats.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rs::tools::sync {

struct SyncMemory {
    std::string identity;                  // the counter's (COUNTER.ID)
    std::string token;                     // the database's: its row of this counter, when first synced
    std::uint64_t history_records = 0;     // HISTORY.DAT's first records, all in the database
    std::int32_t last_no = 0;              // the number of the last of them
    std::uint64_t last_value = 0;          // its check value
    std::vector<std::uint64_t> customers;  // the check value of each MAILLIST.DAT record sent
};

enum class MemoryState { Missing, Read, Damaged };
MemoryState read_memory(const std::string& data, SyncMemory& memory);
bool write_memory(const std::string& data, const SyncMemory& memory, std::string& why);

// The bytes of COUNTER.ACK for `memory` (write_memory writes them).
std::string memory_bytes(const SyncMemory& memory);

}  // namespace rs::tools::sync

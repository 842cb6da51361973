// Whole reads and durable rewrites of the small plain files of the DATA directory
// (CONFIG.DAT, RECNUM.DAT), until they go through the run-time's plain-file service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rs::small_file {

// Up to `max` bytes from the start of the file; nullopt when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> read_head(const std::string& path, std::size_t max);

// Replaces the file with `bytes` so that a crash leaves either the old or the new file:
// written to PATH.new, flushed, renamed over PATH, the directory flushed. False (and the
// old file unchanged) when any step fails.
bool replace(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Calls `each` with every whole record of `size` bytes of the file, in order; a missing
// file has none.
void for_each_record(const std::string& path, std::size_t size, const std::function<void(const std::uint8_t*)>& each);

}  // namespace rs::small_file

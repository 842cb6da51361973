// Order-preserving key encoding: each key segment of a record becomes bytes that sort
// with memcmp exactly as the values compare, so key files are searched and merged as
// plain bytes. A key file entry is the encoded key followed by the record position as a
// 4-byte big-endian number (ties between equal keys go by position).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/keyed_file.h"

namespace rs::keyed {

constexpr std::size_t POSITION_BYTES = 4;

// Bytes of one encoded segment / of a whole encoded key (without the position).
std::size_t encoded_length(const KeySegment& seg);
std::size_t encoded_length(const KeySpec& key);

// Encodes the key of `record` into out (encoded_length(key) bytes).
void encode_key(const KeySpec& key, const std::uint8_t* record, std::uint8_t* out);
// Writes pos big-endian into out[0..3] / reads it back.
void put_position(std::uint8_t* out, std::uint32_t pos);
std::uint32_t get_position(const std::uint8_t* in);

// False with *why when a segment has a length its type cannot have or lies outside
// the record.
bool key_fits(const KeySpec& key, std::uint32_t record_size, std::string* why);

// A hash of the key's description (segments and uniqueness): a key file written for
// another description is stale.
std::uint32_t key_spec_hash(const KeySpec& key);

// FNV-1a hashes used for header and entry checksums.
std::uint32_t fnv1a32(const std::uint8_t* p, std::size_t n);
std::uint64_t fnv1a64(const std::uint8_t* p, std::size_t n);

}  // namespace rs::keyed

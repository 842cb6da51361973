// Code page 437: the program's character set. Texts inside the program are strings of
// code page 437 bytes; only the terminal edge and the tools turn them into Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rs::cp437 {

// The Unicode code point shown for a byte (0x00 shows as a blank).
char32_t to_unicode(std::uint8_t byte);
// The byte for a code point, if code page 437 has it.
std::optional<std::uint8_t> from_unicode(char32_t cp);

// UTF-8 text of a string of code page 437 bytes.
std::string to_utf8(std::string_view bytes);
// Code page 437 bytes of UTF-8 text; nullopt when the text is not valid UTF-8 or holds
// a character code page 437 lacks (bad_offset, when given, gets the byte offset).
std::optional<std::string> from_utf8(std::string_view utf8, std::size_t* bad_offset = nullptr);

}  // namespace rs::cp437

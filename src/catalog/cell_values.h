// Turning one CSV cell into a field value and back: whole numbers, plain decimals,
// texts (UTF-8 in the sources, code page 437 in the data files) and memos (lines
// separated by line breaks). Each parser says in words what is wrong with a cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs::tools {

// A parsed cell or the fault found in it.
template <typename T>
struct Parsed {
    std::optional<T> value;
    std::string fault;  // set when value is empty
};

// A whole number in [min, max]; an empty cell is 0. `type` names the field type in the
// fault ("BYTE").
Parsed<std::int64_t> parse_whole(std::string_view cell, std::int64_t min, std::int64_t max,
                                 std::string_view type);
// A plain decimal number (digits, optional point and digits, optional sign); an empty
// cell is 0. No exponent, no thousands separators.
Parsed<double> parse_real(std::string_view cell);
// A DECIMAL(digits, places) value: at most digits - places digits before the point and
// at most `places` after it. Returns the value scaled by 10^places.
Parsed<std::int64_t> parse_decimal(std::string_view cell, int digits, int places);
// A UTF-8 text of at most `width` code page 437 characters (trailing blanks do not
// count); control characters are faults, and so are the picture glyphs code page 437
// keeps on its control codes (U+2022 is 0x07). Returns the code page 437 bytes, clipped.
Parsed<std::string> parse_text(std::string_view cell, std::size_t width);
// A memo of at most `lines` lines of `width` characters each, lines separated by LF or
// CRLF. Returns exactly `lines` code page 437 lines (missing ones empty).
Parsed<std::vector<std::string>> parse_memo(std::string_view cell, std::size_t lines, std::size_t width);

// A text or a memo put straight into a record, `at` being the field's first byte:
// exactly `width` bytes (a memo: `lines` lines of `width`), padded with blanks. Plain
// ASCII is copied as it stands; only a cell holding anything else goes through the
// code page conversion. Returns the fault as parse_text and parse_memo word it, or
// empty; on a fault the field's bytes are left as they were.
std::string put_text(std::string_view cell, std::size_t width, std::uint8_t* at);
std::string put_memo(std::string_view cell, std::size_t lines, std::size_t width, std::uint8_t* at);

// Why a code page 437 text (from a data file) cannot be shown as a source text; empty
// when it is fine. The rule is the keyboard's (key::typeable): what the counter types
// into the mailing list and the history, the sources may hold too.
std::string text_fault(std::string_view cp437);

// The cell text of a value, as `dump` writes it.
std::string format_real(double v);                          // shortest text that reads back the same
std::string format_decimal(std::int64_t scaled, int places);  // exactly `places` decimals
std::string format_text(std::string_view cp437);            // clipped on the right, UTF-8
std::string format_memo(const std::vector<std::string>& cp437_lines);  // lines clipped, joined by LF

// The text without blanks at either end.
std::string_view trim(std::string_view s);

}  // namespace rs::tools

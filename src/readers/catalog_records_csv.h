// The shared part of the readers of catalog_readers.h: a file of fixed-length records
// streamed to CSV, one row per whole record, each field by its layout.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>

#include "data/record_io.h"
#include "readers/spreadsheet_text.h"

namespace rs::tools {

// The cell of a field that is not written by its type alone ("" = by its type).
using SpecialCell = std::function<bool(const FieldDesc&, const std::uint8_t* rec, std::string& cell)>;

// Writes DATA/FILE as CSV. `name` is the file as the messages name it ("HISTORY.DAT").
// A missing file gives the header alone (`missing_note` goes to err when not empty).
// Text fields are written as `text` says (special cells as they are given).
int records_csv(const std::string& data, const std::string& name, std::uint32_t record_size,
                std::span<const FieldDesc> fields, const SpecialCell& special, const std::string& missing_note,
                std::ostream& out, std::ostream& err, TextCells text = TextCells::Spreadsheet);

}  // namespace rs::tools

// `history DATA`: the selection history as CSV, dates and times in a reader's form.
#include <cstdio>
#include <string>

#include "data/history_record.h"
#include "runtime/clock.h"
#include "readers/catalog_readers.h"
#include "readers/catalog_records_csv.h"

namespace rs::tools {

namespace {

// RUN_DATE as YYYY-MM-DD and RUN_TIME as HH:MM; both empty when the date is 0 (nothing
// had been printed when the selection was saved).
bool date_and_time(const FieldDesc& f, const std::uint8_t* rec, std::string& cell) {
    const bool date = f.name == "RUN_DATE";
    if (!date && f.name != "RUN_TIME") return false;
    const FieldDesc& date_field = RecordTraits<HisRecord>::descs[1];
    const std::int64_t day = field_int(date_field, rec);
    cell.clear();
    if (day <= 0) return true;
    // Digits written by hand: a million records make two million of these cells.
    auto two = [&](std::int64_t v) {
        cell += static_cast<char>('0' + v / 10 % 10);
        cell += static_cast<char>('0' + v % 10);
    };
    if (date) {
        const Ymd d = from_day_number(static_cast<std::int32_t>(day));
        if (d.year < 0 || d.year > 9999) {
            char text[32];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
            cell = text;
            return true;
        }
        two(d.year / 100);
        two(d.year % 100);
        cell += '-';
        two(d.month);
        cell += '-';
        two(d.day);
    } else {
        const std::int64_t t = field_int(f, rec);  // hundredths of a second since midnight
        if (t < 0 || t / 360000 > 99) {
            char text[32];
            std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(t / 360000),
                          static_cast<long long>(t / 6000 % 60));
            cell = text;
            return true;
        }
        two(t / 360000);
        cell += ':';
        two(t / 6000 % 60);
    }
    return true;
}

}  // namespace

int history_csv(const std::string& data, std::ostream& out, std::ostream& err, TextCells text) {
    return records_csv(data, "HISTORY.DAT", RecordTraits<HisRecord>::record_size, RecordTraits<HisRecord>::descs,
                       date_and_time, "no HISTORY.DAT in " + data + ": no selection has been saved yet", out,
                       err, text);
}

}  // namespace rs::tools

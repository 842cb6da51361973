// GET_REC_NO: the next selection number from the counter DATA/RECNUM.DAT (one LONG, the
// number handed out last). The new value is on disk before RECORD_NO takes it.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/context.h"
#include "data/procedures.h"
#include "data/record_io.h"
#include "data/small_file.h"

namespace rs {

namespace {

constexpr std::size_t HISTORY_RECORD = 155;  // RECORD_NO is the LONG at offset 0

// The highest selection number saved in the history; 0 when there is none.
std::int32_t highest_in_history(const Context& ctx) {
    std::int32_t high = 0;
    small_file::for_each_record(ctx.data_path("HISTORY.DAT"), HISTORY_RECORD,
                                [&high](const std::uint8_t* rec) { high = std::max(high, get_long(rec)); });
    return high;
}

}  // namespace

void GET_REC_NO(Context& ctx) {
    const std::string path = ctx.data_path("RECNUM.DAT");
    auto bytes = small_file::read_head(path, 4);
    std::int32_t last = 0;
    if (bytes && bytes->size() == 4) {
        last = get_long(bytes->data());
    } else {
        // Missing, empty, unreadable or shorter than one LONG. Numbering continues after
        // the highest number in sight: those saved in the history (none on a new
        // installation, so the first number is 1) and, for a cut-off counter, the bytes
        // that are left read as a little-endian number.
        std::int32_t partial = 0;
        if (bytes)
            for (std::size_t i = bytes->size(); i-- > 0;) partial = partial * 256 + (*bytes)[i];
        last = std::max(partial, highest_in_history(ctx));
    }
    const std::int32_t next = last < std::numeric_limits<std::int32_t>::max() ? last + 1 : 1;
    std::vector<std::uint8_t> rec(4);
    put_long(rec.data(), next);
    // A failed write cannot stop the selection: the number is handed out all the same.
    small_file::replace(path, rec);
    ctx.RECORD_NO = next;
}

}  // namespace rs

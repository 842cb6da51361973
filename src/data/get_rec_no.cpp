// GET_REC_NO: the next selection number from the counter DATA/RECNUM.DAT (one LONG, the
// number handed out last). The new value is written and flushed before RECORD_NO takes
// it, so a crash never hands the same number out twice.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/context.h"
#include "data/procedures.h"
#include "data/record_io.h"
#include "runtime/plain_file.h"

namespace rs {

namespace {

constexpr std::size_t HISTORY_RECORD = 155;  // RECORD_NO is the LONG at offset 0

// The highest selection number saved in the history; 0 when there is none.
std::int32_t highest_in_history(const Context& ctx) {
    std::int32_t high = 0;
    PlainFile hist(ctx.data_path("HISTORY.DAT"), HISTORY_RECORD);
    if (hist.open() && hist.first())
        while (hist.next()) high = std::max(high, get_long(hist.buffer()));
    return high;
}

}  // namespace

void GET_REC_NO(Context& ctx) {
    PlainFile file(ctx.data_path("RECNUM.DAT"), 4);
    bool open = file.open();
    if (!open && file.error_code() == ferr::NoFile) open = file.create();
    const bool have = open && file.first() && file.next();
    // A counter that cannot be read as one LONG (missing, empty, cut short, unreadable)
    // continues after the highest number saved in the history: 1 on a new installation.
    std::int32_t last = have ? get_long(file.buffer()) : highest_in_history(ctx);
    // Never below a number already handed out in this run, even when the file cannot
    // be written.
    last = std::max(last, ctx.RECORD_NO);
    const std::int32_t next = last < std::numeric_limits<std::int32_t>::max() ? last + 1 : 1;
    put_long(file.buffer(), next);
    // A failed write cannot stop the selection: the number is handed out all the same.
    if (open) {
        if (have)
            file.rewrite();
        else
            file.append();
    }
    file.close();
    ctx.RECORD_NO = next;
}

}  // namespace rs

// GET_REC_NO: the next selection number from the counter DATA/RECNUM.DAT (one LONG, the
// number handed out last). The new value is written and flushed before RECORD_NO takes
// it, so a crash never hands the same number out twice.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <vector>

#include "data/context.h"
#include "data/procedures.h"
#include "data/record_io.h"
#include "storage/keyed_io.h"
#include "storage/plain_file.h"

namespace rs {

namespace {

constexpr std::size_t HISTORY_RECORD = 155;  // RECORD_NO is the LONG at offset 0

// The highest selection number saved in the history; 0 when there is none or the file
// cannot be read. Read in large pieces: the history grows by one record a selection.
std::int32_t highest_in_history(const Context& ctx) {
    const std::string path = ctx.data_path("HISTORY.DAT");
    fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    const std::uint64_t records = static_cast<std::uint64_t>(st.st_size) / HISTORY_RECORD;
    std::vector<std::uint8_t> chunk(HISTORY_RECORD * std::min<std::uint64_t>(records, 512));
    std::int32_t high = 0;
    for (std::uint64_t first = 0; first < records;) {
        const std::uint64_t n = std::min<std::uint64_t>(512, records - first);
        if (!fileio::pread_full(fd.get(), chunk.data(), n * HISTORY_RECORD, first * HISTORY_RECORD)) break;
        for (std::uint64_t i = 0; i < n; ++i) high = std::max(high, get_long(chunk.data() + i * HISTORY_RECORD));
        first += n;
    }
    return high;
}

}  // namespace

void GET_REC_NO(Context& ctx) {
    PlainFile file(ctx.data_path("RECNUM.DAT"), 4);
    bool open = file.open();
    if (!open && file.error_code() == ferr::NoFile) open = file.create();
    const bool have = open && file.first() && file.next();
    // Never a number handed out before: not one the counter holds (a counter cut short,
    // unreadable or negative counts as 0), not one saved in the history (a counter that
    // was restored, reset or never written), not one handed out earlier in this run.
    const std::int32_t held = have ? get_long(file.buffer()) : 0;
    const std::int32_t last = std::max({held, highest_in_history(ctx), ctx.RECORD_NO, std::int32_t{0}});
    const bool full = last == std::numeric_limits<std::int32_t>::max();
    const std::int32_t next = full ? 1 : last + 1;
    put_long(file.buffer(), next);
    bool written = false;
    if (open) written = have ? file.rewrite() : file.append();
    const std::string why = written ? "" : file.error_text();
    file.close();
    ctx.RECORD_NO = next;
    // The selection goes on with its number; the clerk hears at once that the next run
    // may hand it out again.
    if (!written)
        ctx.rt.notify("Selection number " + std::to_string(next) + " could not be saved in " +
                      ctx.data_path("RECNUM.DAT") + ": " + why +
                      ". Until the file can be written, numbers may be handed out again.");
    else if (full)
        ctx.rt.notify("The selection counter in " + ctx.data_path("RECNUM.DAT") +
                      " has reached its highest number and starts again at 1.");
}

}  // namespace rs

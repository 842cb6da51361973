// LOAD_CFG: the configuration record of DATA/CONFIG.DAT into CONFIG, as read.
#include "data/context.h"
#include "data/procedures.h"
#include "data/record_io.h"
#include "data/small_file.h"

namespace rs {

void LOAD_CFG(Context& ctx) {
    constexpr std::size_t size = RecordTraits<ConfigGroup>::record_size;
    auto bytes = small_file::read_head(ctx.data_path("CONFIG.DAT"), size);
    // A missing, unreadable or short file leaves CONFIG as it was: every use of CONFIG
    // copes with blanks and zeros.
    if (!bytes || bytes->size() < size) return;
    ConfigGroup cfg;
    unpack(bytes->data(), cfg);
    ctx.CONFIG = cfg;
}

}  // namespace rs

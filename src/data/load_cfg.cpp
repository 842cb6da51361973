// LOAD_CFG: the configuration record of DATA/CONFIG.DAT into CONFIG, as read.
#include "data/context.h"
#include "data/procedures.h"
#include "data/record_io.h"
#include "runtime/plain_file.h"

namespace rs {

void LOAD_CFG(Context& ctx) {
    PlainFile file(ctx.data_path("CONFIG.DAT"), RecordTraits<ConfigGroup>::record_size);
    // A missing, unreadable or short file leaves CONFIG as it was: every use of CONFIG
    // copes with blanks and zeros.
    if (file.open() && file.first() && file.next()) unpack(file.buffer(), ctx.CONFIG);
    file.close();
}

}  // namespace rs

// LOAD_CFG: the configuration record of DATA/CONFIG.DAT into CONFIG, as read.
#include "data/context.h"
#include "data/procedures.h"
#include "data/record_io.h"
#include "storage/plain_file.h"

namespace rs {

ConfigGroup sample_config() {
    ConfigGroup c;
    c.CONFIG_1 = "02";
    c.CONFIG_DUR_LIMIT = 12;
    c.CONFIG_TIRE_MIN = 21.00;
    c.CONFIG_TIRE_MAX = 36.00;
    c.CONFIG_GEAR_RATIO = 3.08;
    c.CONFIG_COMP_RATIO = 9.0;
    c.CONFIG_STALL_RPM = 1800;
    c.CONFIG_ASK_MAIL = 1;
    c.CONFIG_SAVE_HIST = 1;
    c.CONFIG_PAGE_EJECT = 1;
    return c;
}

void LOAD_CFG(Context& ctx) {
    PlainFile file(ctx.data_path("CONFIG.DAT"), RecordTraits<ConfigGroup>::record_size);
    if (file.open() && file.first() && file.next()) {
        unpack(file.buffer(), ctx.CONFIG);
    } else if (ctx.CONFIG == ConfigGroup{}) {
        // Missing, unreadable or short before anything was loaded: all zeros would
        // refuse every tyre; the sample catalogue's settings let a selection be made.
        ctx.CONFIG = sample_config();
    }
    // Later on the same leaves CONFIG as the last load left it.
    file.close();
}

}  // namespace rs

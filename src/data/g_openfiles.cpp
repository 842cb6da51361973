#include "data/g_openfiles.h"

#include <cstdio>
#include <string>

#include "data/context.h"
#include "data/notice_screen.h"
#include "runtime/form.h"

namespace rs {

namespace {
// A message centred in the 80 columns of row 25, replacing the whole line.
void show_message(Runtime& rt, const std::string& text) {
    const std::size_t pad = (80 - text.size()) / 2;
    std::string line = std::string(pad, ' ') + text;
    line.resize(80, ' ');
    rt.screen.put_text(25, 1, line, rt.screen.colour());
    rt.refresh();
}
}  // namespace

void G_OPENFILES(Context& ctx) {
    Runtime& rt = ctx.rt;
    Form notice(rt, {1, 1, 25, 80}, 0x0F);
    declare_notice_screen(notice);
    notice.open();
    for (TableBase* table : ctx.tables()) {
        const std::string& name = table->name();
        show_message(rt, "OPENING FILE: " + name);
        if (table->open(ctx.data_dir)) continue;
        if (table->error_code() == ferr::RebuildKeys) {
            rt.screen.set_colour(0, 7);
            show_message(rt, "REBUILDING KEY FILES FOR " + name);
            // A large file says how far its rebuild has got: "... FOR CAMFILE  37 %".
            const bool rebuilt = table->rebuild_keys([&](int percent) {
                char done[8];
                std::snprintf(done, sizeof done, "%3d %%", percent);
                show_message(rt, "REBUILDING KEY FILES FOR " + name + " " + done);
            });
            rt.screen.set_colour(7, 0);
            rt.screen.blank({25, 1, 1, 80});
            // A rebuild that fails (duplicates in a unique key, a write error) leaves
            // the file unusable: that is a stop like any other failure to open.
            if (rebuilt) continue;
        } else if (name == "TECHNOTE" && table->error_code() == ferr::NoFile) {
            if (table->create(ctx.data_dir)) continue;
        }
        for (;;) rt.stop("Cannot Open " + name + " - Error: " + table->error_text());
    }
    notice.close();
    rt.screen.blank_all();
}

}  // namespace rs

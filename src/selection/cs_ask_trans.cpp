// CS_ASK_TRANS: the pop-up "Transmission Types" beside the worksheet's transmission
// answer. Its pointer line points at the answer; the item chosen goes into TRANS_TYPE.
#include "data/context.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "selection/selection.h"
#include "picklists/choice_popup.h"

namespace rs {

void CS_ASK_TRANS(Context& ctx) {
    const std::string h17(17, '\xC4');
    Form form(ctx.rt, {17, 36, 8, 45}, 0x1F, help::TRANSMISSION);
    form.transparent()
        .area({17, 76, 7, 1}, 0x1C)
        .area({17, 56, 1, 20}, 0x4F)
        .area({18, 55, 6, 21}, 0x4F)
        .area({18, 58, 5, 15}, 0x71)  // the item area
        .text(17, 54, "\xDA\xC4\xC4", 0x4F)
        .text(17, 75, "\xC4\xBF", 0x4F)
        .line(18, 54, 0xB3, 0, 21, 0xB3, 1, 0x4F)
        .line(20, 54, 0xB3, 0, 21, 0xB3, 1, 0x4F)
        .line(22, 54, 0xB3, 0, 21, 0xB3, 1, 0x4F)
        .text(19, 36, "\x1B" + h17 + "\xB4", 0x4F)  // points at the answer
        .text(19, 76, "\xB3", 0x4F)
        .line(21, 54, 0xB3, 0, 21, 0xB3, 1, 0x4F)
        .line(23, 54, 0xC0, 0xC4, 21, 0xD9, 1, 0x4F)
        .line(18, 77, 0xDB, 0, 0, 0, 2, 0x70)
        .text(20, 38, std::string(16, '\xDF'), 0x70)
        .text(20, 77, "\xDB", 0x70)
        .line(21, 77, 0xDB, 0, 0, 0, 3, 0x70)
        .text(24, 56, std::string(22, '\xDF'), 0x70)
        .text(17, 57, "Transmission Types");
    form.placeholder(17, 75);
    form.menu(ctx.WORKSHEET.TRANS_TYPE, {{19, 62, "MANUAL"}, {21, 63, "AUTO"}}, 0x1F);
    form.placeholder(21, 67);
    run_choice_popup(ctx, form);
}

}  // namespace rs

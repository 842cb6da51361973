// CS_DSP_MEM3: the parameter list of PARM_TYPE (1 carburettor, 2 intake, 3 lifter type,
// 4 exhaust) from PARM_TABLE, in a red frame whose pointer line ends at the worksheet
// answer. The entry picked goes to PARM_CODE, PARM_SUB and PARM_DESC; nothing picked
// (or nothing to pick) leaves PARM_CODE and PARM_SUB at 0.
#include <algorithm>
#include <string>

#include "data/context.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "storage/mem_table.h"
#include "selection/scroll_scr.h"
#include "selection/selection.h"

namespace rs {

namespace {

struct ParmListEntry {
    std::int16_t code = 0;
    std::int16_t sub = 0;
    Str<25> desc;
};

constexpr std::uint8_t kRed = 0x4F;
constexpr std::uint8_t kListAttr = 0x71;
constexpr std::uint8_t kShadow = 0x70;
constexpr std::uint8_t kBar = 0x1F;

// The frame: box, red strips, shadow and the pointer line of the type.
void declare_frame(Form& f, std::int16_t type) {
    f.box({10, 53, 10, 26}, false, kRed);
    // Red inside; the list window covers all but a red strip along each side.
    for (int r = 11; r <= 18; ++r) f.text(r, 54, std::string(24, ' '), kRed);
    f.line(11, 79, 0xDB, 0, 0, 0, 9, kShadow);
    f.text(20, 55, std::string(25, '\xDF'), kShadow);
    if (type == 3) {
        f.line(13, 50, 0x1B, 0xC4, 2, 0xB4, 1, kRed);
        return;
    }
    // Carburettor, intake, exhaust: down from the box bottom to the answer's row.
    const int answer_row = type == 1 ? 21 : type == 2 ? 22 : 24;
    f.text(19, 66, "\xC2", kRed);
    f.line(20, 66, 0xB3, 0, 0, 0, answer_row - 20, kRed);
    f.line(answer_row, 49, 0x1B, 0xC4, 16, 0xD9, 1, kRed);
}

// The list of one type: its title and entries; `pos` the entry of the current answer.
void build_list(Context& ctx, MemTable<ParmListEntry>& table, Str<25>& title, std::int32_t& pos) {
    const std::int16_t type = ctx.PARM_TYPE;
    const WorksheetGroup& w = ctx.WORKSHEET;
    const auto& entries = ctx.PARM_TABLE.PARM_ENTRY;
    if (type == 3) {
        ctx.WORKSHEET.MODEL_PARMS = ctx.MOD.PARM_CODES;
        for (std::int16_t model_code : ctx.WORKSHEET.MODEL_PARMS) {
            for (const ParmEntry& e : entries) {
                if (e.PARM_ENTRY_TYPE != 3) continue;
                if (e.PARM_ENTRY_CODE == 0) {
                    title = e.PARM_ENTRY_DESC;
                    continue;
                }
                if (model_code == 0 || e.PARM_ENTRY_CODE != model_code) continue;
                table.add({e.PARM_ENTRY_CODE, 0, e.PARM_ENTRY_DESC});
                if (e.PARM_ENTRY_CODE == w.LIFTER_CODE) pos = static_cast<std::int32_t>(table.count());
                break;
            }
        }
        return;
    }
    const std::int16_t code = type == 1 ? w.CARB_CODE : type == 2 ? w.INTAKE_CODE : w.EXHAUST_CODE;
    const std::int16_t sub = type == 1 ? w.CARB_SUB : type == 2 ? w.INTAKE_SUB : w.EXHAUST_SUB;
    for (const ParmEntry& e : entries) {
        if (e.PARM_ENTRY_TYPE != type) continue;
        if (e.PARM_ENTRY_CODE == 0) {
            title = e.PARM_ENTRY_DESC;
            continue;
        }
        table.add({e.PARM_ENTRY_CODE, e.PARM_ENTRY_SUB, e.PARM_ENTRY_DESC});
        if (e.PARM_ENTRY_CODE == code && e.PARM_ENTRY_SUB == sub) pos = static_cast<std::int32_t>(table.count());
    }
}

Str<15> centred(const Str<25>& text) {
    std::string t = text.clip();
    std::size_t lead = 0;
    while (lead < t.size() && t[lead] == ' ') ++lead;
    t = t.substr(lead);
    if (t.size() >= 15) return Str<15>(t);
    return Str<15>(std::string((15 - t.size()) / 2, ' ') + t);
}

}  // namespace

void CS_DSP_MEM3(Context& ctx) {
    ctx.PARM_CODE = 0;
    ctx.PARM_SUB = 0;
    std::int32_t pos = 0;
    MemTable<ParmListEntry> table;
    Str<25> title;
    build_list(ctx, table, title, pos);
    const std::int16_t type = ctx.PARM_TYPE;

    Form frame(ctx.rt, {10, 49, 15, 31}, kRed);
    frame.transparent();
    declare_frame(frame, type);
    frame.open();

    Str<15> LIST_TITLE = centred(title);
    Form list(ctx.rt, {10, 55, 9, 22}, kListAttr, help::PARAMETERS);
    list.transparent();
    list.text(10, 57, std::string(19, ' '), kRed);
    for (int r = 11; r <= 18; ++r) list.text(r, 55, std::string(22, ' '), kListAttr);
    list.show(10, 59, Picture::string(15), LIST_TITLE, kRed);
    list.placeholder(11, 55);
    list.placeholder(11, 55);
    list.list(11, 55, 8, 22, kBar);
    list.open();
    ctx.rt.screen.cursor_off();

    ListState st;
    st.entries = static_cast<std::int32_t>(table.count());
    st.window_rows = 8;
    st.width = 22;
    st.top = 1;
    st.bar_row = 1;
    st.target = 0;
    st.first_redraw = 1;
    st.last_redraw = static_cast<std::uint8_t>(std::min<std::int32_t>(8, st.entries));
    if (pos > 0) {
        if (type == 3) {
            st.bar_row = static_cast<std::uint8_t>(pos);
        } else if (pos <= st.entries - 8 + 1) {
            st.top = pos;
        } else {
            st.top = std::max<std::int32_t>(1, st.entries - 8 + 1);
            st.bar_row = static_cast<std::uint8_t>(pos - st.top + 1);
        }
    }

    auto shown = [&](std::int32_t entry) {
        std::string d;
        if (table.get(static_cast<std::size_t>(entry))) d = table.entry().desc.str().substr(0, 20);
        d.resize(20, ' ');
        return d;
    };
    const std::int32_t chosen = run_memory_list(
        ctx, list, st, [&](int row, std::int32_t entry) { ctx.rt.screen.put_text(10 + row, 56, shown(entry)); },
        shown);
    if (chosen > 0 && table.get(static_cast<std::size_t>(chosen))) {
        ctx.PARM_CODE = table.entry().code;
        ctx.PARM_SUB = table.entry().sub;
        ctx.PARM_DESC = table.entry().desc;
    }
    list.close();
    frame.close();
    table.free();
}

}  // namespace rs

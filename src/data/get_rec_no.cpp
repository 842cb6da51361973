// GET_REC_NO: the next selection number from the counter DATA/RECNUM.DAT (one LONG, the
// number handed out last). The new value is written and flushed before RECORD_NO takes
// it, so a crash never hands the same number out twice.
//
// How the number is decided (docs/file-formats.md, RECNUM.DAT): the history is written
// in number order, so its last whole record holds the highest number saved, and that
// one record is all that is read of it, however long it is. The counter and that record
// normally agree, or the counter is a few ahead (selections not saved); the later of
// the two goes on. A report prints six digits, so after 999999 the count starts again
// at 1, and "later" is taken across that restart. A number that no report can print
// (above 999999), in the counter or in the last record, cannot have been written by the
// program: it is refused as damaged, with a box naming the file, and the other one goes
// on. So is a counter more than 10000 ahead of the last record while the history is
// kept: no run skips that many saves. A last record that does not match its check
// value (HISTORY.CHK) is not used; the start-up has said so.
#include <algorithm>
#include <cstdint>
#include <string>

#include "data/context.h"
#include "data/history_file.h"
#include "data/procedures.h"
#include "data/record_io.h"
#include "storage/plain_file.h"

namespace rs {

namespace {

constexpr std::int32_t HIGHEST = 999999;  // the six digits a report prints
constexpr std::int32_t JUMP = 10000;      // the most a counter runs ahead of a kept history

// Numbers in 1 .. HIGHEST: how far a is past b, a small number counting as past one
// near the highest (the count started again at 1 in between).
std::int64_t past(std::int32_t a, std::int32_t b) {
    if (a <= JUMP && b > HIGHEST - JUMP) return std::int64_t{a} + HIGHEST - b;
    if (b <= JUMP && a > HIGHEST - JUMP) return std::int64_t{a} - HIGHEST - b;
    return std::int64_t{a} - b;
}

// The later of two numbers (0: none).
std::int32_t later(std::int32_t a, std::int32_t b) {
    if (a == 0 || b == 0) return std::max(a, b);
    return past(a, b) >= 0 ? a : b;
}

}  // namespace

void GET_REC_NO(Context& ctx) {
    const std::string counter_path = ctx.data_path("RECNUM.DAT");
    const std::string history_path = ctx.data_path("HISTORY.DAT");
    PlainFile file(counter_path, 4);
    bool open = file.open();
    if (!open && file.error_code() == ferr::NoFile) open = file.create();
    const bool have = open && file.first() && file.next();
    // Never a number handed out before: not one the counter holds (a counter cut short,
    // unreadable or negative counts as 0), not the last one saved in the history (a
    // counter that was restored, reset or never written), not one handed out earlier in
    // this run.
    std::int32_t held = have ? std::max(get_long(file.buffer()), std::int32_t{0}) : 0;
    std::int32_t saved = 0;
    bool passes = true;
    if (!last_history_number(ctx.data_dir, &saved, &passes) || !passes || saved < 0) saved = 0;

    std::vector<std::string> refused;
    const bool held_unprintable = held > HIGHEST, saved_unprintable = saved > HIGHEST;
    // Both unprintable is an old DATA counted past what a report prints rather than
    // damage: the count starts again, as it does after the highest number.
    if (held_unprintable && !saved_unprintable)
        refused.push_back(counter_path + " holds " + std::to_string(held) +
                          ", a number no report can print: it is taken for damaged and not used.");
    if (saved_unprintable && !held_unprintable)
        refused.push_back("The last selection in " + history_path + " has the number " + std::to_string(saved) +
                          ", which no report can print: it is taken for damaged and not used.");
    if (held_unprintable) held = 0;
    if (saved_unprintable) saved = 0;
    if (held > 0 && saved > 0 && ctx.CONFIG.CONFIG_SAVE_HIST == 1 && past(held, saved) > JUMP) {
        refused.push_back(counter_path + " holds " + std::to_string(held) + ", " +
                          std::to_string(past(held, saved)) + " past the last selection saved in " + history_path +
                          " (" + std::to_string(saved) + "): the jump is refused and the count goes on from there.");
        held = saved;
    }
    std::int32_t last = later(held, saved);
    if (ctx.RECORD_NO > 0 && ctx.RECORD_NO <= HIGHEST) last = later(last, ctx.RECORD_NO);
    const bool restart = last >= HIGHEST || (last == 0 && held_unprintable && saved_unprintable);
    const std::int32_t next = restart ? 1 : last + 1;
    put_long(file.buffer(), next);
    bool written = false;
    if (open) written = have ? file.rewrite() : file.append();
    const std::string why = written ? "" : file.error_text();
    file.close();
    ctx.RECORD_NO = next;
    for (const std::string& text : refused) ctx.rt.notify(text);
    // The selection goes on with its number; the clerk hears at once that the next run
    // may hand it out again.
    if (!written)
        ctx.rt.notify("Selection number " + std::to_string(next) + " could not be saved in " + counter_path + ": " +
                      why + ". Until the file can be written, numbers may be handed out again.");
    else if (restart)
        ctx.rt.notify("The selection counter in " + counter_path + " has passed " + std::to_string(HIGHEST) +
                      ", the highest number a report can print, and starts again at 1.");
}

}  // namespace rs

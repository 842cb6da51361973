// The data layer's procedures: the configuration loader, the message loaders and the
// selection counter.
#pragma once

#include <cstdint>

#include "data/records.h"

namespace rs {

struct Context;

// CONFIG := the first record of DATA/CONFIG.DAT. A missing, unreadable or short file
// leaves CONFIG as an earlier load left it; before any load it gives sample_config().
void LOAD_CFG(Context& ctx);

// The sample catalogue's settings (catalog/CONFIG.csv): "02", 12, 21.00, 36.00, 3.08,
// 9.0, 1800, ask for the mailing list, save the history, eject the page.
ConfigGroup sample_config();

// Message n into MSG7_TEXT (the worksheet's help box) or MSG8_TEXT (the calculators'
// panel): 0 when found, 1 when there is no message n (the lines keep their text).
int LOAD_MSG7(Context& ctx, std::int16_t n);
int LOAD_MSG8(Context& ctx, std::int16_t n);

// RECORD_NO := the number handed out last + 1, kept in DATA/RECNUM.DAT. The new value is
// on disk (written and flushed) before RECORD_NO is set, so no number is handed out
// twice. A missing or empty counter file is created; see get_rec_no.cpp for a damaged one.
void GET_REC_NO(Context& ctx);

}  // namespace rs

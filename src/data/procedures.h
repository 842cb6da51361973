// The data layer's procedures: the configuration loader and the selection counter.
#pragma once

namespace rs {

struct Context;

// CONFIG := the first record of DATA/CONFIG.DAT. A missing or short file leaves CONFIG
// as it was (blank and zero before the first load).
void LOAD_CFG(Context& ctx);

// RECORD_NO := the number handed out last + 1, kept in DATA/RECNUM.DAT. The new value is
// on disk (written and flushed) before RECORD_NO is set, so no number is handed out
// twice. A missing or empty counter file is created; see get_rec_no.cpp for a damaged one.
void GET_REC_NO(Context& ctx);

}  // namespace rs

// The technical notes: the topics, the notes of a topic, the note form and its
// print-out. The chosen topic (TOPIC_NO, TOPIC_DESC) is kept for the whole run.
#pragma once

namespace rs {

struct Context;

void GET_TOP(Context& ctx);    // the whole browse, from the main menu
void STOP_DSP(Context& ctx);   // the topic list (look-up: ACTION 4 in, 0 when chosen)
void STEC_TBL(Context& ctx);   // the notes of TOPIC_NO; returns with ACTION 2
void STEC_FORM(Context& ctx);  // the note in the TECHNOTE buffer, full screen
void STEC_RPT2(Context& ctx);  // prints the note shown on the note form

}  // namespace rs

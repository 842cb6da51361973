// The note print-out at a given page length (STEC_RPT2 prints at 53 lines a page, so
// that no note of fifteen lines reaches a second page; tests print at fewer).
#pragma once

#include "runtime/var_ref.h"

namespace rs {

struct Context;

// Prints the note in the TECHNOTE buffer with TOPIC_DESC, dated RUN_DATE and RUN_TIME.
void print_note(Context& ctx, int page_length);
// The fields of the note print-out as it declares them; nothing is printed.
void note_report_fields(Context& ctx, const FieldVisitor& fields);

}  // namespace rs

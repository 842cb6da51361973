// Handing a finished report to its printer: the printer every report prints on, what
// became of the last job, and the pop-up that says so when the printer fails. The
// run-time knows no printer; printing sits above it and draws with its services.
#pragma once

#include <string_view>

#include "print/printer.h"
#include "runtime/runtime.h"

namespace rs {

// The printer every report prints on (by default dir:PRINT, spooling to PRINT) and the
// outcome of the last job printed on it.
struct Printing {
    Printer printer;
    PrintOutcome last;
};

// Prints a finished job (code page 437 bytes) on `printing.printer`, dated by the
// run-time's clock. When it works, one line says where the job went ("Printed:
// PRINT/...", or the request id lp reports) until the next key. When the printer fails, a pop-up says what happened and where the
// job is; a key closes it, the screen and the last key are as they were, and the caller
// goes on. The outcome is in `printing.last` either way.
// A cam card, when given, goes with the job to a printer that makes PDF (Printer::print).
void print_job(Runtime& rt, Printing& printing, std::string_view job, const CamCardPage* card = nullptr);

}  // namespace rs

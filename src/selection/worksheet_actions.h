// What the worksheet does when one of its fields completes: a table of actions keyed by
// field number (src/selection/worksheet_actions.cpp), so that CS_FORM3's loop stays the
// length of its description. An action runs the capture procedure, list or test of its
// answer, loads the help of the answer asked next and says where input goes on.
#pragma once

#include "data/context.h"
#include "runtime/form.h"

namespace rs {

// One completed field, as the worksheet's loop hands it to its action.
struct WorksheetTurn {
    Context& ctx;
    Form& form;
    bool esc;  // the field was completed with Esc (walking back)
    // The diameter of the tyre whose size TIRE_SIZE holds (the size is printed beside
    // the diameter): a diameter typed or worked out since belongs to no size, and the
    // size then goes. Kept by the loop from turn to turn.
    double& size_diameter;
};

enum class WorksheetNext {
    Stay,   // input goes on on the worksheet
    Leave,  // the worksheet ends (the reject key in a list or pop-up, "I'm finished")
};

// Runs the action of field `field` (WorksheetField); a field without one does nothing.
WorksheetNext worksheet_action(WorksheetTurn& turn, int field);

}  // namespace rs

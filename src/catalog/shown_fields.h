// Where the program shows or prints a value of the catalogue, with the picture it uses,
// as its screens and its report declare them: the recommendation screen and the printed
// report show the cam and model buffers' own fields, the worksheet and the report show
// the answers a catalogue value is copied into (a displacement, a weight, a tyre
// diameter, the configuration's defaults, the next selection number), the lists show
// their rows' figures, and the suitability limits are compared with answers the
// worksheet takes with a picture of its own. A field added to a screen or to the report
// is found here without being listed anywhere else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/picture.h"

namespace rs::tools {

struct ShownField {
    std::string file;    // "CAMFILE", "CONFIG", "RECNUM"
    std::string column;  // "INT_LIFT"
    std::string where;   // "the printed report", "the worksheet"
    Picture picture;
    std::int64_t added = 0;  // the value shown is the field's plus this (the next number)
    bool compared = false;   // not shown: compared with an answer the picture takes
};

// Every number field of the catalogue with each picture it meets, in no set order.
const std::vector<ShownField>& shown_fields();

}  // namespace rs::tools

// A cam card as a printed page shows it: the page a PDF print-out of a recommendation
// with a catalogue cam ends with (drawn by printer_pdf_card.cpp). Plain data: the
// recommendation output works out the texts and the two lift curves
// (output/cam_card.h); the printer only lays them out. Texts are code page 437 bytes.
#pragma once

#include <string>
#include <vector>

namespace rs {

struct CamCardPage {
    std::string title;                 // "Cam card  HL11-260H"
    std::vector<std::string> heading;  // the lines under the title: vehicle, engine

    // The timing table: a label and the intake and exhaust columns; the first row is
    // the column heading. A blank label and columns leave a gap.
    struct Row {
        std::string label, intake, exhaust;
    };
    std::vector<Row> rows;
    std::vector<std::string> notes;  // lines under the table

    // The picture: valve lift in inches at each crankshaft degree 0 to 720 (721
    // values; 0 and 720 are top dead centre of the power stroke, 360 that of the
    // overlap, 180 and 540 bottom dead centre). Where both are above zero the valves
    // overlap.
    std::vector<double> intake_lift, exhaust_lift;
    double check_lift = 0.050;  // the line drawn across at .050"
};

}  // namespace rs

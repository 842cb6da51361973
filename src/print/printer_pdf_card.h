// The PDF drawing of a cam card's page (printer_pdf_card.cpp), called by job_to_pdf
// after the pages of the job's text.
#pragma once

#include <hpdf.h>

#include "print/cam_card.h"

namespace rs {

// The byte of the built-in fonts' WinAnsi encoding for a code page 437 character.
char win_ansi(unsigned char b);

// Adds the card's page to `pdf`: the title and heading, the timing table and its notes,
// and the picture of the two lift curves (vector drawing only).
void draw_cam_card_page(HPDF_Doc pdf, const CamCardPage& card);

}  // namespace rs

// The title and notice screen shown while the data files open: the product name, the
// block graphic, the credit box and the message line on row 25.
#pragma once

namespace rs {

class Form;

// Declares the notice screen's elements on a full-screen form of attribute 0x0F.
void declare_notice_screen(Form& form);

}  // namespace rs

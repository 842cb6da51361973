// The worksheet's screen as data: its window, texts, display fields and input fields in
// input order, numbered as WorksheetField names them; and its help box, which always
// explains the answer asked next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

struct Context;
class Form;

// Field numbers of the answers the loop refers to by name.
enum WorksheetField : int {
    Start = 1,
    YearMake = 3,
    Maker = 5,
    Model = 7,
    Displacement = 9,
    Lifter = 11,
    Weight = 13,
    Usage = 15,
    Tire = 17,
    Gear = 19,
    Trans = 21,
    Stall = 23,
    Carb = 25,
    Intake = 27,
    Comp = 29,
    Exhaust = 31,
    AskOk = 33,
    Mail = 34,
    Recommend = 35,
    Repeat = 36,
    End = 37,
};

// Declares the whole worksheet on a form of the full screen.
void declare_worksheet(Form& f, Context& ctx);

// Help message n into the help box.
void worksheet_message(Context& ctx, std::int16_t n);

// The help box's lines as the help window shows them: without trailing blanks, and
// without the blank lines at the end.
std::vector<std::string> worksheet_help_lines(const Context& ctx);

}  // namespace rs

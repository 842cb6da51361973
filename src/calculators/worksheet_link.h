// What the calculators need of the worksheet that reaches them with F9 and hands its
// values over to them (UTIL_2_CS): the worksheet gives this link, the calculators call
// it. From the main menu there is no worksheet: the link is empty and nothing is called.
#pragma once

namespace rs {

struct Context;

struct WorksheetLink {
    // Works the worksheet's rpm at 60 mph out again from its tyre and gear ratio, with
    // the rpm test that follows from it.
    void (*rpm_test)(Context&) = nullptr;
};

}  // namespace rs

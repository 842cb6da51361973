// A scripted worksheet over the fixture catalogue: keys and probes in the order the
// user meets the fields, each probe checking where input waits (the answer with the
// cursor, or the list or pop-up on show) and the help box's first line.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/keys.h"
#include "selection/worksheet_fixture.h"

namespace rs::testing {

// Where input waits, as the user sees it.
inline std::string where_input_waits(const Context& ctx) {
    const Screen& s = ctx.rt.screen;
    if (s.cursor_visible()) return "answer row " + std::to_string(s.cursor_row());
    struct Title {
        int row, col;
        const char* text;
    };
    static const Title titles[] = {
        {10, 33, "Would you like to try again?"}, {13, 46, "Your report options are:"},
        {13, 46, "Are your choices correct?"},    {17, 57, "Transmission Types"},
        {13, 53, "Engine Manufacturers"},         {13, 51, "Available Engine Models"},
        {11, 56, "Intended Usage"},               {14, 50, "Displacements"},
        {13, 54, "Tire Types"},                   {16, 35, "Vehicle Type"},
    };
    for (const Title& t : titles)
        if (cells(s, t.row, t.col, static_cast<int>(std::string(t.text).size())) == t.text) return t.text;
    const std::string list_title = cells(s, 10, 55, 23);
    for (const char* t : {"Lifter Types", "Carburetors", "Intakes", "Exhausts"})
        if (list_title.find(t) != std::string::npos) return t;
    if (row(s, 10).find("RevScout Recommends") != std::string::npos) return "RevScout Recommends";
    return "no visible field";
}

class WorksheetScript {
public:
    explicit WorksheetScript(TestProgram& p) : p_(p) {}

    // Input waits at `where` with help "Help n" (n = 0: the help line is not checked).
    WorksheetScript& at(const std::string& where, int help) {
        const std::string step = "step " + std::to_string(++steps_) + " (" + where + ")";
        p_.keys.probe([this, where, help, step] {
            EXPECT_EQ(where_input_waits(p_.ctx), where) << step;
            if (help) {
                EXPECT_EQ(help_line(p_.ctx), "Help " + std::to_string(help)) << step;
            }
        });
        return *this;
    }
    WorksheetScript& check(std::function<void()> fn) {
        p_.keys.probe(std::move(fn));
        return *this;
    }
    WorksheetScript& key(int k) {
        p_.keys.push(k);
        return *this;
    }
    WorksheetScript& type(const std::string& text) {
        p_.keys.type(text);
        p_.keys.push(key::Enter);
        return *this;
    }

    // The answers of the fixture's first case from the first key up to the lifter type
    // (chosen): the weight is asked next.
    WorksheetScript& answers_up_to_lifter() {
        at("no visible field", 1).key(key::Enter);
        at("answer row 9", 2).type("1969 Camaro");
        at("Engine Manufacturers", 3).key(key::Enter);
        at("Available Engine Models", 4).key(key::Enter);
        at("answer row 12", 5).type("350");
        at("Lifter Types", 7).key(key::Enter);
        return *this;
    }

    // The same answers on up to the exhaust (its list waits).
    WorksheetScript& answers_up_to_exhaust() {
        answers_up_to_lifter();
        at("answer row 14", 9).type("3450");
        at("Intended Usage", 6).key(key::Enter);
        at("answer row 16", 8).type("26.00");
        at("answer row 17", 10).type("3.08");
        at("Transmission Types", 11).key(key::Down).key(key::Enter);
        at("answer row 20", 16).type("1800");
        at("Carburetors", 12).key(key::Enter);
        at("Intakes", 13).key(key::Enter);
        at("answer row 23", 14).type("9.0");
        at("Exhausts", 15);
        return *this;
    }

private:
    TestProgram& p_;
    int steps_ = 0;
};

}  // namespace rs::testing

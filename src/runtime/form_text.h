// Small text rules shared by the form's rooms (form.cpp, form_draw.cpp, form_entry.cpp,
// form_input.cpp); not for use outside the form.
#pragma once

#include <string>

#include "runtime/form.h"

namespace rs::form_text {

// The text without its leading and trailing blanks.
inline std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// The text without its trailing blanks.
inline std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Fields that complete without waiting for a key.
inline bool no_wait(FieldKind k) { return k == FieldKind::Placeholder || k == FieldKind::Trigger; }

}  // namespace rs::form_text

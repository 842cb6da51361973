/*
 * Works out the search text for each key and compares it with a row, leaving a typed character
 * unsaved until the caller reports a hit through found().
 */
#include "runtime/type_to_find.h"

#include <cctype>

#include "runtime/keys.h"

namespace rs {

namespace {
constexpr std::int32_t kPause = 100;  // a second, in hundredths

unsigned char fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Codes from 128 up are compared exactly, so accented letters keep their case.
    return u < 128 ? static_cast<unsigned char>(std::toupper(u)) : u;
}
}  // namespace

std::optional<std::string> TypeToFind::wanted(int k, std::int32_t now) {
    // A pause, or a clock that went back (midnight), starts a new search.
    if (last_ < 0 || now < last_ || now - last_ >= kPause) text_.clear();
    last_ = now;
    if (k == key::Backspace) {
        if (text_.empty()) return std::nullopt;
        // Unlike a typed character, the shortening is stored at once, without waiting for found().
        text_.pop_back();
        if (text_.empty()) return std::nullopt;
        return text_;
    }
    if (!key::is_char(k)) return std::nullopt;
    return text_ + static_cast<char>(k);
}

bool TypeToFind::matches(std::string_view shown, std::string_view wanted) {
    const std::size_t start = shown.find_first_not_of(' ');
    // A blank row matches only an empty search.
    if (start == std::string_view::npos) return wanted.empty();
    shown.remove_prefix(start);
    if (shown.size() < wanted.size()) return false;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (fold(shown[i]) != fold(wanted[i])) return false;
    return true;
}

}  // namespace rs

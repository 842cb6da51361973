// Type-to-find in a list: letters typed move the bar to the first row whose shown text
// starts with them. This keeps the text typed so far; the list does the looking.
// Characters typed less than a second apart add to the text, a pause of a second
// starts it afresh; Backspace takes the last character off. Case does not matter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

class TypeToFind {
public:
    // The text to look for after key `k` (a character or Backspace) typed at `now`
    // (hundredths of a second since midnight, the run-time clock); nullopt when there
    // is nothing to look for (Backspace took the last character, or there was none).
    std::optional<std::string> wanted(int k, std::int32_t now);
    // The row for `text` was found: it is the text typed so far. (When nothing was
    // found the text stays as it was, without the key that found nothing.)
    void found(const std::string& text) { text_ = text; }
    const std::string& text() const { return text_; }

    // Whether a row's shown text (its leading blanks aside) starts with `wanted`,
    // capitals and small letters alike.
    static bool matches(std::string_view shown, std::string_view wanted);

private:
    std::string text_;
    std::int32_t last_ = -1;  // time of the last key, -1 before the first
};

}  // namespace rs

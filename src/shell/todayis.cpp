// TODAYIS: the date sentence of the main menu, "Today is Tuesday, December 22, 2026",
// centred within its own length and put into the 41 characters of TODAY_LINE.
#include <string>

#include "data/context.h"
#include "runtime/picture.h"
#include "shell/shell.h"

namespace rs {

namespace {
// Seven names of nine characters, Sunday first.
constexpr char kDayNames[] = "Sunday   Monday   Tuesday  WednesdayThursday Friday   Saturday ";

std::string clip(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Centres a text within its own length: the blanks at both ends are shared out.
std::string centre(const std::string& s) {
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return s;
    std::size_t last = s.find_last_not_of(' ');
    std::string core = s.substr(first, last - first + 1);
    std::size_t spare = s.size() - core.size();
    return std::string(spare / 2, ' ') + core + std::string(spare - spare / 2, ' ');
}
}  // namespace

void TODAYIS(Context& ctx) {
    const std::int32_t today = ctx.rt.today();
    std::string day_name(kDayNames + weekday(today) * 9, 9);
    Str<20> date_text(long_date(today));
    ctx.TODAY_LINE = centre("Today is " + clip(day_name) + ", " + date_text.str());
}

}  // namespace rs

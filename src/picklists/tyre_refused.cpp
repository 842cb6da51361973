// tyre_refused: why a typed tyre diameter was refused, for the line shown while the
// tyre list is open in its place. The limits themselves are refused too.
#include <string>

#include "data/context.h"
#include "picklists/picklists.h"
#include "runtime/picture.h"

namespace rs {

std::string tyre_refused(const Context& ctx, double diameter) {
    const Picture inches = Picture::number("zz9.99");
    auto figure = [&](double v) {
        std::string t = inches.format(v);
        return t.substr(t.find_first_not_of(' ') == std::string::npos ? 0 : t.find_first_not_of(' '));
    };
    return figure(diameter) + " is not between " + figure(ctx.CONFIG.CONFIG_TIRE_MIN.value()) + " and " +
           figure(ctx.CONFIG.CONFIG_TIRE_MAX.value()) + " inches: choose from the list";
}

}  // namespace rs

// DECIMAL variables: a number assigned (or stored by a field) is held to its places, halves away from zero, also
// where binary arithmetic puts an exact half a hair below it.
#include <gtest/gtest.h>

#include "runtime/types.h"
#include "runtime/var_ref.h"

namespace rs {
namespace {

TEST(Decimal, AssignedNumbersAreRoundedHalvesAwayFromZero) {
    // Each of these is a half of a cent that the binary arithmetic puts a hair below it
    // (1.005 x 100 = 100.49999999999999; 30.09 / 6.00 is 5.015, x 100 = 501.49999999999994).
    const double ratio = 30.09 / 6.00;
    const struct {
        double value;
        std::int64_t scaled;
    } cases[] = {
        {1.005, 101}, {-1.005, -101}, {ratio, 502}, {0.145, 15}, {24.374999999999996, 2438},
        {25.85, 2585}, {48.0854, 4809}, {4.3544, 435}, {0.004, 0}, {-0.005, -1},
    };
    for (const auto& c : cases) {
        Decimal<7, 2> d = c.value;
        EXPECT_EQ(d.scaled, c.scaled) << c.value;
        // The same through a field's reference to its variable, as an entry stores it.
        Decimal<7, 2> field;
        VarRef(field).set_number(c.value);
        EXPECT_EQ(field.scaled, c.scaled) << c.value << " through a field";
    }
}

}  // namespace
}  // namespace rs

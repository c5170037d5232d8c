// The stock state of an article from what is there and what accepted quotes reserve.
#include "catalog/stock.h"

#include <gtest/gtest.h>

namespace {

// Quantities are in thousandths: 10000 physical less 4000 reserved leaves 6000 to sell. A negative
// physical count decides the state before any shortage does, so -1000 with 2000 reserved is
// A_VERIFIER and reports nothing missing, while 3000 less 5000 is A_COMMANDER with 2000 missing.
TEST(Stock, StateFollowsWhatIsLeftToSell) {
  struct Case {
    std::int64_t physical, reserved;
    const char* state;
    std::int64_t sellable;
    std::int64_t missing;  // 0: absent
  } cases[] = {
      {10000, 0, "DISPONIBLE", 10000, 0},
      {10000, 4000, "DISPONIBLE", 6000, 0},
      {4000, 4000, "EPUISE", 0, 0},
      {0, 0, "EPUISE", 0, 0},
      {3000, 5000, "A_COMMANDER", -2000, 2000},
      {-1000, 0, "A_VERIFIER", -1000, 0},
      {-1000, 2000, "A_VERIFIER", -3000, 0},
  };
  for (const auto& c : cases) {
    auto stock = pelmar::stock_json(c.physical, c.reserved);
    EXPECT_EQ(stock["state"], c.state) << c.physical << " / " << c.reserved;
    EXPECT_EQ(stock["sellableMilli"], c.sellable) << c.physical << " / " << c.reserved;
    // A reported zero fails too: the key itself has to be absent.
    if (c.missing) EXPECT_EQ(stock["missingMilli"], c.missing) << c.physical << " / " << c.reserved;
    else EXPECT_FALSE(stock.contains("missingMilli")) << c.physical << " / " << c.reserved;
  }
}

}  // namespace

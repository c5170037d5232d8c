#include "assistant/budget_routes.h"

namespace pelmar {

namespace {
// The stand-in's assistant spends nothing yet: the budget reads as untouched.
constexpr int64_t kMonthlyCapCentimes = 50'000;
}  // namespace

void add_budget_routes(Api& api, Services& s) {
  api.add("GET", "/ai/budget", Access::Owner, [&s](Call&) {
    // The month of the service clock, in UTC (the assistant's spending is counted by UTC month).
    const auto month = format_instant(s.clock.now()).substr(0, 7);
    return Reply::json({{"state", "NORMAL"}, {"percentBp", 0}, {"usedCentimes", 0}, {"capCentimes", kMonthlyCapCentimes}, {"month", month}});
  });
}

}  // namespace pelmar

#include "assistant/budget_routes.h"

#include "common/time_zones.h"

namespace pelmar {

namespace {
// The stand-in's assistant spends nothing yet: the budget reads as untouched.
constexpr int64_t kMonthlyCapCentimes = 50'000;

std::string organization_zone(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db, "SELECT time_zone FROM organizations WHERE id = ?");
  q.bind(1, organization_id);
  return q.executeStep() ? q.getColumn(0).getString() : std::string();
}
}  // namespace

void add_budget_routes(Api& api, Services& s) {
  api.add("GET", "/ai/budget", Access::Owner, [&s](Call& call) {
    const auto zone = s.store.read([&](Db& db) { return organization_zone(db, call.organization_id()); });
    // The budget runs by calendar month of the organisation.
    const auto month = calendar_date_in(s.clock.now(), zone).substr(0, 7);
    return Reply::json({{"state", "NORMAL"}, {"percentBp", 0}, {"usedCentimes", 0}, {"capCentimes", kMonthlyCapCentimes}, {"month", month}});
  });
}

}  // namespace pelmar

/*
 * Serves the month's budget to the owner and, with the test hooks, lets a test overwrite the
 * amount spent. Both routes take the clock's instant first and derive the month from it inside the
 * store call, so the month and its total belong together.
 */
#include "assistant/budget_routes.h"

#include "assistant/budget.h"
#include "common/failure.h"

namespace pelmar {

void add_budget_routes(Api& api, Services& s) {
  api.add("GET", "/ai/budget", Access::Owner, [&s](Call& call) {
    // The budget runs by calendar month of the organisation.
    const auto now = s.clock.now();
    return Reply::json(s.store.read([&](Db& db) {
      const auto month = budget_month(db, call.organization_id(), now);
      return budget_json(spent_in(db, call.organization_id(), month), month);
    }));
  });
  if (!s.options.test_hooks) return;
  api.add("POST", "/_test/ai/budget", Access::Owner, [&s](Call& call) {
    auto body = call.json_body();
    // The checks run left to right: the value is read as a number only once it is known to be a
    // whole one.
    if (!body.contains("usedCentimes") || !body["usedCentimes"].is_number_integer() ||
        body["usedCentimes"].get<int64_t>() < 0 || body["usedCentimes"].get<int64_t>() > 1'000'000'000)
      throw invalid_field("usedCentimes", "nombre entier attendu");
    const auto used = body["usedCentimes"].get<int64_t>();
    const auto now = s.clock.now();
    s.store.write(
        [&](Db& db) { set_spent(db, call.organization_id(), budget_month(db, call.organization_id(), now), used); });
    return Reply::no_content();
  });
}

}  // namespace pelmar

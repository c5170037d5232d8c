#include "assistant/budget_routes.h"

#include <map>
#include <memory>
#include <mutex>

#include "common/failure.h"
#include "common/organization_dates.h"

namespace pelmar {

namespace {
constexpr int64_t kMonthlyCapCentimes = 50'000;
constexpr int64_t kAlertBp = 8'000;  // the home warns from 80 % of the month's budget

// What the assistant spent this month, by organisation. The stand-in's assistant
// spends nothing by itself; tests set the figure.
struct Spending {
  std::mutex mutex;
  std::map<std::string, int64_t> used;
};

nlohmann::json budget_of(int64_t used, const std::string& month) {
  // Rounded down, so that 80 % is shown only once it is reached.
  const int64_t percent_bp = used * 10'000 / kMonthlyCapCentimes;
  const char* state = used >= kMonthlyCapCentimes ? "DEPASSE" : percent_bp >= kAlertBp ? "ALERTE" : "NORMAL";
  return {{"state", state},
          {"percentBp", percent_bp},
          {"usedCentimes", used},
          {"capCentimes", kMonthlyCapCentimes},
          {"month", month}};
}
}  // namespace

void add_budget_routes(Api& api, Services& s) {
  auto spending = std::make_shared<Spending>();
  api.add("GET", "/ai/budget", Access::Owner, [&s, spending](Call& call) {
    // The budget runs by calendar month of the organisation.
    const auto now = s.clock.now();
    const auto month =
        s.store.read([&](Db& db) { return organization_date(db, call.organization_id(), now); }).substr(0, 7);
    std::lock_guard lock(spending->mutex);
    return Reply::json(budget_of(spending->used[call.organization_id()], month));
  });
  if (!s.options.test_hooks) return;
  api.add("POST", "/_test/ai/budget", Access::Owner, [spending](Call& call) {
    auto body = call.json_body();
    if (!body.contains("usedCentimes") || !body["usedCentimes"].is_number_integer() ||
        body["usedCentimes"].get<int64_t>() < 0 || body["usedCentimes"].get<int64_t>() > 1'000'000'000)
      throw invalid_field("usedCentimes", "nombre entier attendu");
    std::lock_guard lock(spending->mutex);
    spending->used[call.organization_id()] = body["usedCentimes"].get<int64_t>();
    return Reply::no_content();
  });
}

}  // namespace pelmar

#pragma once
// The assistant's monthly budget, per organisation and calendar month of its time zone, kept in
// the store: what the dictations spent, the cap, and when the next month opens.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "common/clock.h"
#include "store/store.h"

namespace pelmar {

inline constexpr std::int64_t kMonthlyCapCentimes = 50'000;

// `YYYY-MM` of the instant in the organisation's time zone.
std::string budget_month(Db& db, const std::string& organization_id, TimePoint now);
std::int64_t spent_in(Db& db, const std::string& organization_id, const std::string& month);
void spend(Db& db, const std::string& organization_id, const std::string& month, std::int64_t centimes);
void set_spent(Db& db, const std::string& organization_id, const std::string& month, std::int64_t centimes);
// Whole seconds until the 1st of the next month, at midnight in the organisation's time zone.
long seconds_to_next_month(Db& db, const std::string& organization_id, TimePoint now);
// `{state, percentBp, usedCentimes, capCentimes, month}`.
nlohmann::json budget_json(std::int64_t used, const std::string& month);

}  // namespace pelmar

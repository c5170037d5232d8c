#pragma once
// The dated reference rates and the rate preview: which rows apply to a company's
// tax answers on a given date.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "company/company_input.h"

namespace pelmar {

struct ReferenceRate {
  std::string tax, territory, activity_type, period, effective_from;
  std::optional<int> rate_bp;  // none while the rate is still missing
  std::string label, source_url, verified_on;
};

const std::vector<ReferenceRate>& reference_rates();
// Each row of the territory in force on `date`: the latest row of its tax, activity and
// period that took effect on or before that date.
std::vector<ReferenceRate> rates_in_force(const std::string& territory, const std::string& date);
// Overseas contribution period from the activity start: the first 24 months, the
// following 12, then from the fourth year.
std::string overseas_period(const std::string& activity_start, const std::string& date);
// `RatePreview` of the answers on `date`; `postal_code` is the company's, for `isCorsica`.
nlohmann::json preview_rates(const TaxAnswers& answers, const std::string& date, const std::string& postal_code);

}  // namespace pelmar

#pragma once
// The dated reference limits of the VAT franchise and of the micro-enterprise ceiling, beside the
// rate table: a row applies from its date until a later row of its kind, territory and activity.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pelmar {

struct ThresholdRow {
  std::string kind;                 // TVA_FRANCHISE_BASE, TVA_FRANCHISE_MAJORE, MICRO_PLAFOND
  std::string territory, activity;  // activity VENTE or SERVICES
  std::string effective_from;
  std::int64_t amount_cents = 0;
  std::string label, source_url, verified_on;
  nlohmann::json to_json() const;
};

const std::vector<ThresholdRow>& threshold_rows();
std::optional<ThresholdRow> threshold_in_force(const std::string& kind, const std::string& territory,
                                               const std::string& activity, const std::string& date);

}  // namespace pelmar

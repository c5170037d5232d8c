#pragma once
// The bodies of the company setup, read against their contracts: unknown fields,
// wrong types and broken rules are refused together with 400. Each reader returns
// the normalised record as it is stored and answered.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pelmar {

struct TaxAnswers {
  std::string territory;
  bool is_micro = false;
  std::optional<std::string> micro_activity, cfp_category, activity_start, declaration_period, second_micro_activity;
  std::optional<bool> vl_option;
  std::string charges_vat;
  nlohmann::json to_json() const;
};

// `CompanyIdentity`: the SIRET checked, texts trimmed, an empty complement as null.
nlohmann::json read_identity(const nlohmann::json& body);
// `WorkingHabits`: at most five offers, days without repeat, hours in order.
nlohmann::json read_working_habits(const nlohmann::json& body);
// `TaxAnswers`; `for_rates` asks the declaration rhythm of a micro-entrepreneur, as the
// preview and the confirmation do (stored answers may predate that question).
TaxAnswers read_tax_answers(const nlohmann::json& body, bool for_rates);
// At most 50 `RateRow`s, each with exactly its eight fields; issues are named `{index}.{field}`.
nlohmann::json read_rate_rows(const nlohmann::json& rows);

}  // namespace pelmar

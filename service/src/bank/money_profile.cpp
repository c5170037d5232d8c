/*
 * Gathers an organization's VAT position and micro-entrepreneur status from its confirmed VAT and
 * stored tax answers, using a descending set to sort the rates and drop duplicates.
 */
#include "bank/money_profile.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "catalog/vat_rates.h"

namespace pelmar {

MoneyProfile money_profile(Db& db, const std::string& organization_id) {
  MoneyProfile p;
  const auto vat = confirmed_vat(db, organization_id);
  p.charges_vat = vat.charges_vat;
  std::set<std::int64_t, std::greater<>> rates;
  for (const auto& o : vat.options)
    if (o.rate_bp > 0) rates.insert(o.rate_bp);
  p.vat_rates.assign(rates.begin(), rates.end());
  SQLite::Statement q(db, "SELECT tax_answers FROM company_profiles WHERE organization_id = ?");
  q.bind(1, organization_id);
  if (q.executeStep() && !q.getColumn(0).isNull()) {
    // Parsed without exceptions: malformed JSON gives a discarded value, which is not an object,
    // so `is_micro` stays false.
    const auto answers = nlohmann::json::parse(q.getColumn(0).getString(), nullptr, false);
    p.is_micro = answers.is_object() && answers.value("isMicro", false);
  }
  return p;
}

}  // namespace pelmar

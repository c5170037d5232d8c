/*
 * Builds MicroFacts from a company's stored tax answers, rates and creation time. find_micro_facts
 * does the reading and returns none when the answers are absent, unconfirmed, unreadable or not a
 * micro-enterprise's; micro_facts calls it and turns none into the PAS_MICRO conflict. Answers
 * missing from the JSON get defaults or stay empty, so older answers still load.
 */
#include "micro/micro_facts.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/failure.h"
#include "common/organization_dates.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Absent, null and non-string values all give none, so a caller's value_or default covers the
// three cases.
std::optional<std::string> text_or_none(const json& o, const char* key) {
  return o.contains(key) && o[key].is_string() ? std::optional(o[key].get<std::string>()) : std::nullopt;
}
}  // namespace

// With SERVICES_BIC as main and VENTE as second activity, this returns VENTE and services_activity
// returns SERVICES_BIC. When neither is VENTE, this returns the second and services_activity the
// main one. The second is dereferenced only after mixed() has shown that it is there.
std::string MicroFacts::goods_activity() const {
  if (!mixed()) return activity;
  return activity == "VENTE" ? activity : *second_activity;
}

std::string MicroFacts::services_activity() const {
  if (!mixed()) return activity;
  return activity == "VENTE" ? *second_activity : activity;
}

std::optional<MicroFacts> find_micro_facts(Db& db, const std::string& organization_id, TimePoint now) {
  SQLite::Statement q(db,
                      "SELECT p.tax_answers, p.tax_rates, o.created_at FROM organizations o "
                      "JOIN company_profiles p ON p.organization_id = o.id "
                      "WHERE o.id = ? AND p.taxes_confirmed_at IS NOT NULL");
  q.bind(1, organization_id);
  if (!q.executeStep() || q.getColumn(0).isNull()) return std::nullopt;
  // With exceptions turned off, bad JSON gives a discarded value, which fails is_object below and
  // ends as none.
  const auto answers = json::parse(q.getColumn(0).getString(), nullptr, false);
  const auto rates = q.getColumn(1).isNull() ? json() : json::parse(q.getColumn(1).getString(), nullptr, false);
  if (!answers.is_object() || !answers.value("isMicro", false)) return std::nullopt;
  MicroFacts f;
  f.territory = answers.value("territory", "FR_METRO");
  f.activity = text_or_none(answers, "microActivity").value_or("SERVICES_BIC");
  f.second_activity = text_or_none(answers, "secondMicroActivity");
  f.cfp_category = text_or_none(answers, "cfpCategory").value_or("ARTISAN");
  f.vl_option = answers.contains("vlOption") && answers["vlOption"].is_boolean() && answers["vlOption"].get<bool>();
  f.activity_start = text_or_none(answers, "activityStart");
  f.declaration_period = text_or_none(answers, "declarationPeriod");
  f.charges_vat = answers.value("chargesVat", "") == "YES";
  // Rates are read only for a company that charges VAT; otherwise the list stays empty.
  if (f.charges_vat && rates.is_array())
    for (const auto& r : rates)
      if (r.value("tax", "") == "TVA" && r.contains("rateBp") && r["rateBp"].is_number_integer()) {
        const auto bp = r["rateBp"].get<std::int64_t>();
        // A rate listed twice is kept once.
        if (std::find(f.vat_rates.begin(), f.vat_rates.end(), bp) == f.vat_rates.end()) f.vat_rates.push_back(bp);
      }
  // Sorting through reverse iterators puts the highest rate first: 550, 2000, 1000 becomes 2000,
  // 1000, 550.
  std::sort(f.vat_rates.rbegin(), f.vat_rates.rend());
  f.today = organization_date(db, organization_id, now);
  f.created_on = organization_date(db, organization_id, from_millis(q.getColumn(2).getInt64()));
  return f;
}

MicroFacts micro_facts(Db& db, const std::string& organization_id, TimePoint now) {
  auto facts = find_micro_facts(db, organization_id, now);
  if (!facts) throw conflict("PAS_MICRO");
  return *facts;
}

}  // namespace pelmar

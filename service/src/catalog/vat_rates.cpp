/*
 * Works out which VAT categories and rates an organisation may use. Two sources feed it: the
 * reference table, filtered by territory and date, and the rows stored in the company profile when
 * the taxes were confirmed. confirmed_vat reads the profile, and vat_options and the rate lookups
 * build on its result. Lists meant for choosing a category go through offer_normal, so they hold
 * NORMAL whatever the source.
 */
#include "catalog/vat_rates.h"

#include <array>
#include <nlohmann/json.hpp>

#include "common/organization_dates.h"
#include "company/tax_rates.h"

namespace pelmar {

namespace {
using nlohmann::json;

// An item's vatCategory and the activity type of a reference row are both matched against these
// words, exactly and with case.
constexpr std::array<std::string_view, 6> kCategories = {"NORMAL",      "INTERMEDIAIRE", "REDUIT",
                                                         "PARTICULIER", "DOM_1_75",      "DOM_1_05"};

// The VAT rows of the reference table in force in the territory.
std::vector<VatOption> reference_options(const std::string& territory, const std::string& date) {
  std::vector<VatOption> options;
  // Rows of other taxes, rows without a rate and rows of an unknown category are skipped; the rate
  // test also guards the dereference below.
  for (const auto& r : rates_in_force(territory, date))
    if (r.tax == "TVA" && r.rate_bp && is_vat_category(r.activity_type))
      options.push_back({r.activity_type, *r.rate_bp, r.label});
  return options;
}

// An existing NORMAL row is kept with its own rate. Otherwise one is put first with a rate of 0,
// so an empty list becomes a list of one.
void offer_normal(std::vector<VatOption>& options) {
  for (const auto& o : options)
    if (o.category == "NORMAL") return;
  options.insert(options.begin(), {"NORMAL", 0, "TVA non applicable"});
}
}  // namespace

bool is_vat_category(std::string_view word) {
  for (auto c : kCategories)
    if (c == word) return true;
  return false;
}

std::optional<VatOption> VatOptions::find(std::string_view category) const {
  for (const auto& o : options)
    if (o.category == category) return o;
  return std::nullopt;
}

std::vector<VatOption> vat_options(std::string_view territory, const std::string& date) {
  auto options = reference_options(std::string(territory), date);
  offer_normal(options);
  return options;
}

ConfirmedVat confirmed_vat(SQLite::Database& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT p.tax_answers, p.tax_rates FROM company_profiles p "
                      "WHERE p.organization_id = ? AND p.taxes_confirmed_at IS NOT NULL");
  q.bind(1, organization_id);
  ConfirmedVat vat;
  // A missing profile, a null column or text that does not parse leaves the defaults: unconfirmed,
  // FR_METRO, no options. The false passed to parse makes bad JSON a discarded value instead of an
  // exception, and the type tests below catch it.
  if (q.executeStep() && !q.getColumn(0).isNull() && !q.getColumn(1).isNull()) {
    const auto answers = json::parse(q.getColumn(0).getString(), nullptr, false);
    const auto rates = json::parse(q.getColumn(1).getString(), nullptr, false);
    if (answers.is_object() && rates.is_array()) {
      vat.confirmed = true;
      vat.territory = answers.value("territory", "FR_METRO");
      vat.charges_vat = answers.value("chargesVat", "") == "YES";
      // Without VAT the options stay empty even though confirmed is true.
      if (vat.charges_vat) {
        for (const auto& r : rates)
          if (r.value("tax", "") == "TVA" && r.contains("rateBp") && r["rateBp"].is_number_integer())
            vat.options.push_back({r.value("activityType", ""), r["rateBp"].get<std::int64_t>(), r.value("label", "")});
        offer_normal(vat.options);
      }
    }
  }
  return vat;
}

std::optional<std::int64_t> ConfirmedVat::rate_of(std::string_view category) const {
  if (!confirmed || !charges_vat) return std::nullopt;
  for (const auto& o : options)
    if (o.category == category) return o.rate_bp;
  return std::nullopt;
}

std::optional<std::int64_t> ConfirmedVat::rate_on(std::string_view category, const std::string& date) const {
  const auto confirmed_rate = rate_of(category);
  if (!confirmed_rate) return std::nullopt;
  // The raw reference rows are used here, not vat_options: its added NORMAL at 0 would hide the
  // confirmed rate in a territory with no NORMAL row. If the confirmed rate is 2000 and that day's
  // row says 1960, the result is 1960.
  for (const auto& o : reference_options(territory, date))
    if (o.category == category) return o.rate_bp;
  return confirmed_rate;
}

VatOptions vat_options(SQLite::Database& db, const std::string& organization_id, TimePoint now) {
  const auto confirmed = confirmed_vat(db, organization_id);
  VatOptions vat;
  vat.confirmed = confirmed.confirmed;
  vat.charges_vat = confirmed.charges_vat;
  if (confirmed.confirmed && confirmed.charges_vat) {
    vat.options = confirmed.options;
  } else {
    // Categories are still to choose on items without VAT or before the rates are confirmed: the
    // territory's reference rows on the organisation's today (the metropolitan ones until then).
    vat.options = vat_options(confirmed.territory, organization_date(db, organization_id, now));
  }
  return vat;
}

}  // namespace pelmar

#include "catalog/vat_rates.h"

#include <array>
#include <nlohmann/json.hpp>

#include "common/time_zones.h"
#include "company/tax_rates.h"

namespace pelmar {

namespace {
using nlohmann::json;

constexpr std::array<std::string_view, 6> kCategories = {"NORMAL", "INTERMEDIAIRE", "REDUIT",
                                                         "PARTICULIER", "DOM_1_75", "DOM_1_05"};

// The VAT rows of the reference table in force in the territory.
std::vector<VatOption> reference_options(const std::string& territory, const std::string& date) {
  std::vector<VatOption> options;
  for (const auto& r : rates_in_force(territory, date))
    if (r.tax == "TVA" && r.rate_bp && is_vat_category(r.activity_type))
      options.push_back({r.activity_type, *r.rate_bp, r.label});
  return options;
}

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

std::optional<VatOption> vat_option(std::string_view territory, std::string_view category, const std::string& date) {
  for (auto& o : vat_options(territory, date))
    if (o.category == category) return o;
  return std::nullopt;
}

std::vector<VatOption> vat_options(std::string_view territory) {
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  return vat_options(territory, calendar_date_in(now, kDefaultTimeZone));
}

std::optional<VatOption> vat_option(std::string_view territory, std::string_view category) {
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  return vat_option(territory, category, calendar_date_in(now, kDefaultTimeZone));
}

VatOptions vat_options(SQLite::Database& db, const std::string& organization_id, TimePoint now) {
  SQLite::Statement q(db,
                      "SELECT o.time_zone, p.tax_answers, p.tax_rates, p.taxes_confirmed_at FROM organizations o "
                      "LEFT JOIN company_profiles p ON p.organization_id = o.id WHERE o.id = ?");
  q.bind(1, organization_id);
  VatOptions vat;
  std::string zone;
  if (q.executeStep()) {
    zone = q.getColumn(0).getString();
    if (!q.getColumn(3).isNull() && !q.getColumn(1).isNull() && !q.getColumn(2).isNull()) {
      const auto answers = json::parse(q.getColumn(1).getString(), nullptr, false);
      const auto rates = json::parse(q.getColumn(2).getString(), nullptr, false);
      if (answers.is_object() && rates.is_array()) {
        vat.confirmed = true;
        vat.charges_vat = answers.value("chargesVat", "") == "YES";
        if (vat.charges_vat) {
          for (const auto& r : rates)
            if (r.value("tax", "") == "TVA" && r.contains("rateBp") && r["rateBp"].is_number_integer())
              vat.options.push_back({r.value("activityType", ""), r["rateBp"].get<std::int64_t>(), r.value("label", "")});
        } else {
          vat.options = reference_options(answers.value("territory", "FR_METRO"), calendar_date_in(now, zone));
        }
      }
    }
  }
  // Until the owner confirms the tax answers, the metropolitan rates stand in and VAT is assumed.
  if (!vat.confirmed) vat.options = reference_options("FR_METRO", calendar_date_in(now, zone));
  offer_normal(vat.options);
  return vat;
}

}  // namespace pelmar

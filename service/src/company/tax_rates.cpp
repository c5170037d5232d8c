/*
 * Keeps a table of contribution, training, income tax and VAT rates, and picks from it the rows
 * that a company's tax answers need on a given date. The table is built on first use and then
 * shared; rates_in_force narrows it to one territory and date, and preview_rates looks up in that
 * list each row it needs. One row not found turns the whole preview into CANNOT_CONFIRM. Rates are
 * in basis points, so 1230 is 12.30 %. Dates are compared as text, which is right only for the
 * YYYY-MM-DD form.
 */
#include "company/tax_rates.h"

#include <map>
#include <tuple>

#include "company/company_rules.h"

namespace pelmar {

namespace {
using nlohmann::json;

// One official page per group of rows.
constexpr const char* kUrssafMetro =
    "https://www.urssaf.fr/accueil/independant/micro-entrepreneur/taux-cotisations.html";
constexpr const char* kUrssafReunion =
    "https://bpifrance-creation.fr/encyclopedie/micro-entreprise-regime-micro-social";
constexpr const char* kTraining = "https://www.economie.gouv.fr/entreprises/micro-entreprise-cotisations-sociales";
constexpr const char* kIncomeTax = "https://entreprendre.service-public.fr/vosdroits/F23267";
constexpr const char* kVatMetro = "https://www.economie.gouv.fr/cedef/taux-tva-france-et-union-europeenne";
constexpr const char* kVatOverseas =
    "https://www.impots.gouv.fr/professionnel/questions/quels-sont-les-taux-de-tva-dans-les-dom";
// Each row of the table starts on this day, so an earlier date finds no rate at all.
constexpr const char* kFrom = "2026-01-01";
constexpr const char* kVerified = "2026-12-13";

// A code that is not one of the three tested gets the Cipav wording, so a new activity needs its
// own line here.
const char* activity_words(const std::string& a) {
  if (a == "VENTE") return "vente de marchandises";
  if (a == "SERVICES_BIC") return "services artisanaux ou commerciaux";
  if (a == "LIBERAL_BNC") return "professions libérales";
  return "professions libérales (Cipav)";
}

const char* period_label(const std::string& p) {
  if (p == "DOM_P1") return "1re période";
  if (p == "DOM_P2") return "2e période";
  return "à partir de la 4e année";
}

// Sixteen URSSAF rows, fourteen training and income tax rows, and nine VAT rows. The order
// matters: rates_in_force keeps it, and so does the VAT list of the preview.
std::vector<ReferenceRate> build_table() {
  std::vector<ReferenceRate> t;
  auto add = [&](const char* tax, const char* territory, const std::string& activity, const char* period, int bp,
                 std::string label, const char* url) {
    // Filled by position: the values must follow the order in which ReferenceRate declares its
    // fields, or text would land in the wrong field without an error.
    t.push_back({tax, territory, activity, period, kFrom, bp, std::move(label), url, kVerified});
  };
  // The columns are the FR_METRO rate, then the REUNION rates for DOM_P1, DOM_P2 and DOM_P3. VENTE
  // gives 12.30 %, then 2.10 %, 6.20 % and 8.20 %.
  const std::vector<std::tuple<std::string, int, int, int, int>> urssaf = {{"VENTE", 1230, 210, 620, 820},
                                                                           {"SERVICES_BIC", 2120, 360, 1060, 1420},
                                                                           {"LIBERAL_BNC", 2560, 430, 1280, 1710},
                                                                           {"LIBERAL_CIPAV", 2320, 780, 1160, 1550}};
  for (const auto& [activity, metro, p1, p2, p3] : urssaf) {
    const std::string label = std::string("Cotisations sociales — ") + activity_words(activity);
    add("URSSAF_MICRO", "FR_METRO", activity, "ALL", metro, label, kUrssafMetro);
    add("URSSAF_MICRO", "REUNION", activity, "DOM_P1", p1, label + ", " + period_label("DOM_P1"), kUrssafReunion);
    add("URSSAF_MICRO", "REUNION", activity, "DOM_P2", p2, label + ", " + period_label("DOM_P2"), kUrssafReunion);
    add("URSSAF_MICRO", "REUNION", activity, "DOM_P3", p3, label + ", " + period_label("DOM_P3"), kUrssafReunion);
  }
  // These rates are the same in both territories but are stored once for each, because the lookup
  // matches the territory exactly.
  for (const char* territory : {"FR_METRO", "REUNION"}) {
    add("CFP_MICRO", territory, "ARTISAN", "ALL", 30, "Formation professionnelle — artisan", kTraining);
    add("CFP_MICRO", territory, "COMMERCANT", "ALL", 10, "Formation professionnelle — commerçant", kTraining);
    add("CFP_MICRO", territory, "LIBERAL", "ALL", 20, "Formation professionnelle — profession libérale", kTraining);
    for (const auto& [activity, bp] : std::vector<std::pair<std::string, int>>{{"VENTE", 100},
                                                                               {"SERVICES_BIC", 170},
                                                                               {"LIBERAL_BNC", 220},
                                                                               {"LIBERAL_CIPAV", 220}})
      add("VL_MICRO", territory, activity, "ALL", bp,
          std::string("Impôt payé avec les cotisations — ") + activity_words(activity), kIncomeTax);
  }
  // General tax code, articles 278 to 281 nonies (metropolitan France) and 296 (overseas departments).
  add("TVA", "FR_METRO", "NORMAL", "ALL", 2000, "TVA — taux normal", kVatMetro);
  add("TVA", "FR_METRO", "INTERMEDIAIRE", "ALL", 1000, "TVA — taux intermédiaire", kVatMetro);
  add("TVA", "FR_METRO", "REDUIT", "ALL", 550, "TVA — taux réduit", kVatMetro);
  add("TVA", "FR_METRO", "PARTICULIER", "ALL", 210, "TVA — taux particulier", kVatMetro);
  // Category names are shared between territories with different rates: NORMAL is 2000 in FR_METRO
  // and 850 here.
  add("TVA", "REUNION", "NORMAL", "ALL", 850, "TVA — taux normal outre-mer", kVatOverseas);
  add("TVA", "REUNION", "REDUIT", "ALL", 210, "TVA — taux réduit outre-mer", kVatOverseas);
  add("TVA", "REUNION", "PARTICULIER", "ALL", 90, "TVA — taux particulier outre-mer", kVatOverseas);
  add("TVA", "REUNION", "DOM_1_75", "ALL", 175, "TVA — taux de 1,75 % outre-mer", kVatOverseas);
  add("TVA", "REUNION", "DOM_1_05", "ALL", 105, "TVA — taux de 1,05 % outre-mer", kVatOverseas);
  return t;
}

// The row must have a rate, since it is read without a test; rates_in_force leaves out the rows
// that have none.
json row_json(const ReferenceRate& r) {
  return {{"tax", r.tax},         {"activityType", r.activity_type},   {"period", r.period},
          {"rateBp", *r.rate_bp}, {"effectiveFrom", r.effective_from}, {"verifiedOn", r.verified_on},
          {"label", r.label},     {"sourceUrl", r.source_url}};
}

// Counts whole months: a month is complete once the day of the start is reached. From 2024-01-15
// to 2026-01-14 the difference is 24, less one because 14 < 15, so 23. Text without digits at
// these positions makes stoi throw.
int months_between(const std::string& from, const std::string& to) {
  const int fy = std::stoi(from.substr(0, 4)), fm = std::stoi(from.substr(5, 2)), fd = std::stoi(from.substr(8, 2));
  const int ty = std::stoi(to.substr(0, 4)), tm = std::stoi(to.substr(5, 2)), td = std::stoi(to.substr(8, 2));
  int months = (ty - fy) * 12 + (tm - fm);
  if (td < fd) --months;
  return months;
}

json cannot_confirm(const char* reason, bool corsica) {
  return {{"status", "CANNOT_CONFIRM"}, {"reason", reason}, {"isCorsica", corsica}};
}
}  // namespace

// Built once and kept until the program ends, so that rates_in_force can hold pointers to its
// rows.
const std::vector<ReferenceRate>& reference_rates() {
  static const std::vector<ReferenceRate> table = build_table();
  return table;
}

// The map holds the latest row of each key, while the separate list of keys keeps the table's
// order, which the map would lose by sorting.
std::vector<ReferenceRate> rates_in_force(const std::string& territory, const std::string& date) {
  std::map<std::tuple<std::string, std::string, std::string>, const ReferenceRate*> latest;
  std::vector<std::tuple<std::string, std::string, std::string>> order;
  for (const auto& r : reference_rates()) {
    if (r.territory != territory || r.effective_from > date) continue;
    auto key = std::make_tuple(r.tax, r.activity_type, r.period);
    auto [it, inserted] = latest.emplace(key, &r);
    // On equal dates the row met first stays.
    if (inserted) order.push_back(key);
    else if (r.effective_from > it->second->effective_from) it->second = &r;
  }
  std::vector<ReferenceRate> out;
  // The rate is tested only after the latest row is chosen: a newer row without a rate hides the
  // older one, and its key drops out instead of falling back to an outdated rate.
  for (const auto& key : order)
    if (latest[key]->rate_bp) out.push_back(*latest[key]);
  return out;
}

// An activity that starts after the date counts as zero months, hence DOM_P1. With a start on
// 2024-01-15, DOM_P1 lasts until 2026-01-14, DOM_P2 begins on 2026-01-15 and DOM_P3 on 2027-01-15.
std::string overseas_period(const std::string& activity_start, const std::string& date) {
  const int months = activity_start > date ? 0 : months_between(activity_start, date);
  if (months < 24) return "DOM_P1";
  if (months < 36) return "DOM_P2";
  return "DOM_P3";
}

// The refusals come first, and the first that applies gives the reason. A company that is neither
// micro nor charging VAT needs no row and gets OK with an empty list.
json preview_rates(const TaxAnswers& a, const std::string& date, const std::string& postal_code) {
  const bool corsica = is_corsican_postal_code(postal_code);
  if (a.charges_vat == "UNKNOWN") return cannot_confirm("VAT_UNKNOWN", corsica);
  if (a.territory != "FR_METRO" && a.territory != "REUNION") return cannot_confirm("NO_RATES_FOR_TERRITORY", corsica);
  // Must stay ahead of the lookups, which read activity_start without a test for a
  // micro-enterprise in REUNION.
  if (a.is_micro && a.territory == "REUNION" && !a.activity_start)
    return cannot_confirm("ACTIVITY_START_REQUIRED", corsica);

  const auto in_force = rates_in_force(a.territory, date);
  json rates = json::array();
  bool missing = false;
  // Adds the first matching row, or only notes that one is missing, so that the refusal is decided
  // in one place at the end.
  auto take = [&](const std::string& tax, const std::string& activity, const std::string& period) {
    for (const auto& r : in_force)
      if (r.tax == tax && r.activity_type == activity && r.period == period) {
        rates.push_back(row_json(r));
        return;
      }
    missing = true;
  };
  // A micro-enterprise's answers must already hold micro_activity, cfp_category and vl_option,
  // which are read here without a test. Only the second activity may be absent.
  if (a.is_micro) {
    const auto urssaf_period = a.territory == "REUNION" ? overseas_period(*a.activity_start, date) : std::string("ALL");
    take("URSSAF_MICRO", *a.micro_activity, urssaf_period);
    if (a.second_micro_activity) take("URSSAF_MICRO", *a.second_micro_activity, urssaf_period);
    take("CFP_MICRO", *a.cfp_category, "ALL");
    if (*a.vl_option) {
      take("VL_MICRO", *a.micro_activity, "ALL");
      if (a.second_micro_activity) take("VL_MICRO", *a.second_micro_activity, "ALL");
    }
  }
  // VAT does not depend on the activity, so the territory's whole set is listed: four rows for
  // FR_METRO, five for REUNION.
  if (a.charges_vat == "YES") {
    bool any = false;
    for (const auto& r : in_force)
      if (r.tax == "TVA") {
        rates.push_back(row_json(r));
        any = true;
      }
    // Without this, a company that charges VAT would get OK with no VAT rate on a date before the
    // first rows.
    missing = missing || !any;
  }
  if (missing) return cannot_confirm("NO_RATES_FOR_TERRITORY", corsica);
  return {{"status", "OK"}, {"rates", rates}, {"isCorsica", corsica}};
}

}  // namespace pelmar

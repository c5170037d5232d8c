/*
 * Compares the base received in a year with the limits in force and reports one gauge per scope.
 * thresholds_report sums the year and the recent pace, builds the scopes, looks up the limits of
 * each and hands both to gauge, which works out ratio, level and estimated day. It then reuses the
 * same scopes with the previous year's sums to list the limits passed then. Dates are YYYY-MM-DD
 * texts, so comparing them as text orders them by day.
 */
#include "micro/thresholds.h"

#include <optional>
#include <vector>

#include "common/organization_dates.h"
#include "company/threshold_rows.h"

namespace pelmar {

namespace {
using nlohmann::json;

// The pace is that of the last 91 days (three months), today included.
constexpr int kPaceDays = 91;

struct Sums {
  std::int64_t global = 0, services = 0;
};

// The base received from `from` to `to`, whole and for services.
Sums sums_between(Db& db, const std::string& organization_id, const std::string& from, const std::string& to) {
  // SUM over no rows is NULL, so COALESCE turns an empty period into zero. BETWEEN includes both
  // end days.
  SQLite::Statement q(db,
                      "SELECT COALESCE(SUM(base_cents), 0), COALESCE(SUM(services_cents), 0) FROM ledger_entries "
                      "WHERE organization_id = ? AND received_on BETWEEN ? AND ?");
  q.bind(1, organization_id);
  q.bind(2, from);
  q.bind(3, to);
  q.executeStep();
  return {q.getColumn(0).getInt64(), q.getColumn(1).getInt64()};
}

// Division rounded down for negative values as well, where plain division rounds towards zero: -7
// by 2 gives -4, not -3. It matters when the sum received is below zero.
std::int64_t floor_div(std::int64_t n, std::int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0))); }

struct Scope {
  std::string family, scope, activity;
  std::int64_t cumul = 0, pace = 0;  // pace: the base received over the last 91 days
};

struct Limits {
  std::optional<ThresholdRow> base, majore;
};

// Every key is set from the start, with null for what is not known, so each early return still
// gives a complete gauge. Its level is then OK, and `unavailable` tells why there is no ratio.
json gauge(const Scope& s, const Limits& limits, bool not_applicable, const std::string& today,
           const std::string& year_end, bool running_year) {
  json g = {{"family", s.family},          {"scope", s.scope},   {"cumulCents", s.cumul},  {"baseLimitCents", nullptr},
            {"majoreLimitCents", nullptr}, {"ratioBp", nullptr}, {"estimatedOn", nullptr}, {"level", "OK"},
            {"unavailable", nullptr}};
  if (not_applicable) {
    g["unavailable"] = "NON_APPLICABLE";
    return g;
  }
  if (!limits.base) {
    g["unavailable"] = "SEUIL_INCONNU";
    return g;
  }
  const auto base = limits.base->amount_cents;
  g["baseLimitCents"] = base;
  if (limits.majore) g["majoreLimitCents"] = limits.majore->amount_cents;
  // The ratio is in basis points, rounded down: 3,375,000 cents against a base of 3,750,000 gives
  // 9000, the first value marked PROCHE.
  const auto ratio = floor_div(s.cumul * 10'000, base);
  g["ratioBp"] = ratio;
  // The comparison is strict: cash equal to a limit has not passed it. The higher limit is tested
  // first, since cash over it is normally over the base too.
  const bool past_majore = limits.majore && s.cumul > limits.majore->amount_cents;
  if (past_majore) g["level"] = "DEPASSE_MAJORE";
  else if (s.cumul > base) g["level"] = "DEPASSE_BASE";
  else if (ratio >= 9'000) g["level"] = "PROCHE";
  // Passed first when the cash goes over the limit: remaining × 91 / pace days from today.
  if (running_year && s.cumul <= base && s.pace > 0) {
    // The extra day takes the cash past the limit instead of just up to it: with 9,100 cents left
    // and 9,100 received in 91 days, the division gives 91 and the estimate is 92 days ahead.
    const auto days = (base - s.cumul) * kPaceDays / s.pace + 1;
    // A very small pace can give a huge count of days. More than 366 days from today always falls
    // after the running year, so nothing is lost by stopping here.
    if (days <= 366) {
      const auto on = add_days(today, days);
      if (on <= year_end) g["estimatedOn"] = on;
    }
  }
  return g;
}
}  // namespace

json thresholds_report(Db& db, const std::string& organization_id, const MicroFacts& facts, int year) {
  const auto y = std::to_string(year);
  const auto year_start = y + "-01-01", year_end = y + "-12-31";
  const bool running_year = facts.today.substr(0, 4) == y;
  const auto sums = sums_between(db, organization_id, year_start, year_end);
  Sums pace;
  // Going back 90 days makes 91 with today counted, and early in the year the window reaches into
  // the previous one. For another year the pace stays zero.
  if (running_year) pace = sums_between(db, organization_id, add_days(facts.today, 1 - kPaceDays), facts.today);
  const auto goods_or_services = facts.sells_goods() ? "VENTE" : "SERVICES";
  std::vector<Scope> scopes = {{"TVA", "GLOBAL", goods_or_services, sums.global, pace.global}};
  // A mixed business is held to two limits, one on all its cash and one on its services alone.
  // With a single activity the global scope is enough.
  if (facts.mixed()) scopes.push_back({"TVA", "SERVICES", "SERVICES", sums.services, pace.services});
  scopes.push_back({"MICRO", "GLOBAL", goods_or_services, sums.global, pace.global});
  if (facts.mixed()) scopes.push_back({"MICRO", "SERVICES", "SERVICES", sums.services, pace.services});

  // The limits of the year: those in force at its end, or today while it runs.
  const auto limits_on = [&](const Scope& s, const std::string& date) {
    // Only the TVA family has a higher limit; for MICRO `majore` stays empty, so its gauge cannot
    // reach DEPASSE_MAJORE.
    Limits l;
    if (s.family == "TVA") {
      l.base = threshold_in_force("TVA_FRANCHISE_BASE", facts.territory, s.activity, date);
      l.majore = threshold_in_force("TVA_FRANCHISE_MAJORE", facts.territory, s.activity, date);
    } else {
      l.base = threshold_in_force("MICRO_PLAFOND", facts.territory, s.activity, date);
    }
    return l;
  };
  // Guyane and Mayotte stand outside VAT.
  const bool no_vat_here = facts.territory == "GUYANE" || facts.territory == "MAYOTTE";
  // A past year uses its last day and a future one its first: with today at 2025-03-10, 2024 gives
  // 2024-12-31 and 2026 gives 2026-01-01.
  const auto on = running_year ? facts.today : (year_end < facts.today ? year_end : year_start);
  json gauges = json::array(), rows = json::array();
  for (const auto& s : scopes) {
    const auto l = limits_on(s, on);
    // A company that charges VAT, or sits where there is none, keeps its TVA gauges, marked
    // NON_APPLICABLE, but their limits are left out of `thresholds`.
    const bool not_applicable = s.family == "TVA" && (facts.charges_vat || no_vat_here);
    gauges.push_back(gauge(s, l, not_applicable, facts.today, year_end, running_year));
    if (!not_applicable)
      for (const auto& r : {l.base, l.majore})
        if (r) rows.push_back(r->to_json());
  }

  // The limits passed during the previous year, whatever the company does now.
  json last_year = json::array();
  const auto prev = std::to_string(year - 1);
  const auto prev_sums = sums_between(db, organization_id, prev + "-01-01", prev + "-12-31");
  // Taken by copy, because cumul is replaced by the previous year's sum. The pace left in the copy
  // has no effect, as gauge is told the year is not running.
  for (auto s : scopes) {
    if (s.family == "TVA" && no_vat_here) continue;
    s.cumul = s.scope == "GLOBAL" ? prev_sums.global : prev_sums.services;
    // Charging VAT now does not hide a limit passed last year, so not_applicable is false. An
    // unknown limit gives level OK and is not listed.
    const auto g = gauge(s, limits_on(s, prev + "-12-31"), false, facts.today, prev + "-12-31", false);
    const auto level = g["level"].get<std::string>();
    if (level == "DEPASSE_BASE" || level == "DEPASSE_MAJORE")
      last_year.push_back({{"family", s.family}, {"scope", s.scope}, {"level", level}});
  }
  return {{"year", year},
          {"chargesVat", facts.charges_vat},
          {"gauges", gauges},
          {"thresholds", rows},
          {"lastYearExceeded", last_year}};
}

}  // namespace pelmar

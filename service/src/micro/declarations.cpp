/*
 * Computes what a micro-enterprise has to declare for a month or a quarter, and keeps a copy of
 * what the owner declared. declaration_figures reads the period's entries from the book, walks the
 * period day by day to pair receipts with that day's rates, then rounds the accumulated bases into
 * amounts. declaration_view recomputes those figures on each call and compares them with the
 * stored copy, which declare_period writes once the period is over. Dates are year-first text with
 * padded months and days, so comparing them as strings compares them in time.
 */
#include "micro/declarations.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "common/failure.h"
#include "common/ids.h"
#include "common/organization_dates.h"
#include "common/rounding.h"
#include "company/tax_rates.h"
#include "micro/ledger_entries.h"

namespace pelmar {

namespace {
using nlohmann::json;
using Wide = __int128;

// Without a rhythm no period can be computed, so the request ends here as a conflict. The
// reference points into `facts`, which must outlive it.
const std::string& rhythm_of(const MicroFacts& facts) {
  if (!facts.declaration_period) throw conflict("REGLAGES_INCOMPLETS");
  return *facts.declaration_period;
}

json period_json(const DeclarationPeriod& p) { return {{"start", p.start}, {"end", p.end}, {"dueOn", p.due_on}}; }

// The day before a period's start lies in the preceding one, across a year's end too: 2024-01-01
// gives 2023-12-31, hence the quarter starting 2023-10-01.
DeclarationPeriod previous_of(const DeclarationPeriod& p, const std::string& rhythm) {
  return period_of(add_days(p.start, -1), rhythm);
}

// The first declaration of an activity waits until 90 days after its start; the receipts of the
// periods before count in the first period that can be declared.
bool first_delay(const MicroFacts& facts, const DeclarationPeriod& p) {
  // An activity started on 2024-02-10 reaches 90 days on 2024-05-10: the first quarter, due
  // 2024-04-30, is delayed; the second, due 2024-07-31, is not. Without an activity start nothing
  // is delayed.
  return facts.activity_start && p.due_on < add_days(*facts.activity_start, 90);
}

bool overseas_periods(const std::string& territory) {
  return territory == "REUNION" || territory == "GUADELOUPE" || territory == "MARTINIQUE" || territory == "GUYANE";
}

// The activities of the company, each with the day's base it takes.
struct Activity {
  std::string code;
  // A pointer to member lets the same loops read either share of an entry through share_of_entry.
  std::int64_t LedgerEntry::*part;  // goods or services share; null for the whole base
};

// A single activity takes the whole base whatever the nature of the entries. With two,
// goods_activity() takes the goods cents and the other one the services cents, so no cent counts
// twice.
std::vector<Activity> activities_of(const MicroFacts& facts) {
  if (!facts.mixed()) return {{facts.activity, nullptr}};
  std::vector<Activity> out;
  for (const auto& code : {facts.activity, *facts.second_activity})
    out.push_back({code, code == facts.goods_activity() ? &LedgerEntry::goods_cents : &LedgerEntry::services_cents});
  return out;
}

std::int64_t share_of_entry(const LedgerEntry& e, const Activity& a) { return a.part ? e.*(a.part) : e.base_cents; }

struct Contribution {
  std::string kind, activity;
  std::int64_t rate_bp = 0, base_cents = 0;
};
}  // namespace

DeclarationPeriod period_of(const std::string& date, const std::string& rhythm) {
  const int month = std::stoi(date.substr(5, 2));
  // Integer division finds the quarter's first month: May gives (5 - 1) / 3 * 3 + 1 = 4, so the
  // period runs from 04-01 to 06-30 and is due on 07-31.
  const int first = rhythm == "MENSUELLE" ? month : (month - 1) / 3 * 3 + 1;
  DeclarationPeriod p;
  p.start = date.substr(0, 5) + (first < 10 ? "0" : "") + std::to_string(first) + "-01";
  const auto next = add_months(p.start, rhythm == "MENSUELLE" ? 1 : 3);
  p.end = add_days(next, -1);
  // Due on the last day of the month that follows the period.
  p.due_on = add_days(add_months(next, 1), -1);
  return p;
}

// The length is checked before period_of cuts the text by position. The round trip then refuses a
// day inside a period: 2024-05-01 belongs to the quarter starting 2024-04-01, so it gives none.
std::optional<DeclarationPeriod> period_starting(const std::string& start, const std::string& rhythm) {
  if (start.size() != 10) return std::nullopt;
  auto p = period_of(start, rhythm);
  if (p.start != start) return std::nullopt;
  return p;
}

json declaration_figures(Db& db, const std::string& organization_id, const MicroFacts& facts,
                         const DeclarationPeriod& period) {
  const auto& rhythm = rhythm_of(facts);
  std::vector<LedgerEntry> entries;
  // A delayed period reads no entries and shows zero turnover, since its receipts are counted in
  // the first period that can be declared. Its rates are still looked up, so a missing one is
  // still reported.
  if (!first_delay(facts, period)) {
    auto from = period;
    // If the previous period is delayed, all older ones fall due earlier still and are delayed
    // too, so it is the guard that ends this walk, twelve periods back. If the previous period is
    // not delayed, `from` stays on the period itself.
    for (int guard = 0; guard < 12 && first_delay(facts, previous_of(from, rhythm)); ++guard)
      from = previous_of(from, rhythm);
    entries = read_entries(db, organization_id, from.start, period.end);
  }
  const auto activities = activities_of(facts);
  std::map<std::string, std::int64_t> exact;
  for (const auto& a : activities) exact[a.code] = 0;
  // The rates are those in force each day, so that a rate changing within the period is followed.
  std::vector<Contribution> contributions;
  // Days sharing kind, activity and rate add up in one row, which is rounded once at the end. A
  // rate that changes within the period opens a second row with its own base.
  const auto add_to = [&contributions](const std::string& kind, const std::string& activity, std::int64_t rate,
                                       std::int64_t base) {
    for (auto& c : contributions)
      if (c.kind == kind && c.activity == activity && c.rate_bp == rate) {
        c.base_cents += base;
        return;
      }
    contributions.push_back({kind, activity, rate, base});
  };
  // The receipts of the days before the period (the first-year delay) take the rates of its first day.
  size_t next = 0;
  for (std::string day = period.start; day <= period.end; day = add_days(day, 1)) {
    std::map<std::string, std::int64_t> of_day;
    std::int64_t total = 0;
    // `next` is never reset, so each entry is taken once; this relies on read_entries returning
    // them by date. On the first day the loop also takes the older entries.
    for (; next < entries.size() && entries[next].date <= day; ++next)
      for (const auto& a : activities) {
        const auto part = share_of_entry(entries[next], a);
        of_day[a.code] += part;
        exact[a.code] += part;
        total += part;
      }
    const auto in_force = rates_in_force(facts.territory, day);
    json missing;
    // A rate row without a value is passed over as if absent. The 0 returned for a missing rate is
    // a filler: the day ends by returning `missing`, so no figure is built on it.
    const auto rate = [&](const std::string& tax, const std::string& activity,
                          const std::string& rate_period) -> std::int64_t {
      for (const auto& r : in_force)
        if (r.tax == tax && r.activity_type == activity && r.period == rate_period && r.rate_bp) return *r.rate_bp;
      if (missing.is_null())
        missing = {{"error", "TAUX_MANQUANT"}, {"tax", tax}, {"activity", activity}, {"date", day}};
      return 0;
    };
    // In the overseas territories listed above the URSSAF rate also depends on how the day stands
    // to the activity's start, or to the organisation's creation when no start is known.
    const auto urssaf_period = overseas_periods(facts.territory)
                                   ? overseas_period(facts.activity_start.value_or(facts.created_on), day)
                                   : std::string("ALL");
    for (const auto& a : activities)
      add_to("URSSAF_MICRO", a.code, rate("URSSAF_MICRO", a.code, urssaf_period), of_day[a.code]);
    // This contribution is taken once on the day's whole turnover, under its own category, not per
    // activity.
    add_to("CFP_MICRO", facts.cfp_category, rate("CFP_MICRO", facts.cfp_category, "ALL"), total);
    if (facts.vl_option)
      for (const auto& a : activities) add_to("VL_MICRO", a.code, rate("VL_MICRO", a.code, "ALL"), of_day[a.code]);
    if (!missing.is_null()) return missing;
  }
  json by_activity = json::array(), list = json::array();
  for (const auto& a : activities)
    by_activity.push_back(
        {{"activity", a.code}, {"exactCents", exact[a.code]}, {"roundedEuros", divided_half_up(exact[a.code], 100)}});
  std::int64_t total_cents = 0;
  for (const auto& c : contributions) {
    // The product is formed in 128 bits so that it cannot overflow before the division. A base of
    // 123456 cents at 1230 basis points gives 15185.088, kept as 15185 cents and shown as 152
    // euros.
    const auto amount = divided_half_up(Wide(c.base_cents) * c.rate_bp, 10'000);
    // The total adds cents and is rounded to euros once, so it may differ from the sum of the
    // rounded rows: two amounts of 150 cents show 2 euros each, yet total 3.
    total_cents += amount;
    list.push_back({{"kind", c.kind},
                    {"activity", c.activity},
                    {"rateBp", c.rate_bp},
                    {"baseCents", c.base_cents},
                    {"amountCents", amount},
                    {"roundedEuros", divided_half_up(amount, 100)}});
  }
  return {{"caByActivity", by_activity},
          {"contributions", list},
          {"totalCents", total_cents},
          {"totalEuros", divided_half_up(total_cents, 100)}};
}

namespace {
std::optional<json> declared(Db& db, const std::string& organization_id, const std::string& start) {
  SQLite::Statement q(
      db, "SELECT declared_on, figures FROM micro_declarations WHERE organization_id = ? AND period_start = ?");
  q.bind(1, organization_id);
  q.bind(2, start);
  if (!q.executeStep()) return std::nullopt;
  return json{{"declaredOn", q.getColumn(0).getString()}, {"figures", json::parse(q.getColumn(1).getString())}};
}

// `field` names the caller's own parameter in the error: "period" for the view, "periodStart" for
// the declaration.
DeclarationPeriod checked_period(const std::string& start, const std::string& rhythm, const char* field) {
  auto p = period_starting(start, rhythm);
  if (!p) throw invalid_field(field, "début de période attendu");
  return *p;
}

// The ended periods not yet noted, from the organisation's first period (never before the activity
// start), oldest first; the periods of the first-year delay are declared with the next one.
json undeclared_periods(Db& db, const std::string& organization_id, const MicroFacts& facts) {
  // Read without a check: declaration_view has already gone through rhythm_of.
  const auto& rhythm = *facts.declaration_period;
  std::string from = facts.created_on;
  if (facts.activity_start && *facts.activity_start > from) from = *facts.activity_start;
  std::vector<std::string> noted;
  SQLite::Statement q(db, "SELECT period_start FROM micro_declarations WHERE organization_id = ?");
  q.bind(1, organization_id);
  while (q.executeStep()) noted.push_back(q.getColumn(0).getString());
  json out = json::array();
  // A period counts as ended from the day after its last one, so the current period is never
  // listed.
  for (auto p = period_of(from, rhythm); p.end < facts.today; p = period_of(add_days(p.end, 1), rhythm)) {
    if (first_delay(facts, p) || std::find(noted.begin(), noted.end(), p.start) != noted.end()) continue;
    out.push_back(period_json(p));
  }
  return out;
}
}  // namespace

json declaration_view(Db& db, const std::string& organization_id, const MicroFacts& facts,
                      const std::optional<std::string>& start) {
  const auto& rhythm = rhythm_of(facts);
  const auto period = start ? checked_period(*start, rhythm, "period") : period_of(facts.today, rhythm);
  auto figures = declaration_figures(db, organization_id, facts, period);
  const auto noted = declared(db, organization_id, period.start);
  // A receipt or cancellation entered after the declaration makes the fresh figures differ from
  // the stored ones and raises changedSinceDeclared. A missing rate does so too, because its error
  // object is never stored.
  return {{"period", period_json(period)},
          {"figures", figures},
          {"firstDelay", first_delay(facts, period)},
          {"ended", period.end < facts.today},
          {"declared", noted ? *noted : json(nullptr)},
          {"changedSinceDeclared", noted && (*noted)["figures"] != figures},
          {"undeclared", undeclared_periods(db, organization_id, facts)}};
}

void declare_period(Db& db, const std::string& organization_id, const MicroFacts& facts, const std::string& start,
                    TimePoint now) {
  const auto& rhythm = rhythm_of(facts);
  const auto period = checked_period(start, rhythm, "periodStart");
  // All refusals come before the insert, and figures holding an error are refused as well, so a
  // noted period has complete figures.
  if (!(period.end < facts.today)) throw conflict("PERIODE_NON_TERMINEE");
  if (declared(db, organization_id, period.start)) throw conflict("DEJA_DECLAREE");
  const auto figures = declaration_figures(db, organization_id, facts, period);
  if (figures.contains("error")) throw conflict("TAUX_MANQUANT");
  SQLite::Statement q(db,
                      "INSERT INTO micro_declarations (id, organization_id, period_start, period_end, declared_on, "
                      "figures, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
  q.bind(1, new_id());
  q.bind(2, organization_id);
  q.bind(3, period.start);
  q.bind(4, period.end);
  q.bind(5, facts.today);
  // Stored as text and parsed back by `declared`, this is the copy later views are compared with.
  q.bind(6, figures.dump());
  q.bind(7, to_millis(now));
  q.exec();
}

}  // namespace pelmar

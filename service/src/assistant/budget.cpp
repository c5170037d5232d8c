/*
 * Keeps one running total per organisation and month in `assistant_spending` and turns it into the
 * state shown to the owner. Callers take the month key from budget_month and hand it to the
 * functions that read or write, so a single instant decides which row is used. All work on the Db
 * they are given and open no transaction.
 */
#include "assistant/budget.h"

#include "common/local_times.h"
#include "common/organization_dates.h"

namespace pelmar {

namespace {
constexpr std::int64_t kAlertBp = 8'000;  // the home warns from 80 % of the month's budget
}

std::string budget_month(Db& db, const std::string& organization_id, TimePoint now) {
  return organization_date(db, organization_id, now).substr(0, 7);
}

std::int64_t spent_in(Db& db, const std::string& organization_id, const std::string& month) {
  SQLite::Statement q(db, "SELECT used_centimes FROM assistant_spending WHERE organization_id = ? AND month = ?");
  q.bind(1, organization_id);
  q.bind(2, month);
  return q.executeStep() ? q.getColumn(0).getInt64() : 0;
}

// Adds in the same statement that would create the row, so the first spending of a month needs no
// special case and the total is not read beforehand.
void spend(Db& db, const std::string& organization_id, const std::string& month, std::int64_t centimes) {
  SQLite::Statement q(db,
                      "INSERT INTO assistant_spending (organization_id, month, used_centimes) VALUES (?, ?, ?) "
                      "ON CONFLICT (organization_id, month) DO UPDATE SET used_centimes = used_centimes + "
                      "excluded.used_centimes");
  q.bind(1, organization_id);
  q.bind(2, month);
  q.bind(3, centimes);
  q.exec();
}

void set_spent(Db& db, const std::string& organization_id, const std::string& month, std::int64_t centimes) {
  SQLite::Statement q(db,
                      "INSERT INTO assistant_spending (organization_id, month, used_centimes) VALUES (?, ?, ?) "
                      "ON CONFLICT (organization_id, month) DO UPDATE SET used_centimes = excluded.used_centimes");
  q.bind(1, organization_id);
  q.bind(2, month);
  q.bind(3, centimes);
  q.exec();
}

long seconds_to_next_month(Db& db, const std::string& organization_id, TimePoint now) {
  const LocalZone zone(organization_time_zone(db, organization_id));
  // From December, "2025-12-01" plus one month gives "2026-01-01".
  const auto first = parse_day(add_months(budget_month(db, organization_id, now) + "-01", 1));
  if (!first) return 1;
  const auto opens = zone.at_second(*first, 0);
  const auto ms = (opens - now).count();
  // Rounded up, so that 1,001 ms become 2 s and the wait does not end too early.
  return std::max(1L, long((ms + 999) / 1000));
}

nlohmann::json budget_json(std::int64_t used, const std::string& month) {
  // Rounded down, so that 80 % is shown only once it is reached.
  const std::int64_t percent_bp = used * 10'000 / kMonthlyCapCentimes;
  // 39,999 centimes give 7,999 and NORMAL, 40,000 give 8,000 and ALERTE. The cap is tested first,
  // as 50,000 would pass both tests.
  const char* state = used >= kMonthlyCapCentimes ? "DEPASSE" : percent_bp >= kAlertBp ? "ALERTE" : "NORMAL";
  return {{"state", state},
          {"percentBp", percent_bp},
          {"usedCentimes", used},
          {"capCentimes", kMonthlyCapCentimes},
          {"month", month}};
}

}  // namespace pelmar

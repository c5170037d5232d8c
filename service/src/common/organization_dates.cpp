/*
 * Turns instants into calendar days by reading the organisation's zone from the database and
 * leaving the conversion to calendar_date_in, and does day and month arithmetic on `YYYY-MM-DD`
 * texts. The arithmetic reads fixed positions, so it expects a well-formed, real date.
 */
#include "common/organization_dates.h"

#include <date/date.h>

#include "common/time_zones.h"

namespace pelmar {

std::string organization_time_zone(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db, "SELECT time_zone FROM organizations WHERE id = ?");
  q.bind(1, organization_id);
  return q.executeStep() ? q.getColumn(0).getString() : std::string();
}

std::string organization_date(Db& db, const std::string& organization_id, TimePoint t) {
  return calendar_date_in(t, organization_time_zone(db, organization_id));
}

std::string add_days(const std::string& text, std::int64_t days) {
  const int y = std::stoi(text.substr(0, 4));
  const unsigned m = unsigned(std::stoi(text.substr(5, 2)));
  const unsigned d = unsigned(std::stoi(text.substr(8, 2)));
  const date::sys_days start{date::year{y} / date::month{m} / date::day{d}};
  // Counting in days since the epoch carries over month and year ends: 2024-02-28 plus 2 days
  // gives 2024-03-01.
  return date::format("%F", start + date::days{days});
}

std::string add_months(const std::string& text, int months) {
  const int y = std::stoi(text.substr(0, 4));
  const unsigned m = unsigned(std::stoi(text.substr(5, 2)));
  const unsigned d = unsigned(std::stoi(text.substr(8, 2)));
  const auto month = date::year_month{date::year{y}, date::month{m}} + date::months{months};
  // 2024-01-31 plus 1 month lands in February, whose last day replaces the 31st: 2024-02-29.
  const auto last = (month / date::last).day();
  const auto day = date::day{d} > last ? last : date::day{d};
  return date::format("%F", date::sys_days{month / day});
}

}  // namespace pelmar

/*
 * Converts between instants and the local days and clock times of one zone, using the date
 * library's zone data. Days travel as plain counts, so callers can add to them without caring
 * about months or clock changes.
 */
#include "common/local_times.h"

#include "common/time_zones.h"
#include "common/value_rules.h"

namespace pelmar {

std::optional<DayNumber> parse_day(std::string_view text) {
  // The check comes first because the fixed positions and stoi below rely on the exact shape.
  if (!check_date(text).ok()) return std::nullopt;
  const int y = std::stoi(std::string(text.substr(0, 4)));
  const unsigned m = unsigned(std::stoi(std::string(text.substr(5, 2))));
  const unsigned d = unsigned(std::stoi(std::string(text.substr(8, 2))));
  return date::sys_days{date::year{y} / date::month{m} / date::day{d}}.time_since_epoch().count();
}

std::string day_text(DayNumber day) { return date::format("%F", date::sys_days{date::days{day}}); }

// Adding 7 keeps days before 1970 from going negative: day -1 gives (-1 + 7 + 3) % 7 = 2, a
// Wednesday.
int weekday_of(DayNumber day) {
  // 1970-01-01 was a Thursday.
  return int(((day % 7) + 7 + 3) % 7);
}

LocalZone::LocalZone(std::string_view name) : name_(effective_time_zone(name)) { zone_ = date::locate_zone(name_); }

TimePoint LocalZone::at_second(DayNumber day, std::int64_t second_of_day) const {
  const date::local_seconds local{date::days{day} + std::chrono::seconds{second_of_day}};
  const auto info = zone_->get_info(local);
  date::sys_seconds sys;
  // For a skipped time, first.end is the instant of the change: 02:30 becomes 03:00 in Paris.
  // Otherwise first is the only period, or the earlier of two.
  if (info.result == date::local_info::nonexistent) sys = info.first.end;
  else sys = date::sys_seconds{local.time_since_epoch() - info.first.offset};
  return std::chrono::time_point_cast<std::chrono::milliseconds>(sys);
}

DayNumber LocalZone::day_of(TimePoint t) const {
  return date::floor<date::days>(zone_->to_local(t)).time_since_epoch().count();
}

int LocalZone::minute_of(TimePoint t) const {
  const auto local = zone_->to_local(t);
  return int(date::floor<std::chrono::minutes>(local - date::floor<date::days>(local)).count());
}

std::int64_t LocalZone::second_of(TimePoint t) const {
  const auto local = zone_->to_local(t);
  return date::floor<std::chrono::seconds>(local - date::floor<date::days>(local)).count();
}

// Steps count from local midnight: with 15 minutes, 09:07:30 is 7:30 past a step and moves on 7:30
// to 09:15. minutes must not be 0.
TimePoint LocalZone::round_up(TimePoint t, int minutes) const {
  const auto local = zone_->to_local(t);
  const auto step = std::chrono::milliseconds(std::int64_t(minutes) * 60'000);
  const auto into_day = local - date::floor<date::days>(local);
  const auto past = into_day % step;
  return past.count() == 0 ? t : t + (step - past);
}

}  // namespace pelmar

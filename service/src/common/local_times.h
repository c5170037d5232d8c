#pragma once
// Local days and times of a time zone, for the planning: a working day's hours, a mission's
// start and a calendar's floating times are local; what is stored and answered are instants.
#include <date/tz.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"

namespace pelmar {

// A calendar day as the count of days since 1970-01-01.
using DayNumber = std::int64_t;

// Of a real `YYYY-MM-DD` date; nullopt otherwise.
std::optional<DayNumber> parse_day(std::string_view text);
std::string day_text(DayNumber day);
// 0 for Monday to 6 for Sunday.
int weekday_of(DayNumber day);

class LocalZone {
 public:
  // Europe/Paris when the name is empty or unknown.
  explicit LocalZone(std::string_view name);
  const std::string& name() const { return name_; }

  // The instant of a local time. A time the clock skips (spring forward) moves on to the first
  // instant after the gap; a time it goes through twice (fall back) is its first passage.
  TimePoint at_second(DayNumber day, std::int64_t second_of_day) const;
  TimePoint at(DayNumber day, int minute_of_day) const { return at_second(day, std::int64_t(minute_of_day) * 60); }
  DayNumber day_of(TimePoint t) const;
  // Whole minutes, or seconds, since the local midnight of the instant's day.
  int minute_of(TimePoint t) const;
  std::int64_t second_of(TimePoint t) const;
  // The instant itself when its local time falls on a multiple of `minutes`, else the next one that does.
  TimePoint round_up(TimePoint t, int minutes) const;

 private:
  const date::time_zone* zone_;
  std::string name_;
};

}  // namespace pelmar

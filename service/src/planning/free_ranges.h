#pragma once
// What is free in a planning: per working day in the organisation's zone, the working hours
// minus the lunch break, minus the times where the bookings fill every parallel job, minus the
// busy hours of the linked calendars, nothing before the notice, each range starting on a
// quarter hour and long enough for a usual appointment. A pure function of its inputs, shared
// by the week of the planning and the slots proposed to clients.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/local_times.h"

namespace pelmar {

struct TimeRange {
  TimePoint start;
  TimePoint end;
  bool operator==(const TimeRange&) const = default;
};

// Local minutes since midnight.
struct WorkHours {
  int start_minute = 0;
  int end_minute = 0;
};

struct PlanningRules {
  int buffer_minutes = 30;
  int notice_days = 1;  // working days
  int parallel_jobs = 1;
  int default_duration_minutes = 60;
  std::optional<int> break_start_minute, break_end_minute;
};

// What takes one of the parallel jobs: a timed appointment, or whole local days.
struct Booking {
  std::optional<TimePoint> start;         // timed
  std::optional<int> duration_minutes;    // timed; the usual length when absent
  DayNumber first_day = 0, last_day = 0;  // untimed
  static Booking timed(TimePoint start, std::optional<int> duration_minutes) { return {start, duration_minutes, 0, 0}; }
  static Booking whole_days(DayNumber first, DayNumber last) { return {std::nullopt, std::nullopt, first, last}; }
};

struct PlanningInputs {
  std::string time_zone;
  std::array<bool, 7> work_days{};  // Monday first
  std::optional<WorkHours> hours;
  PlanningRules rules;
  std::vector<Booking> bookings;
  std::vector<TimeRange> busy;  // from the linked calendars
  TimePoint now;

  // Working days or hours are not set yet: nothing can be free.
  bool needs_hours() const;
};

class FreeRanges {
 public:
  explicit FreeRanges(const PlanningInputs& inputs);

  const LocalZone& zone() const { return zone_; }
  // The free ranges of one local day, in order.
  std::vector<TimeRange> of_day(DayNumber day) const;
  // The first free range on the days from today's to `horizon_days` days later, excluded.
  std::optional<TimeRange> next(int horizon_days) const;
  // The first instant at which anything may be free: now, or the start of the day the notice reaches.
  TimePoint earliest() const { return earliest_; }

 private:
  PlanningInputs in_;
  LocalZone zone_;
  TimePoint earliest_;
  std::vector<TimeRange> blocked_;  // merged, in order
};

}  // namespace pelmar

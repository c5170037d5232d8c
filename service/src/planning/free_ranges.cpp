/*
 * Turns bookings, outside busy hours and working rules into the free ranges of a day. The
 * constructor does the shared work once: it fixes the earliest instant the notice allows and
 * builds one merged, ordered list of blocked times. Each day is then cut from its working hours by
 * subtracting the break and that list, and the search for the next free range walks the days in
 * turn.
 */
#include "planning/free_ranges.h"

#include <algorithm>

namespace pelmar {

namespace {
using std::chrono::minutes;

// Days looked at to find the day a notice of at most 14 working days reaches.
constexpr int kNoticeSearchDays = 15 * 7;

// Ranges that touch are joined as well as those that overlap, and empty or reversed ones are
// dropped. The subtraction's binary search depends on this result.
void merge_into(std::vector<TimeRange>& ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const TimeRange& a, const TimeRange& b) { return a.start < b.start; });
  std::vector<TimeRange> merged;
  for (const auto& r : ranges) {
    if (r.end <= r.start) continue;
    if (!merged.empty() && r.start <= merged.back().end) merged.back().end = std::max(merged.back().end, r.end);
    else merged.push_back(r);
  }
  ranges.swap(merged);
}

// The times where at least `jobs` of the ranges overlap.
std::vector<TimeRange> at_capacity(const std::vector<TimeRange>& ranges, int jobs) {
  // A running count over starts (+1) and ends (-1): with two jobs, 9:00-11:00 and 10:00-12:00 give
  // 10:00-11:00.
  std::vector<std::pair<TimePoint, int>> edges;
  edges.reserve(ranges.size() * 2);
  for (const auto& r : ranges) {
    if (r.end <= r.start) continue;
    edges.emplace_back(r.start, 1);
    edges.emplace_back(r.end, -1);
  }
  // At one instant, ends come before starts: back-to-back appointments do not overlap.
  std::sort(edges.begin(), edges.end());
  std::vector<TimeRange> full;
  int count = 0;
  for (const auto& [at, step] : edges) {
    const int before = count;
    count += step;
    if (before < jobs && count >= jobs) full.push_back({at, at});
    else if (before >= jobs && count < jobs) full.back().end = at;
  }
  std::erase_if(full, [](const TimeRange& r) { return r.end <= r.start; });
  return full;
}

// `pieces` minus the merged, ordered `blocked`.
std::vector<TimeRange> subtract(const std::vector<TimeRange>& pieces, const std::vector<TimeRange>& blocked) {
  std::vector<TimeRange> out;
  for (const auto& piece : pieces) {
    TimePoint from = piece.start;
    // Skips the blocks that end by the piece's start; this needs the ends in order, as merging
    // leaves them.
    auto it = std::lower_bound(blocked.begin(), blocked.end(), from,
                               [](const TimeRange& b, TimePoint t) { return b.end <= t; });
    for (; it != blocked.end() && it->start < piece.end; ++it) {
      if (it->start > from) out.push_back({from, it->start});
      from = std::max(from, it->end);
    }
    if (from < piece.end) out.push_back({from, piece.end});
  }
  return out;
}
}  // namespace

bool PlanningInputs::needs_hours() const {
  return !hours || std::none_of(work_days.begin(), work_days.end(), [](bool d) { return d; });
}

FreeRanges::FreeRanges(const PlanningInputs& inputs) : in_(inputs), zone_(inputs.time_zone) {
  const minutes buffer{in_.rules.buffer_minutes};

  earliest_ = in_.now;
  if (in_.rules.notice_days > 0) {
    DayNumber day = zone_.day_of(in_.now);
    int counted = 0;
    earliest_ = TimePoint::max();
    for (int i = 0; i < kNoticeSearchDays; ++i) {
      // Today never counts: on a Friday, one day's notice with a Monday to Friday week reaches
      // Monday at 0:00.
      ++day;
      if (in_.work_days[size_t(weekday_of(day))] && ++counted == in_.rules.notice_days) {
        earliest_ = zone_.at(day, 0);
        break;
      }
    }
  }

  std::vector<TimeRange> booked;
  booked.reserve(in_.bookings.size());
  for (const auto& b : in_.bookings) {
    if (b.start) {
      const minutes length{b.duration_minutes.value_or(in_.rules.default_duration_minutes)};
      // With a 30-minute buffer, 10:00-11:00 takes 9:30-11:30, and the buffers count towards the
      // overlap too.
      booked.push_back({*b.start - buffer, *b.start + length + buffer});
    } else {
      // The last day is included, so the range runs to the midnight after it.
      booked.push_back({zone_.at(b.first_day, 0), zone_.at(b.last_day + 1, 0)});
    }
  }
  // Capacity is counted before merging, which would lose the number of overlaps. Outside busy
  // hours block by themselves, however many jobs may run in parallel.
  blocked_ = at_capacity(booked, in_.rules.parallel_jobs);
  blocked_.reserve(blocked_.size() + in_.busy.size());
  for (const auto& r : in_.busy) blocked_.push_back({r.start - buffer, r.end + buffer});
  merge_into(blocked_);
}

std::vector<TimeRange> FreeRanges::of_day(DayNumber day) const {
  if (in_.needs_hours() || !in_.work_days[size_t(weekday_of(day))]) return {};
  const auto& hours = *in_.hours;
  std::vector<TimeRange> pieces{{zone_.at(day, hours.start_minute), zone_.at(day, hours.end_minute)}};
  if (in_.rules.break_start_minute && in_.rules.break_end_minute)
    pieces =
        subtract(pieces, {{zone_.at(day, *in_.rules.break_start_minute), zone_.at(day, *in_.rules.break_end_minute)}});
  pieces = subtract(pieces, blocked_);

  std::vector<TimeRange> free;
  const minutes shortest{in_.rules.default_duration_minutes};
  for (auto piece : pieces) {
    // Rounding comes before the length test: 10:05-11:10 becomes 10:15-11:10, too short for 60
    // minutes.
    piece.start = zone_.round_up(std::max(piece.start, earliest_), 15);
    if (piece.end - piece.start >= shortest) free.push_back(piece);
  }
  return free;
}

std::optional<TimeRange> FreeRanges::next(int horizon_days) const {
  if (in_.needs_hours()) return std::nullopt;
  const DayNumber today = zone_.day_of(in_.now);
  for (DayNumber day = today; day < today + horizon_days; ++day) {
    auto free = of_day(day);
    if (!free.empty()) return free.front();
  }
  return std::nullopt;
}

}  // namespace pelmar

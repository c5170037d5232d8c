/*
 * Turns an amount of work into a slot on the planning and writes that slot as JSON or as French
 * text. Work that fits a working day goes into the first free range long enough; longer work takes
 * wholly free working days, skipping days off. first_slot searches a span of days, while slot_at
 * and still_free test a given start through the same rules, so an offer and its later check agree.
 * Nothing is stored here: each call builds its free ranges from the planning inputs it is given.
 */
#include "requests/request_slots.h"

#include <algorithm>
#include <array>

#include "planning/planning_settings.h"

namespace pelmar {

namespace {
using nlohmann::json;
using std::chrono::minutes;

// The break counts only where it overlaps the hours. From 480 to 1020 with a break from 720 to 780
// leaves 540 - 60 = 480 minutes; a break from 1000 to 1080 takes off just 20. Zero without hours.
int working_minutes(const PlanningInputs& in) {
  if (!in.hours) return 0;
  int m = in.hours->end_minute - in.hours->start_minute;
  if (in.rules.break_start_minute && in.rules.break_end_minute) {
    const int from = std::max(*in.rules.break_start_minute, in.hours->start_minute);
    const int to = std::min(*in.rules.break_end_minute, in.hours->end_minute);
    if (to > from) m -= to - from;
  }
  return m;
}

bool works_on(const PlanningInputs& in, DayNumber day) { return in.work_days[size_t(weekday_of(day))]; }

// A day whose free ranges are all of its working hours.
bool wholly_free(const FreeRanges& free, const PlanningInputs& in, DayNumber day) {
  // The hours must be set, as they are read below without a test. A break may split the day into
  // two ranges, so the lengths are added up and compared with the working minutes.
  const auto ranges = free.of_day(day);
  if (ranges.empty()) return false;
  long total = 0;
  for (const auto& r : ranges) total += std::chrono::duration_cast<minutes>(r.end - r.start).count();
  return ranges.front().start == free.zone().at(day, in.hours->start_minute) && total >= working_minutes(in);
}

// Tries each first day in [from, to); the last day may fall after to. With a Monday to Friday
// week, 3 days from a Friday are Friday, Monday and Tuesday. A working day that is partly taken
// ends the attempt, and the next first day is tried.
std::optional<ProposedSlot> several_days(const FreeRanges& free, const PlanningInputs& in, int days, DayNumber from,
                                         DayNumber to) {
  for (DayNumber first = from; first < to; ++first) {
    if (!works_on(in, first) || !wholly_free(free, in, first)) continue;
    int counted = 1;
    DayNumber day = first;
    bool ok = true;
    while (counted < days && ok) {
      ++day;
      // Ends the walk after 120 calendar days, so a week with hardly any working day cannot keep
      // it going.
      if (day - first > 2 * kMaxSlotDays) ok = false;
      else if (works_on(in, day)) {
        if (wholly_free(free, in, day)) ++counted;
        else ok = false;
      }
    }
    if (!ok) continue;
    const auto& zone = free.zone();
    return ProposedSlot{zone.at(first, in.hours->start_minute),
                        zone.at(day, in.hours->end_minute),
                        first,
                        in.hours->start_minute,
                        in.hours->end_minute,
                        days};
  }
  return std::nullopt;
}

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string hh_mm(int minute) { return two(minute / 60) + ":" + two(minute % 60); }
// The hour is not padded, unlike in hh_mm: 545 gives "9 h 05" here and "09:05" there.
std::string spoken_time(int minute) { return std::to_string(minute / 60) + " h " + two(minute % 60); }

// weekday_of counts from Monday = 0, which the order of the array relies on. Months count from 1,
// hence the - 1.
std::string long_date(DayNumber day) {
  static const std::array<const char*, 7> weekdays{"lundi",    "mardi",  "mercredi", "jeudi",
                                                   "vendredi", "samedi", "dimanche"};
  static const std::array<const char*, 12> months{"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                                  "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
  const date::year_month_day ymd{date::sys_days(date::days(day))};
  const unsigned d = unsigned(ymd.day());
  return std::string(weekdays[size_t(weekday_of(day))]) + " " + (d == 1 ? "1er" : std::to_string(d)) + " " +
         months[unsigned(ymd.month()) - 1];
}
}  // namespace

// Lines without a catalog article or without a usual duration add nothing. 45 minutes by 1500
// thousandths is (67500 + 999) / 1000 = 68 minutes.
int job_minutes(const std::vector<ReadLine>& lines, const std::vector<CatalogEntry>& catalog, int default_minutes) {
  std::int64_t total = 0;
  for (const auto& line : lines) {
    if (!line.item_id) continue;
    const auto item =
        std::find_if(catalog.begin(), catalog.end(), [&](const auto& c) { return c.id == *line.item_id; });
    if (item == catalog.end() || !item->duration_minutes) continue;
    // Rounded up to the minute: a part of an hour still takes its time.
    total += (std::int64_t(*item->duration_minutes) * line.qty_milli.value_or(1000) + 999) / 1000;
    // Capped after each line at 86400 minutes, which keeps the sum small enough for the int
    // returned.
    total = std::min<std::int64_t>(total, 24 * 60 * kMaxSlotDays);
  }
  return total > 0 ? int(total) : default_minutes;
}

std::optional<ProposedSlot> first_slot(const PlanningInputs& inputs, int length, DayNumber from, DayNumber to) {
  if (inputs.needs_hours()) return std::nullopt;
  const FreeRanges free(inputs);
  const int day_minutes = working_minutes(inputs);
  if (day_minutes <= 0) return std::nullopt;
  if (length > day_minutes) {
    // Rounded up to whole days: 1000 minutes at 480 a day is 1479 / 480 = 3 days. Beyond
    // kMaxSlotDays the slot stays at 60 days.
    const int days = std::min(kMaxSlotDays, (length + day_minutes - 1) / day_minutes);
    return several_days(free, inputs, std::max(days, 2), from, to);
  }
  const auto& zone = free.zone();
  for (DayNumber day = from; day < to; ++day)
    for (const auto& r : free.of_day(day))
      if (r.end - r.start >= minutes(length)) {
        const auto end = r.start + minutes(length);
        return ProposedSlot{r.start, end, day, zone.minute_of(r.start), zone.minute_of(end), 1};
      }
  return std::nullopt;
}

// A job of several days must start exactly at the opening of its first day. A shorter one may
// start anywhere in a free range that still holds its full length, so the first slot found is not
// used for it.
std::optional<ProposedSlot> slot_at(const PlanningInputs& inputs, int length, TimePoint start) {
  const LocalZone zone(inputs.time_zone);
  const DayNumber day = zone.day_of(start);
  auto found = first_slot(inputs, length, day, day + 1);
  if (found && found->jours > 1) return found->starts_at == start ? found : std::nullopt;
  if (inputs.needs_hours()) return std::nullopt;
  const FreeRanges free(inputs);
  for (const auto& r : free.of_day(day))
    if (r.start <= start && start + minutes(length) <= r.end) {
      const auto end = start + minutes(length);
      return ProposedSlot{start, end, day, zone.minute_of(start), zone.minute_of(end), 1};
    }
  return std::nullopt;
}

bool still_free(const PlanningInputs& inputs, TimePoint start, TimePoint end, int jours) {
  if (inputs.needs_hours()) return false;
  if (jours <= 1) {
    const auto found = slot_at(inputs, int(std::chrono::duration_cast<minutes>(end - start).count()), start);
    // If the working day has become shorter than the slot, slot_at answers with several days and
    // another end, so the slot no longer counts as free.
    return found && found->ends_at == end;
  }
  const FreeRanges free(inputs);
  const DayNumber day = free.zone().day_of(start);
  // The search covers one first day only, so the slot cannot slide to a later date.
  const auto found = several_days(free, inputs, jours, day, day + 1);
  return found && found->starts_at == start && found->ends_at == end;
}

// The reading stores the slot without instants; a reply's payload needs them for the check at
// approval.
json slot_json(const ProposedSlot& slot, bool with_instants) {
  json j{{"date", day_text(slot.day)}, {"debut", hh_mm(slot.debut_minute)}, {"fin", hh_mm(slot.fin_minute)}};
  if (slot.jours > 1) j["jours"] = slot.jours;
  if (with_instants) {
    j["startsAt"] = format_instant(slot.starts_at);
    j["endsAt"] = format_instant(slot.ends_at);
  }
  return j;
}

std::string slot_text(const ProposedSlot& slot) {
  if (slot.jours > 1)
    return std::to_string(slot.jours) + " jours à partir du " + long_date(slot.day) + ", " +
           spoken_time(slot.debut_minute);
  return long_date(slot.day) + ", de " + spoken_time(slot.debut_minute) + " à " + spoken_time(slot.fin_minute);
}

}  // namespace pelmar

/*
 * Collects what decides an organisation's free ranges and lays seven days of it out as JSON.
 * `planning_inputs` turns settings, missions and calendar hours into the engine's input;
 * `planning_week` feeds that to `FreeRanges`, then reads the missions again with the title, client
 * and state that the input leaves out. Both run the same SQL text, so a cancelled or undated
 * mission neither blocks time nor shows. Days are local days of the organisation's zone, while
 * ranges are instants.
 */
#include "field/planning_week.h"

#include <algorithm>

#include "common/organization_dates.h"
#include "common/time_zones.h"
#include "planning/calendars.h"
#include "planning/planning_settings.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Both functions below take their zone from here, so the days they cut start and end at the same
// instants.
std::string organization_zone(Db& db, const std::string& organization_id) {
  return effective_time_zone(organization_time_zone(db, organization_id));
}

json range_json(const TimeRange& r) { return {{"start", format_instant(r.start)}, {"end", format_instant(r.end)}}; }

// Missions not cancelled whose days meet [first, last], timed or not.
constexpr const char* kDatedMissions =
    "SELECT m.id, m.title, c.name, m.status, m.scheduled_on, COALESCE(m.ends_on, m.scheduled_on), m.starts_at, "
    "m.duration_minutes FROM missions m LEFT JOIN clients c ON c.id = m.client_id "
    "WHERE m.organization_id = ? AND m.status <> 'ANNULEE' AND m.scheduled_on IS NOT NULL "
    "AND m.scheduled_on <= ? AND COALESCE(m.ends_on, m.scheduled_on) >= ?";

// One row, read once and then tested against each of the seven days. `range` is filled for a timed
// mission and left unset when `all_day` is true.
struct WeekMission {
  std::string id, title;
  json client_name;
  bool done = false;
  bool all_day = false;
  TimeRange range;  // timed; whole days are given by the days
  // Both ends are included; a one-day mission has the same day twice.
  DayNumber first_day = 0, last_day = 0;
};
}  // namespace

PlanningInputs planning_inputs(Db& db, const std::string& organization_id, TimePoint now, const TimeRange& window) {
  PlanningInputs in;
  in.time_zone = organization_zone(db, organization_id);
  in.now = now;
  apply_settings(load_planning_settings(db, organization_id), in);
  const LocalZone zone(in.time_zone);
  SQLite::Statement q(db, kDatedMissions);
  q.bind(1, organization_id);
  // The SQL takes the last day before the first. One more day is read on each side, so that a
  // timed mission begun at 23:00 on the eve of the window and running past midnight still counts.
  q.bind(2, day_text(zone.day_of(window.end) + 1));
  q.bind(3, day_text(zone.day_of(window.start) - 1));
  while (q.executeStep()) {
    // A start time decides between timed and whole days. A missing duration is handed on as
    // absent, not as zero.
    if (!q.getColumn(6).isNull()) {
      std::optional<int> duration;
      if (!q.getColumn(7).isNull()) duration = q.getColumn(7).getInt();
      in.bookings.push_back(Booking::timed(from_millis(q.getColumn(6).getInt64()), duration));
    } else {
      in.bookings.push_back(
          Booking::whole_days(*parse_day(q.getColumn(4).getString()), *parse_day(q.getColumn(5).getString())));
    }
  }
  in.busy = calendar_busy(db, organization_id, window);
  return in;
}

json planning_week(Db& db, const std::string& organization_id, DayNumber start, TimePoint now) {
  const LocalZone zone(organization_zone(db, organization_id));
  const DayNumber today = zone.day_of(now);
  // The inputs cover the week shown and the days the next free range is looked for.
  const TimeRange window{zone.at(std::min(start, today), 0),
                         zone.at(std::max(start + 7, today + kNextFreeHorizonDays), 0)};
  // With today as day 100, a week from day 107 gives a window of days 100 to 160; one from day 200
  // ends at 207, and one from day 50 begins at 50.
  const auto inputs = planning_inputs(db, organization_id, now, window);
  const FreeRanges free(inputs);

  std::vector<WeekMission> missions;
  SQLite::Statement q(db, std::string(kDatedMissions) + " ORDER BY m.scheduled_on, m.starts_at, m.created_at, m.id");
  q.bind(1, organization_id);
  // For a week of the 10th to the 16th this reads the 9th to the 17th; the test on each day below
  // drops what does not reach it.
  q.bind(2, day_text(start + 7));
  q.bind(3, day_text(start - 1));
  while (q.executeStep()) {
    WeekMission m;
    m.id = q.getColumn(0).getString();
    m.title = q.getColumn(1).getString();
    m.client_name = q.getColumn(2).isNull() ? json(nullptr) : json(q.getColumn(2).getString());
    m.done = q.getColumn(3).getString() == "TERMINEE";
    m.first_day = *parse_day(q.getColumn(4).getString());
    m.last_day = *parse_day(q.getColumn(5).getString());
    if (q.getColumn(6).isNull()) {
      m.all_day = true;
    } else {
      const auto at = from_millis(q.getColumn(6).getInt64());
      // The organisation's default length stands in for a missing one.
      const int minutes = q.getColumn(7).isNull() ? inputs.rules.default_duration_minutes : q.getColumn(7).getInt();
      m.range = {at, at + std::chrono::minutes(minutes)};
    }
    missions.push_back(std::move(m));
  }

  json days = json::array();
  for (DayNumber day = start; day < start + 7; ++day) {
    // Midnight to midnight in local time, so a day on which the clocks change lasts 23 or 25
    // hours.
    const TimeRange whole{zone.at(day, 0), zone.at(day + 1, 0)};
    json listed = json::array();
    // Whole days first, then by start.
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& m : missions) {
        if (m.all_day != (pass == 0)) continue;
        // Whole days include their last day, but a timed range excludes its end: 22:00 to 00:00
        // stays on one day, 22:00 to 02:00 is listed on two.
        const bool on_day = m.all_day ? day >= m.first_day && day <= m.last_day
                                      : m.range.start < whole.end && m.range.end > whole.start;
        if (!on_day) continue;
        // A timed mission keeps its full range on each day it touches, whereas busy hours are cut
        // at midnight below.
        const auto range = m.all_day ? whole : m.range;
        listed.push_back({{"id", m.id},
                          {"title", m.title},
                          {"clientName", m.client_name},
                          {"start", format_instant(range.start)},
                          {"end", format_instant(range.end)},
                          {"allDay", m.all_day},
                          {"done", m.done}});
      }
    json busy = json::array();
    for (const auto& r : inputs.busy)
      if (r.start < whole.end && r.end > whole.start)
        busy.push_back(range_json({std::max(r.start, whole.start), std::min(r.end, whole.end)}));
    json open = json::array();
    for (const auto& r : free.of_day(day)) open.push_back(range_json(r));
    days.push_back({{"date", day_text(day)}, {"missions", listed}, {"busy", busy}, {"free", open}});
  }
  // Looked for over the horizon and not just the week shown; null when there is none.
  const auto next = free.next(kNextFreeHorizonDays);
  return {{"days", days},
          {"nextFree", next ? range_json(*next) : json(nullptr)},
          {"needsHours", inputs.needs_hours()},
          {"agendaStale", stale_calendar(db, organization_id, now)},
          {"timeZone", zone.name()}};
}

}  // namespace pelmar

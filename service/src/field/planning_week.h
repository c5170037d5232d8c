#pragma once
// The owner's week: each day's missions, the busy hours of the linked calendars and the free
// ranges, with the next free range within 60 days. The free ranges come from the planning's
// engine over the organisation's settings, missions and busy hours, which the slots proposed
// to clients read the same way (`planning_inputs`).
#include <nlohmann/json.hpp>
#include <string>

#include "common/local_times.h"
#include "planning/free_ranges.h"
#include "store/store.h"

namespace pelmar {

inline constexpr int kNextFreeHorizonDays = 60;

// What decides the free ranges of the organisation over the window: its settings, its missions
// that are not cancelled, and its calendars' busy hours.
PlanningInputs planning_inputs(Db& db, const std::string& organization_id, TimePoint now, const TimeRange& window);

// `PlanningWeek` of the 7 days from `start`.
nlohmann::json planning_week(Db& db, const std::string& organization_id, DayNumber start, TimePoint now);

}  // namespace pelmar

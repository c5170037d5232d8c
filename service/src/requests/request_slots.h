#pragma once
// The slots proposed to clients, from the planning's one free-range engine: a job's length is the
// sum of its articles' usual durations by their quantities, else the planning's usual length;
// a job longer than a working day takes whole working days in a row.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "planning/free_ranges.h"
#include "requests/request_reading.h"

namespace pelmar {

inline constexpr int kMaxSlotDays = 60;

struct ProposedSlot {
  TimePoint starts_at, ends_at;
  DayNumber day = 0;
  int debut_minute = 0, fin_minute = 0;  // local, of the first and the last day
  int jours = 1;
  bool operator==(const ProposedSlot&) const = default;
};

// Minutes of work the lines ask for.
int job_minutes(const std::vector<ReadLine>& lines, const std::vector<CatalogEntry>& catalog, int default_minutes);

// The first slot of `minutes` on the days [from, to).
std::optional<ProposedSlot> first_slot(const PlanningInputs& inputs, int minutes, DayNumber from, DayNumber to);
// The slot of `minutes` starting at `start`, when it is still free.
std::optional<ProposedSlot> slot_at(const PlanningInputs& inputs, int minutes, TimePoint start);
// Whether the slot from `start` to `end` (over `jours` whole working days when above 1) is still free.
bool still_free(const PlanningInputs& inputs, TimePoint start, TimePoint end, int jours);

// `{date, debut, fin, jours?}`, with `startsAt` and `endsAt` when asked.
nlohmann::json slot_json(const ProposedSlot& slot, bool with_instants);
// "mardi 1er avril, de 9 h 00 à 10 h 30", "3 jours à partir du lundi 14 juillet, 8 h 00".
std::string slot_text(const ProposedSlot& slot);

}  // namespace pelmar

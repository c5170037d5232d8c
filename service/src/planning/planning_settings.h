#pragma once
// The planning settings: the rules of what counts as free, and the working days and hours,
// which are the answers of the company setup's working habits (one record for both screens).
#include <nlohmann/json.hpp>
#include <string>

#include "planning/free_ranges.h"
#include "store/store.h"

namespace pelmar {

struct PlanningSettings {
  PlanningRules rules;
  nlohmann::json work_days = nlohmann::json::array();  // day codes, as the habits keep them
  nlohmann::json work_hours;                           // {start, end} as `HH:MM`, or null
};

// `PlanningSettings`: the rules (each absent one at its default) and the working days and
// hours by the rules of the working habits; every issue is refused together with 400.
PlanningSettings read_planning_settings(const nlohmann::json& body);
nlohmann::json planning_settings_json(const PlanningSettings& settings);

// Inside the caller's transaction; the defaults before any save.
PlanningSettings load_planning_settings(Db& db, const std::string& organization_id);
void save_planning_settings(Db& db, const std::string& organization_id, const PlanningSettings& settings);

// The settings' part of the planning's inputs: rules, working days and hours.
void apply_settings(const PlanningSettings& settings, PlanningInputs& inputs);

// Local minutes of a checked `HH:MM`, and back.
int minutes_of_time(const std::string& hh_mm);
std::string time_of_minutes(int minutes);

}  // namespace pelmar

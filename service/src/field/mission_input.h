#pragma once
// The body of a mission's creation or update, checked against its contract: each field's own
// rule, then the rules between the date, the time, the duration and the last day.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pelmar {

inline constexpr int kMaxMissionDays = 60;

struct MissionInput {
  std::string title;
  std::optional<std::string> client_id, quote_id, place, contact_name, contact_phone, scheduled_on, instructions,
      start_time, ends_on;
  std::optional<int> duration_minutes;
  std::vector<std::string> steps;
  std::vector<std::string> assignees;  // without repeats, in the order given
};

// Every issue is refused together with 400.
MissionInput read_mission_input(const nlohmann::json& body);

}  // namespace pelmar

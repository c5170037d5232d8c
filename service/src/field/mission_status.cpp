/*
 * Knows the four statuses of a mission and which moves between them are allowed, the moves being
 * looked up in a table.
 */
#include "field/mission_status.h"

#include <array>
#include <utility>

namespace pelmar {

namespace {
// A pair not listed is refused, a status to itself included. TERMINEE to ANNULEE is missing too:
// such a mission goes through COMMENCEE first.
constexpr std::array<std::pair<const char*, const char*>, 8> kMoves = {{
    {"A_FAIRE", "COMMENCEE"},
    {"A_FAIRE", "TERMINEE"},
    {"A_FAIRE", "ANNULEE"},
    {"COMMENCEE", "TERMINEE"},
    {"COMMENCEE", "ANNULEE"},
    {"TERMINEE", "COMMENCEE"},
    {"ANNULEE", "COMMENCEE"},
    {"ANNULEE", "A_FAIRE"},
}};
}  // namespace

bool is_mission_status(const std::string& s) {
  return s == "A_FAIRE" || s == "COMMENCEE" || s == "TERMINEE" || s == "ANNULEE";
}

bool is_open_status(const std::string& s) { return s == "A_FAIRE" || s == "COMMENCEE"; }

bool can_move(const std::string& from, const std::string& to) {
  for (const auto& [f, t] : kMoves)
    if (from == f && to == t) return true;
  return false;
}

}  // namespace pelmar

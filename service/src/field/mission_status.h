#pragma once
// The life of a mission: to do, started, finished, cancelled. Editing, cancelling and field
// reports are for open missions only; a closed one is reopened first.
#include <string>

namespace pelmar {

bool is_mission_status(const std::string& status);
// A_FAIRE and COMMENCEE.
bool is_open_status(const std::string& status);
// Whether the status table lets a mission move from `from` to `to`.
bool can_move(const std::string& from, const std::string& to);

}  // namespace pelmar

/*
 * Declares the function that puts the team's HTTP routes on the API.
 */
#pragma once
#include <memory>

#include "http/api.h"
#include "team/team.h"

namespace pelmar {

void add_team_routes(Api& api, std::shared_ptr<Team> team);

}  // namespace pelmar

#pragma once
#include <memory>

#include "field/missions.h"
#include "http/api.h"

namespace pelmar {

// Missions (owner routes).
void add_field_routes(Api& api, std::shared_ptr<Missions> missions);

}  // namespace pelmar

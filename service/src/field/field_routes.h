#pragma once
#include <memory>

#include "field/agenda_feed.h"
#include "field/missions.h"
#include "http/api.h"
#include "planning/calendars.h"

namespace pelmar {

// Missions, the week of the planning and the published planning (owner routes), and the
// published planning's public address.
void add_field_routes(Api& api, Services& services, std::shared_ptr<Missions> missions,
                      std::shared_ptr<Calendars> calendars, std::shared_ptr<AgendaFeed> feed);

}  // namespace pelmar

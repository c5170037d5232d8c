#pragma once
#include <memory>

#include "http/api.h"
#include "planning/calendars.h"

namespace pelmar {

// The planning settings and the linked outside calendars (owner routes).
void add_planning_routes(Api& api, Services& services, std::shared_ptr<Calendars> calendars);
// `POST /_test/calendars`: what an outside calendar's address answers.
void add_calendar_test_hooks(Api& api, std::shared_ptr<CalendarSource> source);

}  // namespace pelmar

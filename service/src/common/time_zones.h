#pragma once
// Calendar dates of an organisation: "today" and the date of an instant are
// read in the organisation's time zone, from the system's time-zone database.
#include <string>
#include <string_view>

#include "common/clock.h"

namespace pelmar {

inline constexpr const char* kDefaultTimeZone = "Europe/Paris";

bool is_time_zone(std::string_view name);
// The zone itself, or Europe/Paris when it is empty or unknown.
std::string effective_time_zone(std::string_view name);
// `YYYY-MM-DD` of the instant in the zone (Europe/Paris when the zone is empty or unknown).
std::string calendar_date_in(TimePoint t, std::string_view zone);

}  // namespace pelmar

#pragma once
// Calendar dates of quotes: "today" and validity ends are days in the
// organisation's own time zone.
#include <cstdint>
#include <string>

#include "common/clock.h"
#include "store/store.h"

namespace pelmar {

// `YYYY-MM-DD` of the instant in the organisation's time zone.
std::string organization_date(Db& db, const std::string& organization_id, TimePoint t);
std::string add_days(const std::string& date, std::int64_t days);

}  // namespace pelmar

#pragma once
// Calendar dates of an organisation: "today", the date a document was signed or issued and
// its validity end are days in the organisation's own time zone.
#include <cstdint>
#include <string>

#include "common/clock.h"
#include "store/store.h"

namespace pelmar {

// The organisation's time zone as stored (empty when unknown: read as Europe/Paris).
std::string organization_time_zone(Db& db, const std::string& organization_id);
// `YYYY-MM-DD` of the instant in the organisation's time zone.
std::string organization_date(Db& db, const std::string& organization_id, TimePoint t);
std::string add_days(const std::string& date, std::int64_t days);
// The same day `months` calendar months later, or the month's last day when it has no such day.
std::string add_months(const std::string& date, int months);

}  // namespace pelmar

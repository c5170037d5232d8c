/*
 * Looks zone names up in the time-zone database and reads the local date of an instant there.
 * Lookups of given names go through find_zone, which turns the library's exception into a null
 * pointer that the callers answer with the default zone.
 */
#include "common/time_zones.h"

#include <date/tz.h>

#include <cstdio>

namespace pelmar {

namespace {
const date::time_zone* find_zone(std::string_view name) {
  if (name.empty()) return nullptr;
  try {
    return date::locate_zone(std::string(name));
  } catch (const std::exception&) {
    return nullptr;
  }
}

const date::time_zone* zone_or_default(std::string_view name) {
  if (auto* z = find_zone(name)) return z;
  return date::locate_zone(kDefaultTimeZone);
}
}  // namespace

bool is_time_zone(std::string_view name) { return find_zone(name) != nullptr; }

std::string effective_time_zone(std::string_view name) {
  return is_time_zone(name) ? std::string(name) : std::string(kDefaultTimeZone);
}

// The offset is the one in force at that instant: 2024-06-30T22:30Z is already 2024-07-01 in
// Paris.
std::string calendar_date_in(TimePoint t, std::string_view zone) {
  const auto local = zone_or_default(zone)->to_local(t);
  const date::year_month_day ymd{date::floor<date::days>(local)};
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
  return out;
}

}  // namespace pelmar

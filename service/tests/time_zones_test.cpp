// Calendar dates in an organisation's time zone, around midnight and the clock changes.
#include <gtest/gtest.h>

#include "common/time_zones.h"

namespace {

using namespace pelmar;

TEST(TimeZones, DateOfAnInstantFollowsTheZone) {
  struct Case {
    const char* instant;
    const char* zone;
    const char* date;
  } cases[] = {
      {"2026-03-01T22:59:59.999Z", "Europe/Paris", "2026-03-01"},  // winter: UTC+1
      {"2026-03-01T23:00:00.000Z", "Europe/Paris", "2026-03-02"},
      {"2026-07-01T21:59:59.000Z", "Europe/Paris", "2026-07-01"},  // summer: UTC+2
      {"2026-07-01T22:00:00.000Z", "Europe/Paris", "2026-07-02"},
      {"2026-12-31T20:00:00.000Z", "Indian/Reunion", "2027-01-01"},
      {"2027-01-01T03:00:00.000Z", "America/Martinique", "2026-12-31"},
      {"2026-07-01T22:00:00.000Z", "", "2026-07-02"},             // no zone: Europe/Paris
      {"2026-07-01T22:00:00.000Z", "Mars/Olympus", "2026-07-02"},  // unknown zone: Europe/Paris
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.instant) + " " + c.zone);
    EXPECT_EQ(calendar_date_in(*parse_instant(c.instant), c.zone), c.date);
  }
}

TEST(TimeZones, UnknownOrEmptyZonesFallBackToParis) {
  EXPECT_TRUE(is_time_zone("Europe/Paris"));
  EXPECT_FALSE(is_time_zone(""));
  EXPECT_FALSE(is_time_zone("Europe/Atlantis"));
  EXPECT_EQ(effective_time_zone("America/Cayenne"), "America/Cayenne");
  EXPECT_EQ(effective_time_zone("nowhere"), "Europe/Paris");
}

}  // namespace

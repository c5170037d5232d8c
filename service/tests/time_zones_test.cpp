// Calendar dates in an organisation's time zone, around midnight and the clock changes.
#include "common/time_zones.h"

#include <gtest/gtest.h>

#include "common/local_times.h"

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
      {"2026-07-01T22:00:00.000Z", "", "2026-07-02"},              // no zone: Europe/Paris
      {"2026-07-01T22:00:00.000Z", "Mars/Olympus", "2026-07-02"},  // unknown zone: Europe/Paris
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.instant) + " " + c.zone);
    EXPECT_EQ(calendar_date_in(*parse_instant(c.instant), c.zone), c.date);
  }
}

// The check refuses a name that merely looks right, such as Europe/Atlantis; effective_time_zone
// keeps a known zone and replaces the others.
TEST(TimeZones, UnknownOrEmptyZonesFallBackToParis) {
  EXPECT_TRUE(is_time_zone("Europe/Paris"));
  EXPECT_FALSE(is_time_zone(""));
  EXPECT_FALSE(is_time_zone("Europe/Atlantis"));
  EXPECT_EQ(effective_time_zone("America/Cayenne"), "America/Cayenne");
  EXPECT_EQ(effective_time_zone("nowhere"), "Europe/Paris");
}

TEST(LocalTimes, LocalTimesToInstantsAroundTheClockChanges) {
  const LocalZone paris("Europe/Paris");
  struct {
    const char* day;
    // Wall-clock minutes since local midnight, not elapsed time: 9 * 60 is 09:00 even on a day of
    // 23 or 25 hours.
    int minute;
    const char* instant;
  } cases[] = {
      {"2027-01-04", 9 * 60, "2027-01-04T08:00:00.000Z"},
      {"2027-03-28", 2 * 60 + 30, "2027-03-28T01:00:00.000Z"},  // skipped: the first instant after the gap
      {"2027-03-28", 3 * 60, "2027-03-28T01:00:00.000Z"},
      {"2027-10-31", 2 * 60 + 30, "2027-10-31T00:30:00.000Z"},  // lived twice: its first passage
      {"2027-10-31", 3 * 60, "2027-10-31T02:00:00.000Z"},
  };
  for (const auto& c : cases) {
    const auto t = paris.at(*parse_day(c.day), c.minute);
    EXPECT_EQ(format_instant(t), c.instant) << c.day << " " << c.minute;
  }
  // 23:59 in Paris, back on UTC+1. The clock reads minute 1439 although 1499 minutes have passed
  // on this 25-hour day.
  const auto late = *parse_instant("2027-10-31T22:59:00Z");
  EXPECT_EQ(day_text(paris.day_of(late)), "2027-10-31");
  EXPECT_EQ(paris.minute_of(late), 23 * 60 + 59);
  // One millisecond past 09:00 goes up to 09:15, while an instant already on a quarter stays where
  // it is.
  EXPECT_EQ(format_instant(paris.round_up(*parse_instant("2027-01-04T08:00:00.001Z"), 15)), "2027-01-04T08:15:00.000Z");
  EXPECT_EQ(format_instant(paris.round_up(*parse_instant("2027-01-04T08:15:00Z"), 15)), "2027-01-04T08:15:00.000Z");
  // Half-hour zones round on their own quarters.
  EXPECT_EQ(format_instant(LocalZone("Asia/Kolkata").round_up(*parse_instant("2027-01-04T08:01:00Z"), 60)),
            "2027-01-04T08:30:00.000Z");
  // Monday is 0 and Sunday 6. The second date lies before 1970, where a plain remainder of a
  // negative day count would give the wrong weekday.
  EXPECT_EQ(weekday_of(*parse_day("2027-01-04")), 0);
  EXPECT_EQ(weekday_of(*parse_day("1969-12-28")), 6);
  EXPECT_FALSE(parse_day("2027-02-29"));
}

}  // namespace

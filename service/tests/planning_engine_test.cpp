// What the planning counts as free, on small plannings in Europe/Paris: working hours Monday to
// Friday 08:00–17:00, and one rule or booking changed per case.
#include <gtest/gtest.h>

#include <cstdio>

#include "planning/free_ranges.h"

namespace {

using namespace pelmar;
using std::chrono::minutes;

// Must be the zone named in `week_planning()`, since the tests write and read local times through
// it.
const LocalZone kParis("Europe/Paris");

// The text must be a valid date, as the result is dereferenced unchecked.
DayNumber day(const char* text) { return *parse_day(text); }
// A local time of Paris, "2027-01-04 09:30".
TimePoint at(const std::string& when) {
  // Cut by position, so both date and time need their leading zeros: "2027-01-04 09:30" gives the
  // day and minute 9 * 60 + 30 = 570.
  return kParis.at(day(when.substr(0, 10).c_str()), std::stoi(when.substr(11, 2)) * 60 + std::stoi(when.substr(14, 2)));
}

// The neutral starting point: no margin, no notice, one job at a time. Each case changes only what
// it is about, so a different result comes from that change.
PlanningInputs week_planning() {
  PlanningInputs in;
  in.time_zone = "Europe/Paris";
  in.work_days = {true, true, true, true, true, false, false};
  in.hours = WorkHours{8 * 60, 17 * 60};
  in.rules.buffer_minutes = 0;
  in.rules.notice_days = 0;
  in.rules.parallel_jobs = 1;
  in.rules.default_duration_minutes = 60;
  // Early enough that the present moment cuts nothing from Monday the 4th.
  in.now = at("2027-01-03 20:00");  // the Sunday before
  return in;
}

// "08:00-12:00 13:30-17:00", in Paris time.
std::string shown(const std::vector<TimeRange>& ranges) {
  std::string out;
  for (const auto& r : ranges) {
    char text[48];
    const int a = kParis.minute_of(r.start), b = kParis.minute_of(r.end);
    std::snprintf(text, sizeof text, "%02d:%02d-%02d:%02d", a / 60, a % 60, b / 60, b % 60);
    out += (out.empty() ? "" : " ") + std::string(text);
  }
  return out;
}

TEST(PlanningEngine, FreeRangesOfAWorkingDay) {
  struct Case {
    const char* name;
    // Applied to a fresh planning, so no case sees the changes of another.
    std::function<void(PlanningInputs&)> change;
    const char* free;  // on Monday 2027-01-04
  };
  const Case cases[] = {
      {"the working hours", [](PlanningInputs&) {}, "08:00-17:00"},
      {"minus the lunch break",
       [](PlanningInputs& in) {
         in.rules.break_start_minute = 12 * 60;
         in.rules.break_end_minute = 13 * 60 + 30;
       },
       "08:00-12:00 13:30-17:00"},
      {"a mission widened by the margin on each side",
       [](PlanningInputs& in) {
         // 10:00–11:00 grows by 30 minutes on each side to 09:30–11:30.
         in.rules.buffer_minutes = 30;
         in.bookings = {Booking::timed(at("2027-01-04 10:00"), 60)};
       },
       "08:00-09:30 11:30-17:00"},
      {"a mission without duration lasts the usual length",
       [](PlanningInputs& in) {
         // The usual length plays two parts: it makes the mission end at 11:30, and it is the
         // shortest range still offered.
         in.rules.default_duration_minutes = 90;
         in.bookings = {Booking::timed(at("2027-01-04 10:00"), std::nullopt)};
       },
       "08:00-10:00 11:30-17:00"},
      {"two jobs at a time: one mission leaves the time free",
       [](PlanningInputs& in) {
         in.rules.parallel_jobs = 2;
         in.bookings = {Booking::timed(at("2027-01-04 10:00"), 60)};
       },
       "08:00-17:00"},
      {"two jobs at a time: only where two missions overlap",
       [](PlanningInputs& in) {
         // The missions run 09:00–11:00 and 10:00–12:00, so both jobs are taken only from 10:00 to
         // 11:00.
         in.rules.parallel_jobs = 2;
         in.bookings = {Booking::timed(at("2027-01-04 09:00"), 120), Booking::timed(at("2027-01-04 10:00"), 120)};
       },
       "08:00-10:00 11:00-17:00"},
      {"back-to-back missions do not overlap",
       [](PlanningInputs& in) {
         // The end of a mission is not part of it: at 10:00 one stops as the other starts, and the
         // count stays at one of two.
         in.rules.parallel_jobs = 2;
         in.bookings = {Booking::timed(at("2027-01-04 09:00"), 60), Booking::timed(at("2027-01-04 10:00"), 60)};
       },
       "08:00-17:00"},
      {"a mission without a time takes its whole days",
       [](PlanningInputs& in) { in.bookings = {Booking::whole_days(day("2027-01-03"), day("2027-01-05"))}; }, ""},
      {"a whole day and a timed mission fill two jobs",
       [](PlanningInputs& in) {
         // The whole-day mission takes one job all day, so the hour from 14:00 takes the second
         // and last one.
         in.rules.parallel_jobs = 2;
         in.bookings = {Booking::whole_days(day("2027-01-04"), day("2027-01-04")),
                        Booking::timed(at("2027-01-04 14:00"), 60)};
       },
       "08:00-14:00 15:00-17:00"},
      {"a busy hour is taken whatever the jobs at a time",
       [](PlanningInputs& in) {
         // Busy hours are not counted against the jobs at a time; they block the time outright.
         in.rules.parallel_jobs = 5;
         in.busy = {{at("2027-01-04 10:00"), at("2027-01-04 11:00")}};
       },
       "08:00-10:00 11:00-17:00"},
      {"busy hours widened by the margin; the rest starts on the quarter; short ranges dropped",
       [](PlanningInputs& in) {
         // 09:00–09:40 becomes 08:45–09:55. The 45 minutes from 08:00 are shorter than the usual
         // 60 and are dropped, and 09:55 moves up to 10:00.
         in.rules.buffer_minutes = 15;
         in.busy = {{at("2027-01-04 09:00"), at("2027-01-04 09:40")}};
       },
       "10:00-17:00"},
      {"overlapping busy hours of several calendars",
       [](PlanningInputs& in) {
         // The first two merge into 09:00–13:00; the third runs into Tuesday and takes the end of
         // Monday from 16:30.
         in.busy = {{at("2027-01-04 09:00"), at("2027-01-04 12:00")},
                    {at("2027-01-04 11:00"), at("2027-01-04 13:00")},
                    {at("2027-01-04 16:30"), at("2027-01-05 10:00")}};
       },
       "08:00-09:00 13:00-16:30"},
      {"a range shorter than the usual length is dropped",
       [](PlanningInputs& in) {
         // The missions end at 10:30 and 16:30. The 90 minutes before the first and the 30 after
         // the second are under 120, which leaves only the middle.
         in.rules.default_duration_minutes = 120;
         in.bookings = {Booking::timed(at("2027-01-04 09:30"), 60), Booking::timed(at("2027-01-04 15:30"), 60)};
       },
       "10:30-15:30"},
      {"nothing before now, from the next quarter hour", [](PlanningInputs& in) { in.now = at("2027-01-04 10:07"); },
       "10:15-17:00"},
      {"no hours set: nothing is free", [](PlanningInputs& in) { in.hours.reset(); }, ""},
  };
  for (const auto& c : cases) {
    auto in = week_planning();
    c.change(in);
    EXPECT_EQ(shown(FreeRanges(in).of_day(day("2027-01-04"))), c.free) << c.name;
  }
}

TEST(PlanningEngine, NoticeCountsWorkingDays) {
  // The day of `now` does not count. From Monday the 4th, five days of notice are the 5th, 6th,
  // 7th, 8th and 11th, and the last of them is already free.
  struct {
    const char* now;
    int notice;
    const char* first_free_day;
  } cases[] = {
      {"2027-01-08 10:00", 0, "2027-01-08"},                                         // Friday, the same day
      {"2027-01-08 10:00", 1, "2027-01-11"},                                         // over the weekend to Monday
      {"2027-01-08 10:00", 2, "2027-01-12"}, {"2027-01-09 10:00", 1, "2027-01-11"},  // from a Saturday
      {"2027-01-04 10:00", 5, "2027-01-11"},
  };
  for (const auto& c : cases) {
    auto in = week_planning();
    in.now = at(c.now);
    in.rules.notice_days = c.notice;
    const auto next = FreeRanges(in).next(60);
    ASSERT_TRUE(next) << c.now << " notice " << c.notice;
    EXPECT_EQ(day_text(kParis.day_of(next->start)), c.first_free_day) << c.now << " notice " << c.notice;
    // Nothing is free the day before. This says most in the case of the 12th, where the day before
    // is a working Monday held back by the notice alone; in the others it is a Sunday or already
    // past.
    EXPECT_TRUE(FreeRanges(in).of_day(day(c.first_free_day) - 1).empty());
  }
}

TEST(PlanningEngine, BothClockChanges) {
  auto in = week_planning();
  // Both clock changes fall on a Sunday, which the usual week leaves out.
  in.work_days = {true, true, true, true, true, true, true};
  // Spring forward, 28 March 2027 at 02:00: from 02:30, a time that does not exist, to 05:00.
  in.hours = WorkHours{2 * 60 + 30, 5 * 60};
  auto spring = FreeRanges(in).of_day(day("2027-03-28"));
  ASSERT_EQ(spring.size(), 1u);
  EXPECT_EQ(format_instant(spring[0].start), "2027-03-28T01:00:00.000Z");  // 03:00 summer time
  // The missing start moves to 03:00, so two hours remain until 05:00.
  EXPECT_EQ(spring[0].end - spring[0].start, minutes(120));
  // Fall back, 31 October 2027 at 03:00: from 01:00 to 04:00 lasts four hours.
  in.hours = WorkHours{60, 4 * 60};
  auto fall = FreeRanges(in).of_day(day("2027-10-31"));
  ASSERT_EQ(fall.size(), 1u);
  EXPECT_EQ(format_instant(fall[0].start), "2027-10-30T23:00:00.000Z");
  // 01:00 is still summer time (23:00 UTC the day before) and 04:00 is winter time (03:00 UTC),
  // hence 240 minutes where the clock shows three hours.
  EXPECT_EQ(fall[0].end - fall[0].start, minutes(240));
  // A mission taking that whole day leaves nothing of its 25 hours, and the next day whole.
  in.bookings = {Booking::whole_days(day("2027-10-31"), day("2027-10-31"))};
  // The hours are still 01:00 to 04:00, so the mission has to cover the repeated hour too.
  EXPECT_TRUE(FreeRanges(in).of_day(day("2027-10-31")).empty());
  EXPECT_EQ(FreeRanges(in).of_day(day("2027-11-01")).size(), 1u);
}

TEST(PlanningEngine, NextFreeRangeWithinTheHorizon) {
  auto in = week_planning();
  in.work_days = {true, true, true, true, true, true, true};
  const DayNumber today = day("2027-01-03");
  // The search covers 60 days counting today, so today + 59 is the last one it can return. Booked
  // through today + 58, that day is found; booked through today + 59, nothing is, although the day
  // after has no booking.
  in.bookings = {Booking::whole_days(today, today + 58)};
  const auto next = FreeRanges(in).next(60);
  ASSERT_TRUE(next);
  EXPECT_EQ(kParis.day_of(next->start), today + 59);
  in.bookings = {Booking::whole_days(today, today + 59)};
  EXPECT_FALSE(FreeRanges(in).next(60));
  // The bookings go first, so that the missing hours alone explain the empty result.
  in.bookings.clear();
  in.hours.reset();
  EXPECT_FALSE(FreeRanges(in).next(60));
}

}  // namespace

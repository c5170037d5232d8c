// The planning's own work, in one thread: the free ranges of a crowded week with the next free
// range, and the reading of an outside calendar of the largest size taken (5 MiB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "planning/free_ranges.h"
#include "planning/ical_reader.h"

namespace {

using namespace pelmar;
using std::chrono::minutes;

// Measures two separate jobs of the planning: working out free ranges from bookings and busy
// times, and turning calendar text into busy times. Both share this time zone and this Monday,
// from which the other dates are counted in days. The inputs follow from loop counters alone, so
// each run sees the same ones, and they are built before timing starts. The counters report what
// the last round found, which shows whether the amount of work has changed.
const LocalZone kParis("Europe/Paris");
const DayNumber kMonday = *parse_day("2027-01-04");

// 200 missions over the week's working days and 3 calendars of 2 000 short busy times each over
// the 60 days ahead, two jobs at a time and a lunch break.
PlanningInputs crowded_week() {
  PlanningInputs in;
  in.time_zone = "Europe/Paris";
  in.work_days = {true, true, true, true, true, true, false};
  in.hours = WorkHours{7 * 60, 19 * 60};
  in.rules.buffer_minutes = 0;
  in.rules.notice_days = 0;
  in.rules.parallel_jobs = 2;
  in.rules.default_duration_minutes = 15;
  in.rules.break_start_minute = 12 * 60;
  in.rules.break_end_minute = 13 * 60;
  // Sunday at 20:00, the evening before: with no notice days, the whole measured week still lies
  // ahead.
  in.now = kParis.at(kMonday - 1, 20 * 60);
  // Days go round Monday to Saturday. One booking in 25 takes whole days, 8 in all; the others
  // start between 7:00 and 17:59 and last 30 to 75 minutes. For i = 1 that is Tuesday at 7:37 for
  // 45 minutes.
  for (int i = 0; i < 200; ++i)
    in.bookings.push_back(
        i % 25 == 0 ? Booking::whole_days(kMonday + i % 6, kMonday + i % 6)
                    : Booking::timed(kParis.at(kMonday + i % 6, 7 * 60 + (i * 37) % (11 * 60)), 30 + (i % 4) * 15));
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 2000; ++i) {
      // Each calendar spreads its times over days 0 to 60 in ascending order, about 33 a day, and
      // c * 97 shifts the calendars against each other. For c = 1, i = 100: day 3, minute 5'397 %
      // 1'440 = 1'077, so Thursday at 17:57, for 10 minutes.
      const auto start = kParis.at(kMonday + (i * 61) / 2000, (i * 53 + c * 97) % (24 * 60));
      in.busy.push_back({start, start + minutes(5 + (i % 3) * 5)});
    }
  return in;
}

void week(benchmark::State& state) {
  const auto in = crowded_week();
  size_t ranges = 0;
  for (auto _ : state) {
    // Built inside the loop, so that the cost of constructing it from the inputs is measured with
    // the queries.
    const FreeRanges free(in);
    ranges = 0;
    for (DayNumber day = kMonday; day < kMonday + 7; ++day) ranges += free.of_day(day).size();
    benchmark::DoNotOptimize(free.next(60));
  }
  state.counters["free_ranges"] = double(ranges);
}
BENCHMARK(week)->Unit(benchmark::kMillisecond);

// An export as Google writes it: years of appointments with their texts, weekly series, zones.
std::string large_calendar() {
  std::string text =
      "BEGIN:VCALENDAR\r\nPRODID:-//Google Inc//Google Calendar 70.9054//EN\r\nVERSION:2.0\r\nCALSCALE:GREGORIAN\r\n"
      "METHOD:PUBLISH\r\nX-WR-CALNAME:Camille\r\nX-WR-TIMEZONE:Europe/Paris\r\nBEGIN:VTIMEZONE\r\nTZID:Europe/Paris\r\n"
      "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:19700329T020000\r\n"
      "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\n"
      "TZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
      "END:STANDARD\r\nEND:VTIMEZONE\r\n";
  char event[1024];
  // The margin of 2048 covers the last event, at most 1023 characters, and the closing line, so
  // the text stays under the limit.
  for (int i = 0; text.size() < kCalendarMaxBytes - 2048; ++i) {
    // Year, month and day turn like the wheels of a counter, and days stop at 28 so that each date
    // exists in any month. For i = 1000: 10 April 2020 at 8:00.
    const int year = 2019 + (i % 9), month = 1 + (i / 9) % 12, day = 1 + (i / 108) % 28, hour = 8 + i % 10;
    std::snprintf(event, sizeof event,
                  "BEGIN:VEVENT\r\nDTSTART;TZID=Europe/Paris:%04d%02d%02dT%02d0000\r\n"
                  "DTEND;TZID=Europe/Paris:%04d%02d%02dT%02d4500\r\n%sDTSTAMP:20261220T101010Z\r\n"
                  "UID:%08d-abcd@google.com\r\nCREATED:20180101T090000Z\r\n"
                  "DESCRIPTION:Rappeler la veille. Code de la porte 4521B\\, deuxième étage à gauche.\\nApporter "
                  "les\r\n  plans et le devis signé.\r\nLAST-MODIFIED:20261101T080000Z\r\n"
                  "LOCATION:12 rue des Lilas\\, 69003 Lyon\\, France\r\nSEQUENCE:0\r\nSTATUS:CONFIRMED\r\n"
                  "SUMMARY:Rendez-vous %d\r\nTRANSP:OPAQUE\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                  "DESCRIPTION:This is an event reminder\r\nTRIGGER:-P0DT0H30M0S\r\nEND:VALARM\r\nEND:VEVENT\r\n",
                  year, month, day, hour, year, month, day, hour, i % 40 == 0 ? "RRULE:FREQ=WEEKLY;BYDAY=TU\r\n" : "",
                  i, i);
    text += event;
  }
  return text + "END:VCALENDAR\r\n";
}

void calendar(benchmark::State& state) {
  const auto text = large_calendar();
  // From 2026-12-28 to 2027-03-06, while the events start from 2019 on: single ones mostly fall
  // outside, but the endless weekly series reach into it.
  const TimeRange window{kParis.at(kMonday - 7, 0), kParis.at(kMonday + 61, 0)};
  size_t busy = 0;
  for (auto _ : state) {
    const auto reading = read_calendar(text, window, "Europe/Paris");
    busy = reading.busy.size();
    benchmark::DoNotOptimize(reading);
  }
  state.counters["bytes"] = double(text.size());
  state.counters["busy"] = double(busy);
}
BENCHMARK(calendar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

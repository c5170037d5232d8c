// Outside calendars as Google and Outlook publish them, read into their busy hours, and the
// calendars that are not, or not whole, or too large.
#include "planning/ical_reader.h"

#include <gtest/gtest.h>

namespace {

using namespace pelmar;

// From Sunday 3 January 2027 to 5 April 2027.
const TimeRange kWindow{*parse_instant("2027-01-02T23:00:00Z"), *parse_instant("2027-04-04T22:00:00Z")};

// Raw strings end their lines with a bare line feed, while iCalendar asks for CRLF. The input must
// not hold CRLF already, or each carriage return would be doubled.
std::string crlf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\r\n";
    else out += c;
  }
  return out;
}

// Writes each busy period in UTC down to the minute: the first 16 characters of an instant are,
// for example, 2027-01-04T13:00. The order of the reading is kept, so comparing with a list also
// checks the sorting.
std::vector<std::string> shown(const CalendarReading& r) {
  std::vector<std::string> out;
  for (const auto& b : r.busy)
    out.push_back(format_instant(b.start).substr(0, 16) + "/" + format_instant(b.end).substr(0, 16));
  return out;
}

// Paris by its rules: UTC+1 in winter and UTC+2 from the last Sunday of March to the last Sunday
// of October. It ends with a line break, so an event can follow it directly.
const char* kParisZone = R"(BEGIN:VTIMEZONE
TZID:Europe/Paris
X-LIC-LOCATION:Europe/Paris
BEGIN:DAYLIGHT
TZOFFSETFROM:+0100
TZOFFSETTO:+0200
TZNAME:CEST
DTSTART:19700329T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU
END:DAYLIGHT
BEGIN:STANDARD
TZOFFSETFROM:+0200
TZOFFSETTO:+0100
TZNAME:CET
DTSTART:19701025T030000
RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU
END:STANDARD
END:VTIMEZONE
)";

// The weekly series counts four Mondays: the 4th, 11th, 18th and 25th. The excluded 11th still
// uses up one of the four, and the event with the same UID and a RECURRENCE-ID replaces the 18th
// instead of adding to it. 14:00 in Paris is 13:00 UTC in January. The event of November 2026 lies
// before the window and gives nothing.
TEST(CalendarReader, AGoogleExport) {
  const auto text = crlf(std::string(R"(BEGIN:VCALENDAR
PRODID:-//Google Inc//Google Calendar 70.9054//EN
VERSION:2.0
CALSCALE:GREGORIAN
METHOD:PUBLISH
X-WR-CALNAME:Camille
X-WR-TIMEZONE:Europe/Paris
)") + kParisZone + R"(BEGIN:VEVENT
DTSTART;TZID=Europe/Paris:20270104T140000
DTEND;TZID=Europe/Paris:20270104T150000
RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=4
EXDATE;TZID=Europe/Paris:20270111T140000
DTSTAMP:20270101T100000Z
UID:weekly@google.com
CREATED:20261201T100000Z
SUMMARY:Kiné
TRANSP:OPAQUE
END:VEVENT
BEGIN:VEVENT
DTSTART;TZID=Europe/Paris:20270118T160000
DTEND;TZID=Europe/Paris:20270118T170000
DTSTAMP:20270101T100000Z
UID:weekly@google.com
RECURRENCE-ID;TZID=Europe/Paris:20270118T140000
SUMMARY:Kiné (déplacé)
END:VEVENT
BEGIN:VEVENT
DTSTART;VALUE=DATE:20270106
DTEND;VALUE=DATE:20270108
DTSTAMP:20270101T100000Z
UID:leave@google.com
SUMMARY:Congés
TRANSP:OPAQUE
END:VEVENT
BEGIN:VEVENT
DTSTART;VALUE=DATE:20270105
DTEND;VALUE=DATE:20270106
DTSTAMP:20270101T100000Z
UID:birthday@google.com
SUMMARY:Anniversaire de Léa
TRANSP:TRANSPARENT
END:VEVENT
BEGIN:VEVENT
DTSTART:20270105T130000Z
DTEND:20270105T133000Z
DTSTAMP:20270101T100000Z
UID:call@google.com
SUMMARY:Appel, banque
BEGIN:VALARM
ACTION:DISPLAY
TRIGGER:-P0DT0H10M0S
DESCRIPTION:Rappel
END:VALARM
END:VEVENT
BEGIN:VEVENT
DTSTART:20261101T100000Z
DTEND:20261101T110000Z
DTSTAMP:20270101T100000Z
UID:old@google.com
SUMMARY:Passé
END:VEVENT
END:VCALENDAR
)");
  // The last argument is the zone for times that name none, such as the whole-day events here.
  const auto r = read_calendar(text, kWindow, "Europe/Paris");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_FALSE(r.truncated);
  EXPECT_EQ(shown(r), (std::vector<std::string>{
                          "2027-01-04T13:00/2027-01-04T14:00",  // the series, in Paris winter time
                          "2027-01-05T13:00/2027-01-05T13:30",  // in UTC; the transparent day is left out
                          "2027-01-05T23:00/2027-01-07T23:00",  // two whole local days
                          "2027-01-18T15:00/2027-01-18T16:00",  // the occurrence moved; the 11th excluded
                          "2027-01-25T13:00/2027-01-25T14:00",
                      }));
}

// What differs from the other export: a zone under a Windows name that only its own VTIMEZONE
// explains, a folded UID line, rules written before the start, a cancelled event that must be
// dropped, durations in place of ends, and extra dates. The daily series ends at 08:00 UTC on the
// 8th, which is 09:00 in Paris and exactly its last start, so that day is included.
TEST(CalendarReader, AnOutlookExport) {
  const auto text = crlf(R"(BEGIN:VCALENDAR
METHOD:PUBLISH
PRODID:Microsoft Exchange Server 2010
VERSION:2.0
X-WR-CALNAME:Calendrier
BEGIN:VTIMEZONE
TZID:Romance Standard Time
BEGIN:STANDARD
DTSTART:16010101T030000
TZOFFSETFROM:+0200
TZOFFSETTO:+0100
RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=10
END:STANDARD
BEGIN:DAYLIGHT
DTSTART:16010101T020000
TZOFFSETFROM:+0100
TZOFFSETTO:+0200
RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=3
END:DAYLIGHT
END:VTIMEZONE
BEGIN:VEVENT
DESCRIPTION:\n
RRULE:FREQ=DAILY;UNTIL=20270108T080000Z;INTERVAL=1
EXDATE;TZID=Romance Standard Time:20270106T090000
UID:040000008200E00074C5B7101A82E00800000000A0D1A7F3C0D2DA01000000000000000
 01000000047E8F1D2A9B0C44A8E2F3B4C5D6E7F80
SUMMARY:Occupé
DTSTART;TZID=Romance Standard Time:20270104T090000
DTEND;TZID=Romance Standard Time:20270104T093000
CLASS:PUBLIC
PRIORITY:5
DTSTAMP:20270101T120000Z
TRANSP:OPAQUE
STATUS:CONFIRMED
SEQUENCE:0
X-MICROSOFT-CDO-APPT-SEQUENCE:0
X-MICROSOFT-CDO-BUSYSTATUS:BUSY
X-MICROSOFT-CDO-INTENDEDSTATUS:BUSY
X-MICROSOFT-CDO-ALLDAYEVENT:FALSE
X-MICROSOFT-CDO-IMPORTANCE:1
X-MICROSOFT-CDO-INSTTYPE:1
END:VEVENT
BEGIN:VEVENT
UID:cancelled-outlook
SUMMARY:Annulé : réunion
DTSTART;TZID=Romance Standard Time:20270105T140000
DTEND;TZID=Romance Standard Time:20270105T150000
STATUS:CANCELLED
END:VEVENT
BEGIN:VEVENT
UID:after-the-clock-change
SUMMARY:Occupé
DTSTART;TZID=Romance Standard Time:20270329T100000
DURATION:PT2H
END:VEVENT
BEGIN:VEVENT
UID:floating
SUMMARY:Occupé
DTSTART:20270110T100000
DTEND:20270110T110000
END:VEVENT
BEGIN:VEVENT
UID:extra-dates
DTSTART:20270120T100000Z
DURATION:PT1H
RDATE:20270122T100000Z,20270124T100000Z
END:VEVENT
END:VCALENDAR
)");
  const auto r = read_calendar(text, kWindow, "Europe/Paris");
  ASSERT_TRUE(r.ok()) << r.error;
  // The event of 29 March starts at 10:00 local time, the day after the change to summer time, so
  // it is 08:00 UTC and, with its two hours, ends at 10:00.
  EXPECT_EQ(
      shown(r),
      (std::vector<std::string>{
          "2027-01-04T08:00/2027-01-04T08:30",  // daily to the 8th, the 6th excluded
          "2027-01-05T08:00/2027-01-05T08:30", "2027-01-07T08:00/2027-01-07T08:30", "2027-01-08T08:00/2027-01-08T08:30",
          "2027-01-10T09:00/2027-01-10T10:00",  // floating: read in the organisation's zone
          "2027-01-20T10:00/2027-01-20T11:00", "2027-01-22T10:00/2027-01-22T11:00", "2027-01-24T10:00/2027-01-24T11:00",
          "2027-03-29T08:00/2027-03-29T10:00",  // summer time by the zone's own rules
      }));
}

TEST(CalendarReader, WhatIsNotAWholeCalendarIsRefused) {
  // A well-formed event, so that where it is used the refusal comes from what surrounds it.
  const std::string event =
      "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20270105T100000Z\r\nDTEND:20270105T110000Z\r\nEND:VEVENT\r\n";
  // The codes separate what is no calendar at all, what is one but can't be read whole, and what
  // is too large.
  struct {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"a web page", "<!DOCTYPE html><html><body>Connexion</body></html>", "PAS_UN_AGENDA"},
      {"nothing", "", "PAS_UN_AGENDA"},
      {"an address book", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Léa\r\nEND:VCARD\r\n", "PAS_UN_AGENDA"},
      {"cut short", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + event + "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:2027",
       "ILLISIBLE"},
      {"an event without its start",
       "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTEND:20270105T110000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
       "ILLISIBLE"},
      {"a start that is no time",
       "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:2027-13-45\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
       "ILLISIBLE"},
      {"nested too deep",
       "BEGIN:VCALENDAR\r\n" +
           [] {
             std::string s;
             // Each level is closed again below, so the text is balanced and only its depth can be
             // the reason to refuse it.
             for (int i = 0; i < 50; ++i) s += "BEGIN:VEVENT\r\n";
             for (int i = 0; i < 50; ++i) s += "END:VEVENT\r\n";
             return s;
           }() +
           "END:VCALENDAR\r\n",
       "ILLISIBLE"},
      {"a zone that changes every hour",
       "BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:Z\r\nBEGIN:DAYLIGHT\r\nDTSTART:19700101T000000\r\n"
       "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nRRULE:FREQ=HOURLY\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
       "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;TZID=Z:20270105T100000\r\nDTEND;TZID=Z:20270105T110000\r\nEND:VEVENT\r\n"
       "END:VCALENDAR\r\n",
       "ILLISIBLE"},
      {"a NUL byte", std::string("BEGIN:VCALENDAR\r\n") + event + std::string(1, '\0') + "END:VCALENDAR\r\n",
       "ILLISIBLE"},
      {"over 5 MiB", "BEGIN:VCALENDAR\r\n" + std::string(kCalendarMaxBytes, ' ') + "END:VCALENDAR\r\n", "TROP_GROS"},
  };
  for (const auto& c : cases) {
    const auto r = read_calendar(c.text, kWindow, "Europe/Paris");
    EXPECT_EQ(r.error, c.error) << c.name;
    // A refusal gives no partial result: the calendar cut short holds one whole event, and even
    // that one is not reported.
    EXPECT_TRUE(r.busy.empty()) << c.name;
  }
  // A calendar of exactly 5 MiB is read.
  std::string just = "BEGIN:VCALENDAR\r\n" + event + "END:VCALENDAR\r\n";
  // 17 is the length of the first line with its CRLF, so the filler goes between that line and the
  // event as blank lines. The base text has to be shorter than the limit, or the unsigned
  // subtraction would wrap around.
  just.insert(17, std::string(kCalendarMaxBytes - just.size(), '\n'));
  ASSERT_EQ(just.size(), kCalendarMaxBytes);
  EXPECT_TRUE(read_calendar(just, kWindow, "Europe/Paris").ok());
}

// The daily series starts in 1880 and takes more than 53,000 steps to reach the window, so the
// bound on steps has to leave room for ordinary long series. Its UNTIL, 06:00 UTC, is 07:00 in
// Paris, so the 5th is still included.
TEST(CalendarReader, ASeriesBegunYearsAgoIsFollowedIntoTheWindow) {
  const auto r = read_calendar(crlf(std::string("BEGIN:VCALENDAR\n") + kParisZone + R"(BEGIN:VEVENT
UID:weekly-since-2010
DTSTART;TZID=Europe/Paris:20100104T080000
DTEND;TZID=Europe/Paris:20100104T090000
RRULE:FREQ=WEEKLY;BYDAY=MO
END:VEVENT
BEGIN:VEVENT
UID:daily-until
DTSTART;TZID=Europe/Paris:18800101T070000
DTEND;TZID=Europe/Paris:18800101T071500
RRULE:FREQ=DAILY;UNTIL=20270105T060000Z
END:VEVENT
END:VCALENDAR
)"),
                               kWindow, "Europe/Paris");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_FALSE(r.truncated);
  const auto busy = shown(r);
  // The Mondays run from 4 January to 29 March.
  ASSERT_EQ(busy.size(), 13u + 3u);  // 13 Mondays; the daily one on the 3rd, 4th and 5th, 07:00 Paris time
  EXPECT_EQ(busy.front(), "2027-01-03T06:00/2027-01-03T06:15");
  // The two series are merged by start: the daily one on the 3rd and 4th, the Monday of the 4th at
  // 07:00 UTC, then the daily one on the 5th at index 3.
  EXPECT_EQ(busy[3], "2027-01-05T06:00/2027-01-05T06:15");
  EXPECT_EQ(busy.back(), "2027-03-29T06:00/2027-03-29T07:00");  // summer time from the 28th
}

TEST(CalendarReader, ABusyCalendarIsReadInPartWithinBounds) {
  // Every half hour: more occurrences in the window than are kept.
  const auto many = read_calendar(
      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20270101T000000Z\r\nDURATION:PT15M\r\n"
      "RRULE:FREQ=MINUTELY;INTERVAL=30\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
      kWindow, "Europe/Paris");
  // Passing a bound is not an error: the reading stays usable and only the truncated flag tells
  // that it is partial.
  ASSERT_TRUE(many.ok()) << many.error;
  EXPECT_TRUE(many.truncated);
  // The window spans 92 days less one hour, about 4,400 half hours, so the cap on kept occurrences
  // is what ends the reading.
  EXPECT_EQ(many.busy.size(), kCalendarMaxOccurrences);
  // The series starts two days before the window, and those early occurrences must not use up the
  // cap. The 15 minutes allow for one that begins before the window and runs into it.
  EXPECT_GE(many.busy.front().start, kWindow.start - std::chrono::minutes(15));

  // Every second since 2000: the steps before the window are bounded too.
  const auto endless = read_calendar(
      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20000101T000000Z\r\nDURATION:PT1S\r\n"
      "RRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
      kWindow, "Europe/Paris");
  ASSERT_TRUE(endless.ok()) << endless.error;
  EXPECT_TRUE(endless.truncated);
  // From 2000 to the window there are over 850 million seconds to step through. The bound is
  // reached long before, so nothing is found, and the flag keeps this from looking like a free
  // calendar.
  EXPECT_TRUE(endless.busy.empty());

  // Under a day with other parts, libical would try every minute for a match that never comes:
  // only the first occurrence is taken.
  const auto searching = read_calendar(
      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20270105T100000Z\r\nDURATION:PT1H\r\n"
      "RRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
      kWindow, "Europe/Paris");
  ASSERT_TRUE(searching.ok()) << searching.error;
  // The rule asks for 30 February, which never comes. The flag tells that the series was not
  // followed, while its start on 5 January is still reported as busy.
  EXPECT_TRUE(searching.truncated);
  EXPECT_EQ(shown(searching), std::vector<std::string>{"2027-01-05T10:00/2027-01-05T11:00"});
}

}  // namespace

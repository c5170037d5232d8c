#pragma once
// Reading an outside calendar (iCalendar, as Google and Outlook publish it) into the hours it
// takes: only the start and end of each busy occurrence are kept, never a title or a detail.
// The text is outside input: its size is checked before anything else, its nesting before it
// is parsed, and its recurrences are expanded within a window, a count and a step budget.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "planning/free_ranges.h"

namespace pelmar {

inline constexpr size_t kCalendarMaxBytes = 5 * 1024 * 1024;
inline constexpr size_t kCalendarMaxOccurrences = 2000;

struct CalendarReading {
  std::vector<TimeRange> busy;  // in order of start
  bool truncated = false;       // only part of the calendar was read
  std::string error;            // TROP_GROS, PAS_UN_AGENDA or ILLISIBLE; empty when read
  bool ok() const { return error.empty(); }
};

// The busy occurrences that meet `window`: events with a zone of their own (a VTIMEZONE of the
// text or a known zone name), in UTC, floating or all-day (floating and all-day times are read
// in `time_zone`), with DTEND or DURATION, their RRULE, RDATE and EXDATE expanded and their moved
// occurrences in place; transparent and cancelled events take no time.
CalendarReading read_calendar(std::string_view text, const TimeRange& window, const std::string& time_zone);

}  // namespace pelmar

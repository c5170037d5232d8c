/*
 * Gives a document its number, time and date in one step. take_number reads the clock, derives the
 * organisation's date and year from it, then raises that year's counter in a single statement and
 * formats the result.
 */
#include "numbering/document_numbers.h"

#include <cstdio>

#include "common/organization_dates.h"

namespace pelmar {

// Four digits are a minimum, not a limit: 7 gives F-2025-0007 and 12345 gives F-2025-12345.
std::string format_document_number(char prefix, int year, std::int64_t n) {
  char text[48];
  std::snprintf(text, sizeof text, "%c-%04d-%04lld", prefix, year, static_cast<long long>(n));
  return text;
}

NumberedAt take_number(Db& db, const Clock& clock, const std::string& organization_id, const DocumentSeries& series) {
  NumberedAt n;
  n.at = clock.now();
  n.date = organization_date(db, organization_id, n.at);
  // The year is that of the local date: 23:30 UTC on 31 December is already next year at UTC+1.
  const int year = std::stoi(n.date.substr(0, 4));
  // The tables' names are the series' constants, never input.
  const std::string first = series.start_table
                                ? std::string("coalesce((SELECT last_number FROM ") + series.start_table +
                                      " WHERE organization_id = ?1 AND year = ?2), 0) + 1"
                                : std::string("1");
  // The start table counts only when the year's row is created: a start of 41 makes the first
  // number 42, and later calls add one to the counter.
  SQLite::Statement bump(db, std::string("INSERT INTO ") + series.counter_table +
                                 " (organization_id, year, last_number) VALUES (?1, ?2, " + first +
                                 ") "
                                 "ON CONFLICT (organization_id, year) DO UPDATE SET last_number = last_number + 1 "
                                 "RETURNING last_number");
  bump.bind(1, organization_id);
  bump.bind(2, year);
  bump.executeStep();
  n.number = format_document_number(series.prefix, year, bump.getColumn(0).getInt64());
  return n;
}

}  // namespace pelmar

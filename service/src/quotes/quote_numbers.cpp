/*
 * Turns one counter per organisation and year into printed quote numbers.
 */
#include "quotes/quote_numbers.h"

#include <cstdio>

namespace pelmar {

std::string format_document_number(char prefix, int year, std::int64_t n) {
  char text[48];
  // Padding is a minimum width: 7 gives 0007, while 12345 keeps its five digits.
  std::snprintf(text, sizeof text, "%c-%04d-%04lld", prefix, year, static_cast<long long>(n));
  return text;
}

std::string next_quote_number(Db& db, const std::string& organization_id, int year) {
  // The year's first call inserts 1, later ones add one; each gets its own value back.
  SQLite::Statement bump(db,
                         "INSERT INTO quote_counters (organization_id, year, last_number) VALUES (?, ?, 1) "
                         "ON CONFLICT (organization_id, year) DO UPDATE SET last_number = last_number + 1 "
                         "RETURNING last_number");
  bump.bind(1, organization_id);
  bump.bind(2, year);
  bump.executeStep();
  return format_document_number('D', year, bump.getColumn(0).getInt64());
}

}  // namespace pelmar

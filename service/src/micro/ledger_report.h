#pragma once
// `ReceiptsLedger`: a year of the book as the program shows it, with its month, quarter and year totals.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "micro/ledger_entries.h"

namespace pelmar {

struct LedgerTotal {
  std::int64_t amount_cents = 0, base_cents = 0;
};

struct YearTotals {
  std::array<LedgerTotal, 12> months{};
  std::array<LedgerTotal, 4> quarters{};
  LedgerTotal year;
};

// The year's entries (all of one year) added up.
YearTotals year_totals(const std::vector<LedgerEntry>& entries);
// `ReceiptsLedger` as JSON text, written as it goes: a year may hold thousands of entries.
std::string ledger_json(int year, const std::vector<LedgerEntry>& entries);

}  // namespace pelmar

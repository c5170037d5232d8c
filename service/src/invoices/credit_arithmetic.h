#pragma once
// What a credit note takes back of an issued invoice, in cents. Every amount is the difference
// of two running totals (what was taken back after this credit note, less what was before it),
// so that credit notes on one invoice add up to exactly what it asked once everything is taken
// back: the last one takes what remains per rate, to the cent, and the invoice balances to 0.
#include <cstdint>
#include <vector>

#include "common/totals.h"

namespace pelmar {

struct CreditableLine {
  std::int64_t qty_milli = 0;
  std::int64_t unit_price_cents = 0;
  std::int64_t vat_bp = 0;           // 0 without VAT
  std::int64_t credited_milli = 0;   // taken back by earlier credit notes
  std::int64_t crediting_milli = 0;  // taken back by this one
};

struct CreditSlice {
  std::vector<std::int64_t> line_totals_cents;  // one per line, 0 for a line not taken back now
  std::vector<RateRow> rows;                    // one per rate row of the invoice
};

// `rows` are the invoice's rows as it asked them (after its deductions, as a deposit split them),
// `rated` whether they carry VAT. A row whose VAT is the engine's VAT of its lines (an ordinary
// invoice) gives back the engine's VAT of what is taken back; any other (a balance, a deposit)
// gives back its share of the row, in proportion to the work taken back.
CreditSlice credit_slice(const std::vector<CreditableLine>& lines, const std::vector<RateRow>& rows, bool rated);

}  // namespace pelmar

/*
 * Works in two passes: each line is priced at the quantity credited before and after this credit
 * note, and those totals are gathered by VAT rate; then each row of the invoice gives back the
 * difference between its two running totals. Line order is kept in the line totals, and row order
 * in the rows.
 */
#include "invoices/credit_arithmetic.h"

#include <map>

namespace pelmar {

namespace {

template <class T>
T value_of(const Computed<T>& c) {
  const auto* v = std::get_if<T>(&c);
  return v ? *v : T{};
}

struct RateWork {
  std::int64_t whole = 0;   // the rate's line totals, all quantities
  std::int64_t before = 0;  // what earlier credit notes took back of them
  std::int64_t after = 0;   // with this credit note
};

// The share of `amount` that `part` of the work `whole` stands for.
std::int64_t share(std::int64_t amount, std::int64_t part, std::int64_t whole) {
  return whole == 0 ? 0 : value_of(share_of(amount, part, whole));
}
}  // namespace

CreditSlice credit_slice(const std::vector<CreditableLine>& lines, const std::vector<RateRow>& rows, bool rated) {
  CreditSlice slice;
  std::map<std::int64_t, RateWork> work;
  for (const auto& l : lines) {
    const auto before = value_of(line_total(l.credited_milli, l.unit_price_cents));
    const auto after = value_of(line_total(l.credited_milli + l.crediting_milli, l.unit_price_cents));
    // Without VAT all the lines gather under key 0, where a row finds them only if its own rate is
    // 0.
    auto& w = work[rated ? l.vat_bp : 0];
    w.whole += value_of(line_total(l.qty_milli, l.unit_price_cents));
    w.before += before;
    w.after += after;
    slice.line_totals_cents.push_back(after - before);
  }
  for (const auto& row : rows) {
    const auto& w = work[row.vat_bp];
    // The row must match both the base and the VAT of its lines. If deductions left a base of 7000
    // for work worth 10000, the test fails and crediting half the work gives back 3500 of base,
    // not 5000.
    const bool engine_row =
        row.base_cents == w.whole && row.vat_cents == (rated ? value_of(percent_of(w.whole, row.vat_bp)) : 0);
    RateRow taken{row.vat_bp, 0, 0};
    if (engine_row) {
      taken.base_cents = w.after - w.before;
      if (rated)
        taken.vat_cents = value_of(percent_of(w.after, row.vat_bp)) - value_of(percent_of(w.before, row.vat_bp));
    } else {
      taken.base_cents = share(row.base_cents, w.after, w.whole) - share(row.base_cents, w.before, w.whole);
      taken.vat_cents = share(row.vat_cents, w.after, w.whole) - share(row.vat_cents, w.before, w.whole);
    }
    slice.rows.push_back(taken);
  }
  return slice;
}

}  // namespace pelmar

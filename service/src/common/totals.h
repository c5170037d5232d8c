#pragma once
// The one totals engine of quotes, invoices, deposits and credit notes: integers
// only, every division rounded half up, VAT rounded once per rate group. A group
// base times a rate exceeds 64 bits, so products and divisions use 128 bits.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace pelmar {

inline constexpr std::int64_t kMaxTotalTtcCents = 10'000'000'000;       // 100 000 000 €
inline constexpr std::int64_t kMaxSafeInteger = 9'007'199'254'740'991;  // what the program counts exactly
inline constexpr std::int64_t kMaxRateBp = 10'000;

// TOTAL_TROP_GRAND, or VALEUR_INVALIDE with the French message naming the value.
struct TotalsFailure {
  std::string code;
  std::string message;
};

struct TotalsLine {
  std::int64_t qty_milli;
  std::int64_t unit_price_cents;
  std::int64_t vat_bp;
};

struct RateRow {
  std::int64_t vat_bp;
  std::int64_t base_cents;
  std::int64_t vat_cents;
};

struct DocumentTotals {
  std::vector<std::int64_t> line_totals_cents;
  std::vector<RateRow> by_rate;  // highest rate first
  std::int64_t total_ht_cents = 0;
  std::int64_t total_vat_cents = 0;
  std::int64_t total_ttc_cents = 0;
};

template <class T>
using Computed = std::variant<T, TotalsFailure>;

Computed<std::int64_t> line_total(std::int64_t qty_milli, std::int64_t unit_price_cents);
// Without VAT there is no rate row and the VAT is 0.
Computed<DocumentTotals> compute_totals(const std::vector<TotalsLine>& lines, bool charges_vat);
Computed<std::int64_t> percent_of(std::int64_t total_cents, std::int64_t bp);
// `total × part / whole` rounded half up, for 0 ≤ part ≤ whole and whole > 0. Shares taken on running
// sums (the share of the sum so far minus the share of the sum before it) add up to the total exactly.
Computed<std::int64_t> share_of(std::int64_t total_cents, std::int64_t part, std::int64_t whole);
// An amount including tax split across rate rows in proportion to their amounts including tax
// (base plus VAT); each share's VAT is the VAT it includes, `share × bp / (10 000 + bp)` rounded half up,
// so the rows' bases and VAT add up to exactly the amount. No rows (no VAT charged) gives one row at 0.
Computed<std::vector<RateRow>> split_included(std::int64_t amount_cents, const std::vector<RateRow>& rows);

}  // namespace pelmar

/*
 * Computes document amounts in integer cents, from quantities in thousandths and rates in
 * hundredths of a percent. compute_totals prices each line through line_total, groups the results
 * by rate and taxes each group once; percent_of, share_of and split_included take portions of an
 * amount with the same rounding. A refused input or too large a total comes back as a
 * TotalsFailure, not as an exception.
 */
#include "common/totals.h"

#include <algorithm>
#include <map>

namespace pelmar {

namespace {
using Wide = unsigned __int128;

// n / d rounded half up, for n ≥ 0 and d > 0: the integer part of (2n + d) / 2d.
// Every numerator here is below 2^107, so 2n + d stays inside 128 bits.
Wide divide_half_up(Wide n, Wide d) { return (2 * n + d) / (2 * d); }

TotalsFailure too_large() { return {"TOTAL_TROP_GRAND", ""}; }
TotalsFailure invalid(const char* what, std::int64_t value) {
  return {"VALEUR_INVALIDE", std::string(what) + " invalide : " + std::to_string(value)};
}

bool is_rate(std::int64_t bp) { return bp >= 0 && bp <= kMaxRateBp; }
}  // namespace

// 1500 thousandths at 333 cents make 499 500, which is 499.5 once divided by 1000 and rounds up to
// 500.
Computed<std::int64_t> line_total(std::int64_t qty_milli, std::int64_t unit_price_cents) {
  if (qty_milli < 0) return invalid("quantité", qty_milli);
  if (unit_price_cents < 0) return invalid("prix", unit_price_cents);
  const Wide total = divide_half_up(Wide(qty_milli) * Wide(unit_price_cents), 1000);
  if (total > Wide(kMaxSafeInteger)) return too_large();
  return std::int64_t(total);
}

Computed<DocumentTotals> compute_totals(const std::vector<TotalsLine>& lines, bool charges_vat) {
  DocumentTotals totals;
  for (const auto& line : lines) {
    auto total = line_total(line.qty_milli, line.unit_price_cents);
    if (auto* failure = std::get_if<TotalsFailure>(&total)) return *failure;
    totals.line_totals_cents.push_back(std::get<std::int64_t>(total));
  }
  // Checked once all lines are priced, so a bad quantity on a later line is reported before a bad
  // rate on an earlier one. Rates are checked even when no VAT is charged.
  for (const auto& line : lines)
    if (!is_rate(line.vat_bp)) return invalid("taux", line.vat_bp);

  // Grouped by rate, not by category: two categories at one rate make one row.
  // Each line total is below 2^53, so 200 (or millions of) lines cannot overflow 128 bits.
  std::map<std::int64_t, Wide, std::greater<>> bases;
  Wide total_ht = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Wide cents = Wide(totals.line_totals_cents[i]);
    total_ht += cents;
    bases[lines[i].vat_bp] += cents;
  }
  // Each base is a part of total_ht, so this bound also covers narrowing the bases to 64 bits
  // below.
  if (total_ht > Wide(kMaxSafeInteger)) return too_large();

  Wide total_vat = 0;
  if (charges_vat) {
    for (const auto& [vat_bp, base] : bases) {
      // Rounding once per group matters: two lines of 3 cents at 2000 make a base of 6 and a VAT
      // of 1.2, so 1 cent, where 0.6 rounded on each line would give 2.
      const Wide vat = divide_half_up(base * Wide(vat_bp), Wide(kMaxRateBp));
      if (vat > Wide(kMaxSafeInteger)) return too_large();
      total_vat += vat;
      totals.by_rate.push_back({vat_bp, std::int64_t(base), std::int64_t(vat)});
    }
  }
  const Wide total_ttc = total_ht + total_vat;
  if (total_ttc > Wide(kMaxTotalTtcCents)) return too_large();
  totals.total_ht_cents = std::int64_t(total_ht);
  totals.total_vat_cents = std::int64_t(total_vat);
  totals.total_ttc_cents = std::int64_t(total_ttc);
  return totals;
}

// The rate is at most 100 %, so the result never exceeds total_cents and fits 64 bits. 999 at 3000
// is 299.7, so 300.
Computed<std::int64_t> percent_of(std::int64_t total_cents, std::int64_t bp) {
  if (total_cents < 0) return invalid("montant", total_cents);
  if (!is_rate(bp)) return invalid("taux", bp);
  return std::int64_t(divide_half_up(Wide(total_cents) * Wide(bp), Wide(kMaxRateBp)));
}

// Keeping part within whole keeps the result within total_cents.
Computed<std::int64_t> share_of(std::int64_t total_cents, std::int64_t part, std::int64_t whole) {
  if (total_cents < 0) return invalid("montant", total_cents);
  if (whole <= 0) return invalid("total", whole);
  if (part < 0 || part > whole) return invalid("part", part);
  return std::int64_t(divide_half_up(Wide(total_cents) * Wide(part), Wide(whole)));
}

Computed<std::vector<RateRow>> split_included(std::int64_t amount_cents, const std::vector<RateRow>& rows) {
  if (amount_cents < 0) return invalid("montant", amount_cents);
  if (amount_cents > kMaxTotalTtcCents) return too_large();
  if (rows.empty()) return std::vector<RateRow>{{0, amount_cents, 0}};
  Wide whole = 0;
  for (const auto& r : rows) {
    if (!is_rate(r.vat_bp)) return invalid("taux", r.vat_bp);
    if (r.base_cents < 0 || r.vat_cents < 0) return invalid("montant", r.base_cents < 0 ? r.base_cents : r.vat_cents);
    whole += Wide(r.base_cents) + Wide(r.vat_cents);
  }
  std::vector<RateRow> out;
  Wide running = 0;
  std::int64_t given = 0;
  for (const auto& row : rows) {
    // Rounding the running sum instead of each row loses no cent: 100 over three equal rows
    // reaches 33, 67 and 100, so the shares are 33, 34 and 33. The last row brings running to
    // whole, and upto to the amount itself.
    running += Wide(row.base_cents) + Wide(row.vat_cents);
    // Nothing to weigh by (a document of 0 €): the first row takes it all.
    const std::int64_t upto =
        whole == 0 ? amount_cents : std::int64_t(divide_half_up(Wide(amount_cents) * running, whole));
    // Running sums never fall, so a share is never negative and can be widened to an unsigned
    // value.
    const std::int64_t share = upto - given;
    given = upto;
    // The share holds 10 000 + bp parts, bp of them tax: 1200 at 2000 gives 1200 × 2000 / 12 000 =
    // 200 of VAT. The base is what remains, 1000, so both add up to the share.
    const auto vat = std::int64_t(divide_half_up(Wide(share) * Wide(row.vat_bp), Wide(kMaxRateBp) + Wide(row.vat_bp)));
    out.push_back({row.vat_bp, share - vat, vat});
  }
  return out;
}

}  // namespace pelmar

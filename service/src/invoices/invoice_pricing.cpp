/*
 * Works out the figures of an invoice in place on its record and writes nothing to the database.
 * price_draft sends a deposit draft to price_deposit, which builds its lines from the quote, and
 * other drafts to price_ordinary, which prices the stored lines and then takes off the deposits
 * found by issued_deposits. Deposits and deductions travel as rate rows, so that base and VAT stay
 * apart for each rate until totals_of_rows adds them up. A total that is too large or a rate that
 * is unknown is reported by a flag on the record, not thrown.
 */
#include "invoices/invoice_pricing.h"

#include <map>

#include "common/digest.h"
#include "common/failure.h"
#include "invoices/invoice_frozen.h"
#include "pdf/french_format.h"

namespace pelmar {

namespace {
using nlohmann::json;

// A failed computation counts as T{}, that is 0 for an amount, so the reason for the failure is
// lost here.
template <class T>
T value_or_zero(const Computed<T>& c) {
  const auto* v = std::get_if<T>(&c);
  return v ? *v : T{};
}

// Rows keyed by rate, so that deductions fall on the rate they were issued at.
std::vector<RateRow> minus(const std::vector<RateRow>& from, const std::vector<RateRow>& taken) {
  // The map puts the highest rate first. The rows of "from" must hold each rate once, since a
  // second one would replace the first; "taken" may repeat a rate, as it does when several
  // deposits are put end to end.
  std::map<std::int64_t, RateRow, std::greater<>> rows;
  for (const auto& r : from) rows[r.vat_bp] = r;
  for (const auto& t : taken) {
    // A rate that only the deductions have starts at zero and goes negative: taking 5000 of base
    // and 500 of VAT at 1000 from a lone row at 2000 adds a row at 1000 with -5000 and -500, which
    // price_ordinary then flags.
    auto& row = rows.try_emplace(t.vat_bp, RateRow{t.vat_bp, 0, 0}).first->second;
    row.base_cents -= t.base_cents;
    row.vat_cents -= t.vat_cents;
  }
  std::vector<RateRow> out;
  out.reserve(rows.size());
  for (const auto& [_, row] : rows) out.push_back(row);
  return out;
}

}  // namespace

std::optional<std::int64_t> DayRates::rate(const std::string& category, const std::string& date) {
  const auto key = std::make_pair(category, date);
  auto it = known_.find(key);
  // An absent rate is remembered too, so a category without a rate on that day is not looked up
  // again for the next line or draft.
  if (it == known_.end()) it = known_.emplace(key, vat_.rate_on(category, date)).first;
  return it->second;
}

void price_ordinary(InvoiceRecord& r, DayRates& rates, const std::string& today, std::vector<Deduction> deductions) {
  const std::string date = r.operation_date.value_or(today);
  r.charges_vat = rates.vat().charges_vat;
  r.vat_known = true;
  std::vector<TotalsLine> totals_lines;
  for (auto& l : r.lines) {
    l.vat_bp = r.charges_vat ? rates.rate(l.vat_category, date) : std::nullopt;
    // One line without a rate is enough to make the VAT of the whole document unknown. Its 0 below
    // only fills the field, as compute_totals is then told not to charge VAT.
    if (r.charges_vat && !l.vat_bp) r.vat_known = false;
    totals_lines.push_back({l.qty_milli, l.unit_price_cents, l.vat_bp.value_or(0)});
  }
  auto computed = compute_totals(totals_lines, r.charges_vat && r.vat_known);
  const auto* works = std::get_if<DocumentTotals>(&computed);
  // On failure the totals go back to zero and the deductions given are not put on the record; the
  // line totals stay as they were loaded.
  if (!works) {
    r.total_too_large = std::get<TotalsFailure>(computed).code == "TOTAL_TROP_GRAND";
    r.totals = DocumentTotals{};
    return;
  }
  for (size_t i = 0; i < r.lines.size(); ++i) r.lines[i].line_total_cents = works->line_totals_cents[i];
  r.totals = *works;
  r.deductions = std::move(deductions);
  if (r.deductions.empty()) return;

  // From here the record holds two sets of figures: works, before the deposits, and totals, what
  // is left to ask. Without deductions works is not set and totals is the full amount.
  r.works = *works;
  std::vector<RateRow> deducted;
  for (const auto& d : r.deductions) deducted.insert(deducted.end(), d.rows.begin(), d.rows.end());
  // Subtraction is done rate by rate: works of 100000 plus 20000 VAT at 2000, less a deposit of
  // 30000 plus 6000 at the same rate, leave 70000 and 14000, so 84000 including tax.
  const auto rows = minus(arithmetic_rows(*works, r.charges_vat, r.vat_known), deducted);
  // One negative row is enough, even when the overall total stays positive, because a surplus at
  // one rate cannot be set against another.
  for (const auto& row : rows)
    if (row.base_cents < 0 || row.vat_cents < 0) r.deductions_exceed = true;
  r.totals = totals_of_rows(rows, r.charges_vat, r.vat_known);
  // totals_of_rows knows nothing of lines, so their totals are put back from the works.
  r.totals.line_totals_cents = works->line_totals_cents;
}

namespace {
// A deposit draft's lines are worked out from its quote on each reading; their ids are derived from
// the draft's, so that they stay the same from one reading to the next and once issued.
std::string derived_line_id(const std::string& invoice_id, size_t index) {
  // The first 32 hex digits of the hash are given the shape of a version 8 UUID: digit 12 becomes
  // the version and digit 16 the variant, reduced to 8, 9, a or b. An e there, 14, gives 14 % 4 =
  // 2 and so a. Changing the hashed text would change the ids of existing drafts' lines.
  auto hex = sha256_hex(invoice_id + "/" + std::to_string(index)).substr(0, 32);
  hex[12] = '8';
  hex[16] = "89ab"[std::stoi(hex.substr(16, 1), nullptr, 16) % 4];
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

// The percentage shown is the quote's own in mode DEVIS and the invoice's value in mode
// POURCENTAGE; in another mode, or without a rate, the label names the quote alone.
std::string deposit_label(const QuoteRecord& quote, const std::string& mode, std::optional<std::int64_t> value) {
  const std::string on = "sur le devis " + quote.number.value_or("");
  const auto bp = mode == "DEVIS" ? quote.deposit_bp : mode == "POURCENTAGE" ? value : std::nullopt;
  return bp ? "Acompte de " + format_deposit_percent(*bp) + " " + on : "Acompte " + on;
}

// The draft must have a quote, which is read without a check. Charging VAT and the rates come from
// that quote, not from the rates of the day.
void price_deposit(Db& db, InvoiceRecord& r) {
  const auto quote = load_quote(db, r.organization_id, r.quote->id);
  DepositInfo info;
  info.mode = r.deposit_mode.value_or("DEVIS");
  info.value = r.deposit_value;
  info.quote_deposit_bp = quote.deposit_bp;
  info.quote_total_ttc_cents = quote.totals.total_ttc_cents;
  // This invoice is left out of the sum so that it does not reduce its own remaining amount.
  for (const auto& d : issued_deposits(db, r.organization_id, quote.id))
    if (d.invoice_id != r.id) info.already_requested_cents += d.total_ttc_cents;
  info.remaining_cents = info.quote_total_ttc_cents - info.already_requested_cents;
  info.amount_cents = deposit_amount(quote, info.mode, info.value);
  r.deposit = info;

  r.charges_vat = quote.charges_vat;
  r.vat_known = quote.vat_known;
  const bool rated = r.charges_vat && r.vat_known;
  auto split = split_included(info.amount_cents, rated ? quote.totals.by_rate : std::vector<RateRow>{});
  const auto* rows = std::get_if<std::vector<RateRow>>(&split);
  // The deposit information is already on the record at this point, so it can still be shown when
  // the split fails.
  if (!rows) {
    r.total_too_large = true;
    return;
  }
  // One line per rate of the quote, named after what it asks, of the quote's category at that rate.
  const auto natures = natures_of_quote_lines(db, quote);
  r.lines.clear();
  std::vector<RateRow> kept;
  for (const auto& row : *rows) {
    // Empty rows are skipped before the id is derived, so the index counts the lines kept, not the
    // quote's rates.
    if (row.base_cents == 0 && row.vat_cents == 0) continue;
    InvoiceLine l;
    l.id = derived_line_id(r.id, r.lines.size());
    l.label = deposit_label(quote, info.mode, info.value);
    l.unit = "FORFAIT";
    // A quantity of 1000 thousandths is one unit, so the unit price and the line total both equal
    // the row's base.
    l.qty_milli = 1000;
    l.unit_price_cents = row.base_cents;
    l.vat_category = "NORMAL";
    // The category is that of the first quote line at this rate, and the nature is BIEN only if
    // every line at the rate is BIEN. Without rates all the quote's lines count; with no matching
    // line the result stays NORMAL and SERVICE.
    bool goods_only = true, any = false;
    for (size_t i = 0; i < quote.lines.size(); ++i) {
      if (rated && quote.lines[i].vat_bp != row.vat_bp) continue;
      if (!any) l.vat_category = quote.lines[i].vat_category;
      any = true;
      goods_only = goods_only && natures[i] == "BIEN";
    }
    l.nature = any && goods_only ? "BIEN" : "SERVICE";
    l.vat_bp = rated ? std::optional<std::int64_t>(row.vat_bp) : std::nullopt;
    l.line_total_cents = row.base_cents;
    r.lines.push_back(l);
    kept.push_back(row);
  }
  // Nothing asked (no deposit rate on the quote yet) leaves no line to issue.
  r.totals = totals_of_rows(kept, r.charges_vat, r.vat_known);
  for (const auto& l : r.lines) r.totals.line_totals_cents.push_back(l.line_total_cents);
}
}  // namespace

std::vector<RateRow> arithmetic_rows(const DocumentTotals& totals, bool charges_vat, bool vat_known) {
  if (charges_vat && vat_known) return totals.by_rate;
  return {{0, totals.total_ht_cents, 0}};
}

DocumentTotals totals_of_rows(const std::vector<RateRow>& rows, bool charges_vat, bool vat_known) {
  DocumentTotals t;
  for (const auto& row : rows) {
    t.total_ht_cents += row.base_cents;
    t.total_vat_cents += row.vat_cents;
    if (charges_vat && vat_known) t.by_rate.push_back(row);
  }
  t.total_ttc_cents = t.total_ht_cents + t.total_vat_cents;
  return t;
}

std::vector<Deduction> issued_deposits(Db& db, const std::string& organization_id, const std::string& quote_id) {
  // The last column is what is still owed: the total less its credit notes and its payments that
  // were not cancelled.
  SQLite::Statement q(
      db,
      "SELECT i.id, i.number, i.issued_on, i.frozen, i.total_ttc_cents "
      "- coalesce((SELECT sum(c.total_ttc_cents) FROM invoices c WHERE c.credited_invoice_id = i.id), 0) "
      "- coalesce((SELECT sum(p.amount_cents) FROM invoice_payments p WHERE p.invoice_id = i.id "
      "AND p.cancelled_at IS NULL), 0) FROM invoices i WHERE i.quote_id = ? AND i.organization_id = ? "
      "AND i.kind = 'ACOMPTE' AND i.status = 'EMISE' AND i.cancelled_by IS NULL "
      "ORDER BY i.issued_at, i.number");
  q.bind(1, quote_id);
  q.bind(2, organization_id);
  std::vector<Deduction> out;
  while (q.executeStep()) {
    // Amounts come from the figures frozen at issue, so a later change of rates or of the quote
    // does not alter a deduction.
    const auto frozen = FrozenInvoice::of(json::parse(q.getColumn(3).getString()));
    Deduction d;
    d.invoice_id = q.getColumn(0).getString();
    d.number = q.getColumn(1).getString();
    d.issued_on = q.getColumn(2).getString();
    d.rows = arithmetic_rows(frozen.totals, frozen.charges_vat, frozen.vat_known);
    d.total_ht_cents = frozen.totals.total_ht_cents;
    d.total_vat_cents = frozen.totals.total_vat_cents;
    d.total_ttc_cents = frozen.totals.total_ttc_cents;
    // A deposit of 36000 with 36000 paid leaves 0 and counts as paid; an overpaid one, below 0,
    // does too.
    d.paid = q.getColumn(4).getInt64() <= 0;
    out.push_back(std::move(d));
  }
  return out;
}

// The value is a rate in mode POURCENTAGE and an amount in cents in modes other than DEVIS.
// Whatever is missing or cannot be computed gives 0, which price_deposit turns into a draft
// without lines.
std::int64_t deposit_amount(const QuoteRecord& quote, const std::string& mode, std::optional<std::int64_t> value) {
  if (mode == "DEVIS") return quote.deposit_cents.value_or(0);
  if (mode == "POURCENTAGE") return value ? value_or_zero(percent_of(quote.totals.total_ttc_cents, *value)) : 0;
  return value.value_or(0);
}

// The result has one entry per quote line in the same order, as price_deposit reads both by the
// same index. A line without a catalogue item, or whose item is not found in the organization, is
// SERVICE.
std::vector<std::string> natures_of_quote_lines(Db& db, const QuoteRecord& quote) {
  std::vector<std::string> natures;
  SQLite::Statement q(db, "SELECT kind FROM catalog_items WHERE id = ? AND organization_id = ?");
  for (const auto& l : quote.lines) {
    std::string nature = "SERVICE";
    if (l.catalog_item_id) {
      q.bind(1, *l.catalog_item_id);
      q.bind(2, quote.organization_id);
      if (q.executeStep() && q.getColumn(0).getString() == "ARTICLE") nature = "BIEN";
      // The one statement serves every line, and SQLite refuses new bindings until it is reset.
      q.reset();
    }
    natures.push_back(nature);
  }
  return natures;
}

void price_draft(Db& db, InvoiceRecord& draft, const std::string& today) {
  if (draft.kind == "ACOMPTE") {
    price_deposit(db, draft);
    return;
  }
  DayRates rates(confirmed_vat(db, draft.organization_id));
  price_ordinary(draft, rates, today,
                 draft.quote ? issued_deposits(db, draft.organization_id, draft.quote->id) : std::vector<Deduction>{});
}

}  // namespace pelmar

#pragma once
// The figures of an invoice draft, worked out on each reading with the one totals engine:
// an ordinary invoice at the rates of the day of its work, less the deposits its quote has
// issued (a balance invoice); a deposit invoice as the amount it asks, split across its
// quote's rates so that its total including tax is exactly that amount.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "catalog/vat_rates.h"
#include "invoices/invoice_record.h"
#include "quotes/quotes.h"

namespace pelmar {

// The rows the arithmetic of deductions and credit notes works on: the rate rows when VAT is
// charged and known, else one row at 0 holding the total excluding tax.
std::vector<RateRow> arithmetic_rows(const DocumentTotals& totals, bool charges_vat, bool vat_known);
// Totals of such rows: rate rows shown only when VAT is charged and known.
DocumentTotals totals_of_rows(const std::vector<RateRow>& rows, bool charges_vat, bool vat_known);

// The issued deposits of a quote that no credit note cancelled, in the order they were issued.
std::vector<Deduction> issued_deposits(Db& db, const std::string& organization_id, const std::string& quote_id);

// Prices a draft in place: lines, totals, deductions and deposit information.
void price_draft(Db& db, InvoiceRecord& draft, const std::string& today);
// The rates of the categories on the days drafts are priced at, each day looked up once.
class DayRates {
 public:
  explicit DayRates(ConfirmedVat vat) : vat_(std::move(vat)) {}
  const ConfirmedVat& vat() const { return vat_; }
  std::optional<std::int64_t> rate(const std::string& category, const std::string& date);

 private:
  ConfirmedVat vat_;
  std::map<std::pair<std::string, std::string>, std::optional<std::int64_t>> known_;
};

// An ordinary draft at the rates of the day of its work (today when it has no date), less the
// deposits given; for readers that fetched the rates and the deposits once for many drafts.
void price_ordinary(InvoiceRecord& draft, DayRates& rates, const std::string& today, std::vector<Deduction> deductions);

// What a deposit of this mode and value asks on that quote, including tax.
std::int64_t deposit_amount(const QuoteRecord& quote, const std::string& mode, std::optional<std::int64_t> value);
// The nature of each line a quote's lines become: BIEN for a stocked article, SERVICE otherwise.
std::vector<std::string> natures_of_quote_lines(Db& db, const QuoteRecord& quote);

}  // namespace pelmar

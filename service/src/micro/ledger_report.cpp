#include "micro/ledger_report.h"

#include <string>

#include "common/json_optional.h"

namespace pelmar {

namespace {
using nlohmann::json;

json total_json(const std::string& key, const LedgerTotal& t) {
  return {{"key", key}, {"amountCents", t.amount_cents}, {"baseCents", t.base_cents}};
}

void add(LedgerTotal& t, const LedgerEntry& e) {
  t.amount_cents += e.amount_cents;
  t.base_cents += e.base_cents;
}
}  // namespace

YearTotals year_totals(const std::vector<LedgerEntry>& entries) {
  YearTotals t;
  for (const auto& e : entries) {
    const int month = std::stoi(e.date.substr(5, 2));
    add(t.months[size_t(month - 1)], e);
    add(t.quarters[size_t((month - 1) / 3)], e);
    add(t.year, e);
  }
  return t;
}

json ledger_row_json(const LedgerEntry& e) {
  return {{"id", e.id},
          {"source", e.source},
          {"date", e.date},
          {"amountCents", e.amount_cents},
          {"method", e.method},
          {"invoiceId", or_null(e.invoice_id)},
          {"nature", or_null(e.nature)},
          {"clientLabel", or_null(e.client_label)},
          {"reference", or_null(e.reference)},
          {"baseCents", e.base_cents},
          {"byNature", {{"BIEN", e.goods_cents}, {"SERVICE", e.services_cents}}},
          {"invoiceNumber", or_null(e.invoice_number)},
          {"cancelsId", or_null(e.cancels_id)},
          {"cancellable", e.cancellable()}};
}

json ledger_json(int year, const std::vector<LedgerEntry>& entries) {
  const auto totals = year_totals(entries);
  json rows = json::array(), months = json::array(), quarters = json::array();
  for (const auto& e : entries) rows.push_back(ledger_row_json(e));
  const auto y = std::to_string(year);
  for (size_t m = 0; m < 12; ++m)
    months.push_back(total_json(y + (m < 9 ? "-0" : "-") + std::to_string(m + 1), totals.months[m]));
  for (size_t q = 0; q < 4; ++q) quarters.push_back(total_json(y + "-T" + std::to_string(q + 1), totals.quarters[q]));
  return {{"year", year},
          {"rows", rows},
          {"months", months},
          {"quarters", quarters},
          {"total", total_json(y, totals.year)}};
}

}  // namespace pelmar

/*
 * Adds up a year of receipts entries and writes them, with their totals, as JSON text. ledger_json
 * first calls year_totals, which walks the entries once and adds each to its month, its quarter
 * and the year. It then writes the year, the rows, twelve months, four quarters and the total, in
 * that order. One writer is passed by reference through the helpers, so the order of the calls is
 * the order of the text. Months and quarters without entries still appear, with zeros.
 */
#include "micro/ledger_report.h"

#include <string>

#include "common/json_writer.h"

namespace pelmar {

namespace {
void total(JsonWriter& w, const std::string& key, const LedgerTotal& t) {
  w.begin_object().key("key").value(key).key("amountCents").value(t.amount_cents);
  w.key("baseCents").value(t.base_cents).end_object();
}

void add(LedgerTotal& t, const LedgerEntry& e) {
  t.amount_cents += e.amount_cents;
  t.base_cents += e.base_cents;
}

void row(JsonWriter& w, const LedgerEntry& e) {
  w.begin_object();
  w.key("id").value(e.id).key("source").value(e.source).key("date").value(e.date);
  w.key("amountCents").value(e.amount_cents).key("method").value(e.method);
  w.key("invoiceId").value(e.invoice_id).key("nature").value(e.nature);
  w.key("clientLabel").value(e.client_label).key("reference").value(e.reference);
  w.key("baseCents").value(e.base_cents);
  w.key("byNature").begin_object().key("BIEN").value(e.goods_cents).key("SERVICE").value(e.services_cents).end_object();
  w.key("invoiceNumber").value(e.invoice_number).key("cancelsId").value(e.cancels_id);
  w.key("cancellable").value(e.cancellable());
  w.end_object();
}
}  // namespace

YearTotals year_totals(const std::vector<LedgerEntry>& entries) {
  YearTotals t;
  for (const auto& e : entries) {
    // The date must read YYYY-MM-DD with a month from 01 to 12, since the month indexes the
    // arrays: 2024-08-15 gives 8, so months[7] and quarters[2].
    const int month = std::stoi(e.date.substr(5, 2));
    add(t.months[size_t(month - 1)], e);
    add(t.quarters[size_t((month - 1) / 3)], e);
    add(t.year, e);
  }
  return t;
}

std::string ledger_json(int year, const std::vector<LedgerEntry>& entries) {
  const auto totals = year_totals(entries);
  const auto y = std::to_string(year);
  JsonWriter w(entries.size() * 360 + 2048);
  w.begin_object().key("year").value(std::int64_t(year));
  w.key("rows").begin_array();
  for (const auto& e : entries) row(w, e);
  w.end_array();
  w.key("months").begin_array();
  // Keys are padded to two digits: m = 8 gives -09 and m = 9 gives -10.
  for (size_t m = 0; m < 12; ++m) total(w, y + (m < 9 ? "-0" : "-") + std::to_string(m + 1), totals.months[m]);
  w.end_array();
  w.key("quarters").begin_array();
  for (size_t q = 0; q < 4; ++q) total(w, y + "-T" + std::to_string(q + 1), totals.quarters[q]);
  w.end_array();
  w.key("total");
  total(w, y, totals.year);
  w.end_object();
  return w.take();
}

}  // namespace pelmar

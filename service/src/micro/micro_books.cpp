/*
 * Runs each operation on the books in one store transaction: the views and the export through
 * read, the changes through write. Each takes the time first, then reads the company's facts
 * inside the transaction, so a company that is not a micro-enterprise is refused before an entry
 * is read or changed. The work itself goes to functions that receive the same Db, and so see the
 * same state as the facts.
 */
#include "micro/micro_books.h"

#include "common/failure.h"
#include "micro/declarations.h"
#include "micro/ledger_entries.h"
#include "micro/ledger_export.h"
#include "micro/ledger_report.h"
#include "micro/micro_facts.h"
#include "micro/thresholds.h"

namespace pelmar {

namespace {
// The default year comes from facts.today, a date in the organisation's time zone, so around New
// Year it may differ from the UTC year.
int year_of(const MicroFacts& facts, std::optional<int> year) {
  return year ? *year : std::stoi(facts.today.substr(0, 4));
}

std::string first_day(int year) { return std::to_string(year) + "-01-01"; }
std::string last_day(int year) { return std::to_string(year) + "-12-31"; }
}  // namespace

std::string MicroBooks::ledger(const std::string& organization_id, std::optional<int> year) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    const auto y = year_of(micro_facts(db, organization_id, now), year);
    return ledger_json(y, read_entries(db, organization_id, first_day(y), last_day(y)));
  });
}

void MicroBooks::add_receipt(const std::string& organization_id, const ReceiptInput& input) {
  const auto now = s_.clock.now();
  // The same `now` dates the facts and the new entry, so the two cannot fall on different days.
  s_.store.write(
      [&](Db& db) { pelmar::add_receipt(db, organization_id, micro_facts(db, organization_id, now), input, now); });
}

void MicroBooks::cancel_receipt(const std::string& organization_id, const std::string& entry_id) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    // The facts are not used here: the call is made for its exception, which stops the
    // cancellation for a company that is not a micro-enterprise.
    micro_facts(db, organization_id, now);
    cancel_entry(db, organization_id, entry_id, now);
  });
}

LedgerFile MicroBooks::export_year(const std::string& organization_id, const std::string& format, int year) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    micro_facts(db, organization_id, now);
    const auto entries = read_entries(db, organization_id, first_day(year), last_day(year));
    // Checked before the format is looked at, so an empty year gives the same error for both
    // files.
    if (entries.empty()) throw not_found();
    // Only the exact text csv gives the spreadsheet; another value falls through to the PDF, so
    // the caller must pass a known format.
    if (format == "csv") return LedgerFile{ledger_csv(entries), "text/csv; charset=utf-8"};
    return LedgerFile{ledger_pdf(db, organization_id, year, entries), "application/pdf"};
  });
}

nlohmann::json MicroBooks::declaration(const std::string& organization_id,
                                       const std::optional<std::string>& period_start) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    return declaration_view(db, organization_id, micro_facts(db, organization_id, now), period_start);
  });
}

void MicroBooks::declare(const std::string& organization_id, const std::string& period_start) {
  const auto now = s_.clock.now();
  s_.store.write(
      [&](Db& db) { declare_period(db, organization_id, micro_facts(db, organization_id, now), period_start, now); });
}

nlohmann::json MicroBooks::thresholds(const std::string& organization_id, std::optional<int> year) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    const auto facts = micro_facts(db, organization_id, now);
    return thresholds_report(db, organization_id, facts, year_of(facts, year));
  });
}

}  // namespace pelmar

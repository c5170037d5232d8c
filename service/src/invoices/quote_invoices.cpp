/*
 * Answers what a quote record needs to know of its invoices: the open invoice, the deposits with
 * their payment state, and the removal of deposit drafts. Everything is read from or deleted in
 * the database passed in, with no state kept between calls.
 */
#include "invoices/quote_invoices.h"

#include "invoices/invoice_record.h"
#include "invoices/invoice_rows.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Keeps a missing number distinct from an empty one in the JSON.
json text_or_null(const SQLite::Column& c) { return c.isNull() ? json(nullptr) : json(c.getString()); }
}  // namespace

// Gives JSON null when the quote has no open invoice. The date is unused, as no payment state is
// computed here.
json InvoicesOfQuotes::invoice_of(Db& db, const std::string& organization_id, const std::string& quote_id,
                                  const std::string&) const {
  const auto id = open_invoice_of_quote(db, organization_id, quote_id, false);
  if (!id) return nullptr;
  SQLite::Statement q(db, "SELECT number FROM invoices WHERE id = ?");
  q.bind(1, *id);
  q.executeStep();
  return {{"id", *id}, {"number", text_or_null(q.getColumn(0))}};
}

json InvoicesOfQuotes::deposits_of(Db& db, const std::string& organization_id, const std::string& quote_id,
                                   const std::string& today) const {
  // Credits and payments are summed in separate subqueries because joining both would multiply
  // rows: 2 credit notes and 3 payments would give 6 rows and inflate both sums. coalesce is
  // needed since a sum over no rows is null.
  SQLite::Statement q(
      db,
      "SELECT i.id, i.number, i.status, i.total_ttc_cents, i.due_on, i.cancelled_by, "
      "coalesce((SELECT sum(c.total_ttc_cents) FROM invoices c WHERE c.credited_invoice_id = i.id), 0), "
      "coalesce((SELECT sum(p.amount_cents) FROM invoice_payments p WHERE p.invoice_id = i.id "
      "AND p.cancelled_at IS NULL), 0) FROM invoices i WHERE i.quote_id = ? AND i.organization_id = ? AND i.kind = 'ACOMPTE' "
      "ORDER BY i.created_at, i.id");
  q.bind(1, quote_id);
  q.bind(2, organization_id);
  json deposits = json::array();
  while (q.executeStep()) {
    // The same state as the deposit's own record, from the same figures.
    InvoiceRecord d;
    d.kind = "ACOMPTE";
    d.status = q.getColumn(2).getString();
    // A deposit without a total counts as 0 for the state, while the JSON below still shows null.
    d.totals.total_ttc_cents = q.getColumn(3).isNull() ? 0 : q.getColumn(3).getInt64();
    if (!q.getColumn(4).isNull()) d.due_on = q.getColumn(4).getString();
    if (!q.getColumn(5).isNull()) d.cancelled_by = q.getColumn(5).getString();
    d.credited_ttc_cents = q.getColumn(6).getInt64();
    d.paid_cents = q.getColumn(7).getInt64();
    deposits.push_back({{"id", q.getColumn(0).getString()},
                        {"number", text_or_null(q.getColumn(1))},
                        {"totalTtcCents", q.getColumn(3).isNull() ? json(nullptr) : json(d.totals.total_ttc_cents)},
                        {"state", payment_state(d, today)}});
  }
  return deposits;
}

// Issued deposits are kept; only those still in BROUILLON go.
void InvoicesOfQuotes::discard_deposit_drafts(Db& db, const std::string& organization_id,
                                              const std::string& quote_id) const {
  // Shared by both deletes so that they pick the same drafts; each binds the quote, then the
  // organisation.
  const char* where = "quote_id = ? AND organization_id = ? AND kind = 'ACOMPTE' AND status = 'BROUILLON'";
  // A deposit draft has its lines written only when it is issued; none are left behind.
  SQLite::Statement lines(
      db, std::string("DELETE FROM invoice_lines WHERE invoice_id IN (SELECT id FROM invoices WHERE ") + where + ")");
  lines.bind(1, quote_id);
  lines.bind(2, organization_id);
  lines.exec();
  // Must follow the lines, which are found through these rows.
  SQLite::Statement drafts(db, std::string("DELETE FROM invoices WHERE ") + where);
  drafts.bind(1, quote_id);
  drafts.bind(2, organization_id);
  drafts.exec();
}

}  // namespace pelmar

/*
 * Reads from the database what a client's sheet needs about invoices. The list of lines and the
 * amounts due both leave the state of an invoice to standing_of: the list passes it a fully loaded
 * record, the dues a record filled from the columns of a single query. The yearly figure is summed
 * in SQL alone.
 */
#include "invoices/client_invoices.h"

#include <vector>

#include "common/time_zones.h"
#include "invoices/invoice_record.h"

namespace pelmar {

using nlohmann::json;

json client_invoices_section(Db& db, const std::string& organization_id, const std::string& client_id,
                             const std::string& time_zone, TimePoint now, std::size_t limit) {
  SQLite::Statement q(db,
                      "SELECT id FROM invoices WHERE organization_id = ? AND client_id = ? "
                      "ORDER BY updated_at DESC, rowid DESC");
  q.bind(1, organization_id);
  q.bind(2, client_id);
  // Every id is read because `count` is their number, but only the listed ones are loaded: 30
  // invoices with a limit of 5 give a count of 30 and 5 lines.
  std::vector<std::string> ids;
  while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
  const auto today = calendar_date_in(now, time_zone);
  json lines = json::array();
  for (const auto& id : ids) {
    if (lines.size() == limit) break;
    const auto invoice = load_invoice(db, organization_id, id, now);
    // A draft's amount is sent as null, whatever its totals hold.
    const bool draft = invoice.status == "BROUILLON";
    lines.push_back({{"id", id},
                     {"label", invoice.number ? json(*invoice.number) : json(nullptr)},
                     {"state", standing_of(invoice, today).state},
                     {"kind", invoice.kind},
                     {"amountCents", draft ? json(nullptr) : json(invoice.totals.total_ttc_cents)},
                     {"date", invoice.issued_on ? json(*invoice.issued_on) : json(nullptr)},
                     {"archived", false}});
  }
  return {{"key", "INVOICES"}, {"count", ids.size()}, {"lines", lines}};
}

std::map<std::string, ClientDue> client_dues(Db& db, const std::string& organization_id, const std::string& today,
                                             const std::optional<std::string>& client_id) {
  // Credits and payments are summed in separate subqueries. Joining both tables would pair their
  // rows, so that two credit notes and three payments would make six rows and inflate both sums.
  SQLite::Statement q(db,
                      std::string("SELECT i.client_id, i.kind, i.status, i.total_ttc_cents, i.due_on, i.cancelled_by, "
                                  "i.updated_at, coalesce((SELECT sum(c.total_ttc_cents) FROM invoices c WHERE "
                                  "c.credited_invoice_id = i.id), 0), coalesce((SELECT sum(p.amount_cents) FROM "
                                  "invoice_payments p WHERE p.invoice_id = i.id AND p.cancelled_at IS NULL), 0) FROM "
                                  "invoices i WHERE i.organization_id = ? AND i.client_id IS NOT NULL") +
                          (client_id ? " AND i.client_id = ?" : ""));
  q.bind(1, organization_id);
  if (client_id) q.bind(2, *client_id);
  std::map<std::string, ClientDue> out;
  // One record serves all the rows, so each field set below must be assigned on every pass, null
  // included, or the previous invoice's value would carry over. The fields not set here keep their
  // defaults: if standing_of comes to need another one, the query has to supply it.
  InvoiceRecord figures;
  while (q.executeStep()) {
    // Creates the entry even when nothing is due, so a client whose invoices are all paid still
    // gets its last activity. A client without invoices is absent from the map.
    auto& due = out[q.getColumn(0).getString()];
    figures.kind = q.getColumn(1).getString();
    figures.status = q.getColumn(2).getString();
    figures.totals.total_ttc_cents = q.getColumn(3).isNull() ? 0 : q.getColumn(3).getInt64();
    figures.due_on = q.getColumn(4).isNull() ? std::nullopt : std::optional<std::string>(q.getColumn(4).getString());
    figures.cancelled_by =
        q.getColumn(5).isNull() ? std::nullopt : std::optional<std::string>(q.getColumn(5).getString());
    figures.credited_ttc_cents = q.getColumn(7).getInt64();
    figures.paid_cents = q.getColumn(8).getInt64();
    due.last_activity_ms = std::max(due.last_activity_ms.value_or(0), q.getColumn(6).getInt64());
    const auto standing = standing_of(figures, today);
    if (standing.state == "A_PAYER" || standing.state == "EN_RETARD") {
      ++due.due_count;
      due.due_cents += standing.balance_cents;
    }
  }
  return out;
}

std::int64_t client_invoiced(Db& db, const std::string& organization_id, const std::string& client_id, int year) {
  // Credit notes are stored with positive totals, hence the change of sign: 120000 invoiced and
  // 20000 credited give 100000. The outer coalesce turns the NULL of a sum over no rows into 0.
  SQLite::Statement q(db,
                      "SELECT coalesce(sum(CASE kind WHEN 'AVOIR' THEN -total_ttc_cents ELSE total_ttc_cents END), 0) "
                      "FROM invoices WHERE organization_id = ? AND client_id = ? AND status = 'EMISE' AND "
                      "issued_on >= ? AND issued_on < ?");
  q.bind(1, organization_id);
  q.bind(2, client_id);
  q.bind(3, std::to_string(year) + "-01-01");
  // The upper bound is excluded: for 2024 the range runs from 2024-01-01 up to, but not including,
  // 2025-01-01.
  q.bind(4, std::to_string(year + 1) + "-01-01");
  q.executeStep();
  return q.getColumn(0).getInt64();
}

}  // namespace pelmar

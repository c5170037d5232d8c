// The invoice list, read with a fixed number of queries whatever its length: the documents with
// their client and credit note figures in one, the lines of the ordinary drafts in another, the
// deposits their quotes issued in a third. Issued documents answer what they kept; drafts are
// priced here the one way every draft is.
#include <map>

#include "catalog/vat_rates.h"
#include "invoices/invoice_frozen.h"
#include "invoices/invoice_pricing.h"
#include "invoices/invoices.h"
#include "quotes/quote_dates.h"

namespace pelmar {

namespace {
using nlohmann::json;

json text_or_null(const SQLite::Column& c) { return c.isNull() ? json(nullptr) : json(c.getString()); }
std::optional<std::string> text_or_none(const SQLite::Column& c) {
  return c.isNull() ? std::nullopt : std::optional<std::string>(c.getString());
}

// The lines of every ordinary draft of the organisation, by draft.
std::map<std::string, std::vector<InvoiceLine>> draft_lines(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT l.invoice_id, l.qty_milli, l.unit_price_cents, l.vat_category FROM invoice_lines l "
                      "JOIN invoices i ON i.id = l.invoice_id WHERE i.organization_id = ? AND i.status = 'BROUILLON' "
                      "AND i.kind = 'FACTURE' ORDER BY l.invoice_id, l.position");
  q.bind(1, organization_id);
  std::map<std::string, std::vector<InvoiceLine>> out;
  while (q.executeStep()) {
    InvoiceLine l;
    l.qty_milli = q.getColumn(1).getInt64();
    l.unit_price_cents = q.getColumn(2).getInt64();
    l.vat_category = q.getColumn(3).getString();
    out[q.getColumn(0).getString()].push_back(std::move(l));
  }
  return out;
}

// The deposits each quote issued that no credit note cancelled, in the order they were issued.
std::map<std::string, std::vector<Deduction>> deposits_by_quote(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT quote_id, frozen FROM invoices WHERE organization_id = ? AND kind = 'ACOMPTE' AND "
                      "status = 'EMISE' AND cancelled_by IS NULL ORDER BY issued_at, number");
  q.bind(1, organization_id);
  std::map<std::string, std::vector<Deduction>> out;
  while (q.executeStep()) {
    const auto kept = FrozenInvoice::of(json::parse(q.getColumn(1).getString()));
    Deduction d;
    d.rows = arithmetic_rows(kept.totals, kept.charges_vat, kept.vat_known);
    out[q.getColumn(0).getString()].push_back(std::move(d));
  }
  return out;
}
}  // namespace

json Invoices::list(const std::string& organization_id) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    const auto today = organization_date(db, organization_id, now);
    const auto vat = confirmed_vat(db, organization_id);
    auto lines = draft_lines(db, organization_id);
    const auto deposits = deposits_by_quote(db, organization_id);
    SQLite::Statement q(db,
                        "SELECT i.id, i.kind, i.status, i.number, i.quote_id, i.operation_date, i.total_ttc_cents, "
                        "i.issued_on, i.due_on, i.cancelled_by, i.updated_at, "
                        "coalesce(json_array_length(i.frozen, '$.deductions'), 0), "
                        "coalesce(json_extract(i.frozen, '$.client.name'), c.name), ci.number, cb.number, "
                        "coalesce(cr.credited, 0) FROM invoices i "
                        "LEFT JOIN clients c ON c.id = i.client_id "
                        "LEFT JOIN invoices ci ON ci.id = i.credited_invoice_id "
                        "LEFT JOIN invoices cb ON cb.id = i.cancelled_by "
                        "LEFT JOIN (SELECT credited_invoice_id, sum(total_ttc_cents) AS credited FROM invoices "
                        "WHERE organization_id = ?1 AND kind = 'AVOIR' GROUP BY credited_invoice_id) cr "
                        "ON cr.credited_invoice_id = i.id "
                        "WHERE i.organization_id = ?1 ORDER BY i.updated_at DESC, i.id");
    q.bind(1, organization_id);
    json invoices = json::array();
    while (q.executeStep()) {
      InvoiceRecord r;
      r.id = q.getColumn(0).getString();
      r.organization_id = organization_id;
      r.kind = q.getColumn(1).getString();
      r.status = q.getColumn(2).getString();
      const auto quote_id = text_or_none(q.getColumn(4));
      r.operation_date = text_or_none(q.getColumn(5));
      r.totals.total_ttc_cents = q.getColumn(6).isNull() ? 0 : q.getColumn(6).getInt64();
      r.due_on = text_or_none(q.getColumn(8));
      r.cancelled_by = text_or_none(q.getColumn(9));
      r.credited_ttc_cents = q.getColumn(15).getInt64();
      bool balance = q.getColumn(11).getInt() > 0;
      if (r.status == "BROUILLON" && r.kind == "FACTURE") {
        r.lines = std::move(lines[r.id]);
        auto found = quote_id ? deposits.find(*quote_id) : deposits.end();
        price_ordinary(r, vat, today, found == deposits.end() ? std::vector<Deduction>{} : found->second);
        balance = !r.deductions.empty();
      }
      invoices.push_back({{"id", r.id},
                          {"kind", r.kind},
                          {"status", r.status},
                          {"number", text_or_null(q.getColumn(3))},
                          {"state", r.status == "BROUILLON" ? json(nullptr) : json(payment_state(r, today))},
                          {"clientName", text_or_null(q.getColumn(12))},
                          {"totalTtcCents", r.totals.total_ttc_cents},
                          {"issuedOn", text_or_null(q.getColumn(7))},
                          {"dueOn", text_or_null(q.getColumn(8))},
                          {"paidOn", nullptr},
                          {"creditedInvoiceNumber", text_or_null(q.getColumn(13))},
                          {"isBalance", r.kind == "FACTURE" && balance},
                          {"cancelledBy", text_or_null(q.getColumn(14))},
                          {"einvoice", nullptr},
                          {"updatedAt", format_instant(from_millis(q.getColumn(10).getInt64()))}});
    }
    return json{{"invoices", invoices}};
  });
}

}  // namespace pelmar

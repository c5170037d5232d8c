/*
 * Writes invoice drafts as rows of invoices and invoice_lines, and finds the ordinary invoice
 * already open on a quote. A new draft is inserted without lines or total; its lines are then
 * written under the id insert_draft returned, and a deposit draft gets its amount through
 * set_deposit_total. These functions open no transaction themselves, so the steps stand or fall
 * together only when the caller runs them in one.
 */
#include "invoices/invoice_rows.h"

#include "common/ids.h"

namespace pelmar {

std::string insert_draft(Db& db, const std::string& organization_id, const NewDraft& d, std::int64_t stamp) {
  auto id = new_id();
  SQLite::Statement q(db,
                      "INSERT INTO invoices (id, organization_id, kind, status, client_id, quote_id, "
                      "corrects_invoice_id, site, operation_date, purchase_order, payment_days, note, deposit_mode, "
                      "deposit_value, updated_at, created_at) VALUES (?, ?, ?, 'BROUILLON', ?, ?, ?, ?, ?, ?, ?, ?, "
                      "?, ?, ?, ?)");
  q.bind(1, id);
  q.bind(2, organization_id);
  q.bind(3, d.kind);
  bind_optional(q, 4, d.client_id);
  bind_optional(q, 5, d.quote_id);
  bind_optional(q, 6, d.corrects_invoice_id);
  bind_optional(q, 7, d.site);
  bind_optional(q, 8, d.operation_date);
  bind_optional(q, 9, d.purchase_order);
  q.bind(10, d.payment_days);
  bind_optional(q, 11, d.note);
  bind_optional(q, 12, d.deposit_mode);
  bind_optional(q, 13, d.deposit_value);
  // One stamp fills updated_at and created_at, so a draft's first version is its creation time;
  // later saves move updated_at alone.
  q.bind(14, stamp);
  q.bind(15, stamp);
  q.exec();
  return id;
}

void write_draft_lines(Db& db, const std::string& invoice_id, const std::vector<InvoiceLineInput>& lines) {
  // The old lines go first, so an empty list leaves the draft with no lines.
  SQLite::Statement clear(db, "DELETE FROM invoice_lines WHERE invoice_id = ?");
  clear.bind(1, invoice_id);
  clear.exec();
  SQLite::Statement insert(db,
                           "INSERT INTO invoice_lines (id, invoice_id, position, catalog_item_id, label, unit, "
                           "qty_milli, unit_price_cents, vat_category, nature) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i].line;
    insert.bind(1, new_id());
    insert.bind(2, invoice_id);
    // The position counts from 0 in the order given: three lines are kept as 0, 1 and 2.
    insert.bind(3, std::int64_t(i));
    bind_optional(insert, 4, l.catalog_item_id);
    insert.bind(5, l.label);
    insert.bind(6, l.unit);
    insert.bind(7, l.qty_milli);
    insert.bind(8, l.unit_price_cents);
    insert.bind(9, l.vat_category);
    insert.bind(10, lines[i].nature);
    insert.exec();
    // A statement that has run must be reset before it can run again; bindings outlive the reset,
    // so each turn binds all ten parameters anew.
    insert.reset();
  }
}

void set_deposit_total(Db& db, const std::string& invoice_id, std::int64_t amount_cents) {
  // The status condition keeps an issued invoice's total untouched: the update then matches no row
  // and raises no error.
  SQLite::Statement q(db, "UPDATE invoices SET total_ttc_cents = ? WHERE id = ? AND status = 'BROUILLON'");
  q.bind(1, amount_cents);
  q.bind(2, invoice_id);
  q.exec();
}

std::optional<std::string> open_invoice_of_quote(Db& db, const std::string& organization_id,
                                                 const std::string& quote_id, bool issued_only) {
  // Deposits and credit notes on the same quote are left out by the kind, and the newest match
  // wins.
  SQLite::Statement q(db, std::string("SELECT id FROM invoices WHERE quote_id = ? AND organization_id = ? AND "
                                      "kind = 'FACTURE' AND cancelled_by IS NULL") +
                              (issued_only ? " AND status = 'EMISE'" : "") + " ORDER BY created_at DESC LIMIT 1");
  q.bind(1, quote_id);
  q.bind(2, organization_id);
  return q.executeStep() ? std::optional<std::string>(q.getColumn(0).getString()) : std::nullopt;
}

}  // namespace pelmar

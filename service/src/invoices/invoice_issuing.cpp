// Issuing a draft: the owner issues what was shown (version and total); in one transaction the
// document takes its yearly number and its issue date (read together, so that numbers and dates
// run in one order, as the law wants invoices numbered chronologically), its due date, the nature
// of the operation, the rates of the day of its work, the stock leaving, and what it prints. Its
// PDF is then rendered from that print.
#include "clients/client_record.h"
#include "common/failure.h"
#include "common/log.h"
#include "common/organization_dates.h"
#include "invoices/invoice_blockers.h"
#include "invoices/invoice_frozen.h"
#include "invoices/invoice_payments.h"
#include "invoices/invoice_pdf_store.h"
#include "invoices/invoice_rows.h"
#include "invoices/invoice_stock.h"
#include "invoices/invoices.h"
#include "numbering/document_numbers.h"

namespace pelmar {

namespace {

// A deposit's lines are worked out from its quote until it is issued; they are written now.
void write_deposit_lines(Db& db, const InvoiceRecord& deposit) {
  SQLite::Statement insert(db,
                           "INSERT INTO invoice_lines (id, invoice_id, position, label, unit, qty_milli, "
                           "unit_price_cents, vat_category, nature) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (size_t i = 0; i < deposit.lines.size(); ++i) {
    const auto& l = deposit.lines[i];
    insert.bind(1, l.id);
    insert.bind(2, deposit.id);
    insert.bind(3, std::int64_t(i));
    insert.bind(4, l.label);
    insert.bind(5, l.unit);
    insert.bind(6, l.qty_milli);
    insert.bind(7, l.unit_price_cents);
    insert.bind(8, l.vat_category);
    insert.bind(9, l.nature);
    insert.exec();
    insert.reset();
  }
}

void freeze_lines(Db& db, const InvoiceRecord& invoice) {
  SQLite::Statement q(db, "UPDATE invoice_lines SET vat_bp = ?, line_total_cents = ? WHERE id = ?");
  for (const auto& l : invoice.lines) {
    // Without VAT a line keeps no rate: none is printed next to the exemption.
    bind_optional(q, 1, invoice.charges_vat ? l.vat_bp : std::nullopt);
    q.bind(2, l.line_total_cents);
    q.bind(3, l.id);
    q.exec();
    q.reset();
  }
}

// A balance invoice already issued on the quote closes it to further deposits.
void refuse_after_balance(Db& db, const InvoiceRecord& draft) {
  if (draft.kind == "ACOMPTE" && open_invoice_of_quote(db, draft.organization_id, draft.quote->id, true))
    throw conflict("SOLDE_DEJA_EMIS");
  if (draft.kind == "FACTURE" && draft.quote && open_invoice_of_quote(db, draft.organization_id, draft.quote->id, true))
    throw conflict("DEVIS_DEJA_FACTURE");
}
}  // namespace

nlohmann::json Invoices::issue(const std::string& organization_id, const std::string& user_id,
                               const std::string& invoice_id, const IssueRequest& seen) {
  const auto issued_at = s_.store.write([&](Db& db) {
    // The number and the time of the issue first: everything below reads the same moment.
    const auto numbered = take_number(db, s_.clock, organization_id, kInvoiceSeries);
    auto draft = load_invoice(db, organization_id, invoice_id, numbered.at);
    if (draft.status != "BROUILLON") throw conflict("PAS_UN_BROUILLON");
    // Saved under the cap, a draft may pass it later at new rates: it is then not issued at all.
    if (draft.total_too_large) throw conflict("TOTAL_TROP_GRAND");
    // The total is compared too: new rates change it without a new version of the invoice.
    const auto seen_at = parse_instant(seen.updated_at);
    if (!seen_at || to_millis(*seen_at) != to_millis(draft.updated_at) ||
        seen.total_ttc_cents != draft.totals.total_ttc_cents)
      throw conflict("FACTURE_CHANGEE");
    const auto blockers = issue_blockers(db, draft, numbered.date);
    if (!blockers.empty()) throw conflict(blockers.front());
    refuse_after_balance(db, draft);

    if (draft.kind == "ACOMPTE") write_deposit_lines(db, draft);
    draft.number = numbered.number;
    freeze_lines(db, draft);
    if (draft.kind == "FACTURE") {
      const auto stocked = take_invoice_stock(db, draft, user_id, numbered.at);
      for (auto& l : draft.lines) l.stocked = stocked.count(l.id) > 0;
    }
    const auto client = printed_client_block(invoice_client_json(db, draft));
    SQLite::Statement q(
        db,
        "UPDATE invoices SET status = 'EMISE', number = ?, issued_at = ?, issued_on = ?, due_on = ?, "
        "operation_date = ?, operation_nature = ?, total_ht_cents = ?, total_vat_cents = ?, "
        "total_ttc_cents = ?, frozen = ?, printed_client_name = ?, deducts_deposits = ?, updated_at = ? "
        "WHERE id = ? AND organization_id = ?");
    q.bind(1, numbered.number);
    q.bind(2, to_millis(numbered.at));
    q.bind(3, numbered.date);
    q.bind(4, add_days(numbered.date, draft.payment_days));
    // An invoice without a date of work is dated by its issue.
    q.bind(5, draft.operation_date.value_or(numbered.date));
    bind_optional(q, 6, draft.operation_nature);
    q.bind(7, draft.totals.total_ht_cents);
    q.bind(8, draft.totals.total_vat_cents);
    q.bind(9, draft.totals.total_ttc_cents);
    q.bind(10, FrozenInvoice::of(draft, client).to_json().dump());
    // What the list shows of it, kept beside the print so that the list reads no print.
    bind_optional(q, 11, printed_name(client));
    q.bind(12, draft.deductions.empty() ? 0 : 1);
    q.bind(13, next_invoice_stamp(numbered.at, draft.updated_at));
    q.bind(14, invoice_id);
    q.bind(15, organization_id);
    q.exec();
    // A correction takes over the payments already noted on the invoice it replaces.
    if (draft.corrects_invoice) move_payments(db, draft.corrects_invoice->id, invoice_id);
    // What the document prints is kept now, from the records as they stand at issue.
    keep_invoice_print(db, load_invoice(db, organization_id, invoice_id, numbered.at));
    return numbered.at;
  });
  // The file is rendered from the kept print outside the write lock. The invoice is issued
  // whatever happens here: a file that could not be made now is made at its first reading.
  try {
    InvoicePdfs(s_).get(organization_id, invoice_id);
  } catch (const std::exception& e) {
    log_line(std::string("issued invoice: its PDF is left for its first reading: ") + e.what());
  }
  return s_.store.read(
      [&](Db& db) { return invoice_json(db, load_invoice(db, organization_id, invoice_id, issued_at), issued_at); });
}

}  // namespace pelmar

/*
 * Creates, edits, prices and discards invoice drafts, from direct input or from an accepted quote.
 * Each method reads the clock once, then does its work in one store call, so stamps, dates and
 * pricing share the same instant. A change checks its references or the draft's status, writes the
 * rows, then loads the invoice again, since loading is what prices it, and answers with that
 * record. Failures are thrown inside the store call, after which nothing of the change should
 * remain. The e-invoicing check relies on a callback that may be unset.
 */
#include "invoices/invoices.h"

#include "common/failure.h"
#include "common/organization_dates.h"
#include "common/value_rules.h"
#include "invoices/invoice_pricing.h"
#include "invoices/invoice_record.h"
#include "invoices/invoice_rows.h"
#include "quotes/quote_client.h"
#include "quotes/quotes.h"
#include "settings/settings.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Drops the nature of each line, since check_references takes quote lines, which carry none.
std::vector<QuoteLineInput> plain_lines(const InvoiceInput& in) {
  std::vector<QuoteLineInput> lines;
  for (const auto& l : in.lines) lines.push_back(l.line);
  return lines;
}

// The invoice as just written, priced the one way every draft is: over the cap, the write is undone.
json saved(Db& db, const std::string& organization_id, const std::string& invoice_id, TimePoint now) {
  // This must come after the lines are written, as the total is worked out from the stored rows;
  // throwing here, still inside the write, is what undoes them.
  const auto invoice = load_invoice(db, organization_id, invoice_id, now);
  if (invoice.total_too_large) throw conflict("TOTAL_TROP_GRAND");
  return invoice_json(db, invoice, now);
}

// Every edit of an existing draft goes through this test inside its own write, so an invoice
// issued in the meantime is refused and not overwritten.
InvoiceRecord load_draft(Db& db, const std::string& organization_id, const std::string& invoice_id, TimePoint now) {
  auto invoice = load_invoice(db, organization_id, invoice_id, now);
  if (invoice.status != "BROUILLON") throw conflict("PAS_UN_BROUILLON");
  return invoice;
}

// Only the status ACCEPTE passes; the quote is returned so that callers can copy from it without a
// second load.
QuoteRecord accepted_quote(Db& db, const std::string& organization_id, const std::string& quote_id) {
  auto quote = load_quote(db, organization_id, quote_id);
  if (quote.status != "ACCEPTE") throw conflict("DEVIS_PAS_ACCEPTE");
  return quote;
}

// Passing false makes drafts count as well as issued invoices. The quote can be invoiced again
// once its draft is discarded or its issued invoice is cancelled by a credit note.
void refuse_second_invoice(Db& db, const std::string& organization_id, const std::string& quote_id) {
  if (open_invoice_of_quote(db, organization_id, quote_id, false)) throw conflict("DEVIS_DEJA_FACTURE");
}
}  // namespace

Invoices::Invoices(Services& services) : s_(services) {}

json Invoices::get(const std::string& organization_id, const std::string& invoice_id) {
  const auto now = s_.clock.now();
  return s_.store.read(
      [&](Db& db) { return invoice_json(db, load_invoice(db, organization_id, invoice_id, now), now); });
}

std::string Invoices::kind_of(const std::string& organization_id, const std::string& invoice_id) {
  return s_.store.read([&](Db& db) {
    // A malformed id gets the same answer as an unknown one, without reaching the query.
    if (!is_uuid(invoice_id)) throw not_found("FACTURE_INTROUVABLE");
    SQLite::Statement q(db, "SELECT kind FROM invoices WHERE id = ? AND organization_id = ?");
    q.bind(1, invoice_id);
    q.bind(2, organization_id);
    if (!q.executeStep()) throw not_found("FACTURE_INTROUVABLE");
    return q.getColumn(0).getString();
  });
}

json Invoices::create(const std::string& organization_id, const InvoiceInput& in) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    // The checks come before the first insert, so a bad client or item is reported before anything
    // is written.
    check_references(db, organization_id, in.client_id, plain_lines(in));
    if (in.quote_id) {
      // Only the check matters here, so the quote is not kept: client, site and lines come from
      // the input, unlike in from_quote.
      accepted_quote(db, organization_id, *in.quote_id);
      refuse_second_invoice(db, organization_id, *in.quote_id);
    }
    NewDraft d;
    d.kind = "FACTURE";
    d.client_id = in.client_id;
    d.quote_id = in.quote_id;
    d.site = in.site;
    d.operation_date = in.operation_date;
    d.purchase_order = in.purchase_order;
    d.payment_days = in.payment_days;
    d.note = in.note;
    const auto id = insert_draft(db, organization_id, d, to_millis(now));
    write_draft_lines(db, id, in.lines);
    return saved(db, organization_id, id, now);
  });
}

json Invoices::save(const std::string& organization_id, const std::string& invoice_id, const InvoiceInput& in) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const auto draft = load_draft(db, organization_id, invoice_id, now);
    // Both sides are optional values: clearing the quote is refused just like naming another one,
    // while a body that leaves the field out passes.
    const auto current_quote = draft.quote ? std::optional<std::string>(draft.quote->id) : std::nullopt;
    // The quote an invoice was made from is its origin, not an editable field.
    if (in.quote_given && in.quote_id != current_quote)
      throw invalid_field("quoteId", "le devis d'une facture ne change pas");
    check_references(db, organization_id, in.client_id, plain_lines(in));
    SQLite::Statement q(db,
                        "UPDATE invoices SET client_id = ?, site = ?, operation_date = ?, purchase_order = ?, "
                        "payment_days = ?, note = ?, updated_at = ? WHERE id = ? AND organization_id = ?");
    bind_optional(q, 1, in.client_id);
    bind_optional(q, 2, in.site);
    bind_optional(q, 3, in.operation_date);
    bind_optional(q, 4, in.purchase_order);
    q.bind(5, in.payment_days);
    bind_optional(q, 6, in.note);
    // The draft's previous stamp is passed in so that two saves within the same millisecond still
    // get different versions.
    q.bind(7, next_invoice_stamp(now, draft.updated_at));
    q.bind(8, invoice_id);
    q.bind(9, organization_id);
    q.exec();
    // The lines are replaced as a whole, so the input has to carry the full list and not only the
    // changed ones.
    write_draft_lines(db, invoice_id, in.lines);
    return saved(db, organization_id, invoice_id, now);
  });
}

json Invoices::save_deposit(const std::string& organization_id, const std::string& invoice_id, const DepositInput& in) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const auto draft = load_draft(db, organization_id, invoice_id, now);
    SQLite::Statement q(
        db,
        "UPDATE invoices SET deposit_mode = ?, deposit_value = ?, operation_date = ?, payment_days = ?, "
        "note = ?, updated_at = ? WHERE id = ? AND organization_id = ?");
    q.bind(1, in.mode);
    bind_optional(q, 2, in.value);
    bind_optional(q, 3, in.operation_date);
    q.bind(4, in.payment_days);
    bind_optional(q, 5, in.note);
    q.bind(6, next_invoice_stamp(now, draft.updated_at));
    q.bind(7, invoice_id);
    q.bind(8, organization_id);
    q.exec();
    // The amount depends on the mode and value just stored, so the draft is loaded again after the
    // update; the copy read above still holds the old ones.
    const auto priced = load_invoice(db, organization_id, invoice_id, now);
    if (priced.total_too_large) throw conflict("TOTAL_TROP_GRAND");
    // The priced amount is copied into the row because the list shows it from there. It comes
    // after the cap check, so a refused amount is never kept.
    set_deposit_total(db, invoice_id, priced.totals.total_ttc_cents);
    return invoice_json(db, priced, now);
  });
}

void Invoices::discard(const std::string& organization_id, const std::string& invoice_id) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    // The result is unused: the call is there to throw for an unknown invoice or one already
    // issued, before any delete runs.
    load_draft(db, organization_id, invoice_id, now);
    // A draft has no number and nothing refers to it: it goes entirely.
    SQLite::Statement lines(db, "DELETE FROM invoice_lines WHERE invoice_id = ?");
    // Lines are deleted before the invoice they point to, which leaves no line without its invoice
    // at any step.
    lines.bind(1, invoice_id);
    lines.exec();
    SQLite::Statement q(db, "DELETE FROM invoices WHERE id = ? AND organization_id = ?");
    q.bind(1, invoice_id);
    q.bind(2, organization_id);
    q.exec();
  });
}

json Invoices::from_quote(const std::string& organization_id, const std::string& quote_id) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const auto quote = accepted_quote(db, organization_id, quote_id);
    refuse_second_invoice(db, organization_id, quote_id);
    NewDraft d;
    d.kind = "FACTURE";
    d.client_id = quote.client_id;
    d.quote_id = quote.id;
    d.site = quote.site;
    // The work is dated today in the organisation's own calendar, which near midnight can differ
    // from the server's day.
    d.operation_date = organization_date(db, organization_id, now);
    // The payment delay comes from the current settings, not from the quote, and can still be
    // changed on the draft.
    d.payment_days = load_invoice_settings(db, organization_id).payment_days;
    const auto id = insert_draft(db, organization_id, d, to_millis(now));
    // natures is read by index below, so it must hold one entry for each quote line, in the same
    // order.
    const auto natures = natures_of_quote_lines(db, quote);
    std::vector<InvoiceLineInput> lines;
    for (size_t i = 0; i < quote.lines.size(); ++i) {
      const auto& l = quote.lines[i];
      lines.push_back(
          {{l.catalog_item_id, l.label, l.unit, l.qty_milli, l.unit_price_cents, l.vat_category}, natures[i]});
    }
    write_draft_lines(db, id, lines);
    return saved(db, organization_id, id, now);
  });
}

json Invoices::deposit_from_quote(const std::string& organization_id, const std::string& quote_id) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const auto quote = accepted_quote(db, organization_id, quote_id);
    // Passing true means a balance invoice still in draft does not block a deposit; an issued one
    // does, unless a credit note cancelled it.
    if (open_invoice_of_quote(db, organization_id, quote_id, true)) throw conflict("SOLDE_DEJA_EMIS");
    NewDraft d;
    d.kind = "ACOMPTE";
    d.client_id = quote.client_id;
    d.quote_id = quote.id;
    d.site = quote.site;
    d.operation_date = organization_date(db, organization_id, now);
    d.payment_days = load_invoice_settings(db, organization_id).payment_days;
    // The quote's own deposit first; without one, ACOMPTE_NON_PREVU asks for a percentage or an amount.
    d.deposit_mode = "DEVIS";
    const auto id = insert_draft(db, organization_id, d, to_millis(now));
    // insert_draft stores no total, so the deposit is priced from the new row and its amount
    // written back, as save_deposit does.
    const auto priced = load_invoice(db, organization_id, id, now);
    set_deposit_total(db, id, priced.totals.total_ttc_cents);
    return invoice_json(db, priced, now);
  });
}

json Invoices::einvoice_check(const std::string& organization_id, const std::string& invoice_id, const IssueRequest&) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    // An issued document is refused here with PAS_UN_BROUILLON, as in the edits.
    const auto draft = load_draft(db, organization_id, invoice_id, now);
    // An empty std::function tests false, and calling it would throw std::bad_function_call; hence
    // the plain e-mail answer, with no problems listed, until a check is set.
    if (!platform_check_) return json{{"route", "EMAIL"}, {"problems", json::array()}, {"outsideDirectory", false}};
    return platform_check_(db, organization_id, draft, invoice_client_json(db, draft));
  });
}

}  // namespace pelmar

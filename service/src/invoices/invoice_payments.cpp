/*
 * Notes and cancels payments on issued invoices, marking a cancelled row instead of deleting it.
 * The free functions work inside a transaction their caller has opened: they load the invoice,
 * check it, change the payment row, call the matching hook of the book and restamp the invoice.
 * The Payments methods wrap them: one clock reading, one write, then the reminders, then a fresh
 * read that gives the invoice as it now stands.
 */
#include "invoices/invoice_payments.h"

#include "common/failure.h"
#include "common/ids.h"
#include "common/value_rules.h"
#include "invoices/payment_reminders.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Only an issued invoice or deposit invoice is paid; a credit note gives back, it is not paid.
void refuse_unless_payable(const InvoiceRecord& invoice) {
  if (invoice.status != "EMISE" || invoice.kind == "AVOIR") throw conflict("PAS_UNE_FACTURE_EMISE");
}

// The new stamp is worked out from the old one as well as the clock, so the invoice passed in must
// be the one loaded in this same write. The invoice list sorts by this stamp.
void touch(Db& db, const InvoiceRecord& invoice, TimePoint now) {
  SQLite::Statement q(db, "UPDATE invoices SET updated_at = ? WHERE id = ?");
  q.bind(1, next_invoice_stamp(now, invoice.updated_at));
  q.bind(2, invoice.id);
  q.exec();
}
}  // namespace

std::vector<Payment> read_payments(Db& db, const std::string& invoice_id) {
  // Payments noted in the same millisecond fall back on rowid for their order.
  SQLite::Statement q(db,
                      "SELECT id, paid_on, method, amount_cents, note, cancelled_at, created_at FROM invoice_payments "
                      "WHERE invoice_id = ? ORDER BY created_at, rowid");
  q.bind(1, invoice_id);
  std::vector<Payment> out;
  while (q.executeStep()) {
    Payment p;
    p.id = q.getColumn(0).getString();
    p.paid_on = q.getColumn(1).getString();
    p.method = q.getColumn(2).getString();
    p.amount_cents = q.getColumn(3).getInt64();
    if (!q.getColumn(4).isNull()) p.note = q.getColumn(4).getString();
    p.cancelled = !q.getColumn(5).isNull();
    p.created_at = from_millis(q.getColumn(6).getInt64());
    out.push_back(std::move(p));
  }
  return out;
}

// Takes every payment row, cancelled ones included, and changes nothing else in it. It neither
// calls the book nor restamps either invoice; the issue that calls it stamps the correction
// itself.
void move_payments(Db& db, const std::string& from_invoice_id, const std::string& to_invoice_id) {
  SQLite::Statement q(db, "UPDATE invoice_payments SET invoice_id = ? WHERE invoice_id = ?");
  q.bind(1, to_invoice_id);
  q.bind(2, from_invoice_id);
  q.exec();
}

// The reminders must not be null, since record and cancel call them unchecked. The hooks of the
// book may be empty and are tested before each call.
Payments::Payments(Services& services, std::shared_ptr<PaymentReminders> reminders, PaymentBook book)
    : s_(services), reminders_(std::move(reminders)), book_(std::move(book)) {}

std::string insert_payment(Db& db, const std::string& organization_id, const std::string& invoice_id,
                           const PaymentInput& in, TimePoint now, const PaymentBook& book) {
  const auto invoice = load_invoice(db, organization_id, invoice_id, now);
  refuse_unless_payable(invoice);
  auto id = new_id();
  SQLite::Statement q(db,
                      "INSERT INTO invoice_payments (id, organization_id, invoice_id, paid_on, method, amount_cents, "
                      "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
  q.bind(1, id);
  q.bind(2, organization_id);
  q.bind(3, invoice.id);
  q.bind(4, in.paid_on);
  q.bind(5, in.method);
  q.bind(6, in.amount_cents);
  q.bind(7, to_millis(now));
  q.exec();
  // The payment row is already written when the hook runs. Calling an empty std::function would
  // throw, hence the test.
  if (book.entered) book.entered(db, invoice, id, in, now);
  touch(db, invoice, now);
  return id;
}

void cancel_payment(Db& db, const std::string& organization_id, const std::string& invoice_id,
                    const std::string& payment_id, TimePoint now, const PaymentBook& book) {
  const auto invoice = load_invoice(db, organization_id, invoice_id, now);
  // A malformed id gets the same answer as an unknown one, without a query.
  if (!is_uuid(payment_id)) throw not_found("PAIEMENT_INTROUVABLE");
  // The payment is looked for on this invoice only: another invoice's payment is unknown here.
  SQLite::Statement q(
      db, "SELECT cancelled_at FROM invoice_payments WHERE id = ? AND invoice_id = ? AND organization_id = ?");
  q.bind(1, payment_id);
  q.bind(2, invoice.id);
  q.bind(3, organization_id);
  if (!q.executeStep()) throw not_found("PAIEMENT_INTROUVABLE");
  // Refusing a second cancellation keeps the first cancellation time and spares the book a second
  // call.
  if (!q.getColumn(0).isNull()) throw conflict("PAIEMENT_DEJA_ANNULE");
  // Here the book is told before the row is marked, so its hook still finds the payment live.
  if (book.cancelled) book.cancelled(db, invoice, payment_id, now);
  SQLite::Statement u(db, "UPDATE invoice_payments SET cancelled_at = ? WHERE id = ?");
  u.bind(1, to_millis(now));
  u.bind(2, payment_id);
  u.exec();
  touch(db, invoice, now);
}

json Payments::record(const std::string& organization_id, const std::string& invoice_id, const PaymentInput& in) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) { insert_payment(db, organization_id, invoice_id, in, now, book_); });
  // A refusal inside the write throws past this line, so the reminders hear only of payments that
  // were kept.
  reminders_->after_change(organization_id, invoice_id);
  return s_.store.read(
      [&](Db& db) { return invoice_json(db, load_invoice(db, organization_id, invoice_id, now), now); });
}

json Payments::cancel(const std::string& organization_id, const std::string& invoice_id,
                      const std::string& payment_id) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    // A payment the bank statement shows is undone with its match, so that both go together.
    SQLite::Statement m(db, "SELECT 1 FROM bank_matches WHERE payment_id = ? AND cancelled_at IS NULL");
    m.bind(1, payment_id);
    if (m.executeStep()) {
      // Called only for what it throws: the match was looked up by payment id alone, so an invoice
      // this organisation does not have must be refused as such before the match is mentioned.
      load_invoice(db, organization_id, invoice_id, now);
      throw conflict("POINTE_SUR_RELEVE");
    }
    cancel_payment(db, organization_id, invoice_id, payment_id, now, book_);
  });
  reminders_->after_change(organization_id, invoice_id);
  return s_.store.read(
      [&](Db& db) { return invoice_json(db, load_invoice(db, organization_id, invoice_id, now), now); });
}

}  // namespace pelmar

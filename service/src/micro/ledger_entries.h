#pragma once
// The receipts book: one table of entries, in the order of their day. A payment noted on an issued
// invoice enters it, and leaves it when cancelled, inside that payment's own transaction; the owner
// adds receipts without invoice and refunds, and cancels an entry by adding its opposite. Nothing is
// ever deleted. Every function here runs inside the caller's transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "invoices/invoice_input.h"
#include "invoices/invoice_record.h"
#include "micro/micro_facts.h"
#include "micro/receipt_input.h"
#include "store/store.h"

namespace pelmar {

struct LedgerEntry {
  std::string id, source, date, method;
  std::int64_t amount_cents = 0;
  std::optional<std::string> invoice_id, invoice_number, nature, client_label, reference, cancels_id;
  std::int64_t base_cents = 0;                       // what counts towards the turnover (without VAT)
  std::int64_t goods_cents = 0, services_cents = 0;  // the base split by nature
  bool cancelled = false;                            // a later entry cancels this one
  bool cancellable() const { return source != "PAIEMENT" && !cancels_id && !cancelled; }
};

// The entries whose day is from `from` to `to` (both included), in book order.
std::vector<LedgerEntry> read_entries(Db& db, const std::string& organization_id, const std::string& from,
                                      const std::string& to);
// Whether the organisation's book has any entry in that span.
bool has_entries(Db& db, const std::string& organization_id, const std::string& from, const std::string& to);

// The new entry's id. 409 DATE_FUTURE, TAUX_REQUIS, TAUX_NON_CONFIRME, TAUX_INTERDIT; a refund:
// 404 FACTURE_INTROUVABLE, 409 PAS_UNE_FACTURE_EMISE, REMBOURSEMENT_TROP_GRAND.
std::string add_receipt(Db& db, const std::string& organization_id, const MicroFacts& facts, const ReceiptInput& in,
                        TimePoint now);
// Adds the opposite entry. 404 INTROUVABLE; 409 DEJA_ANNULEE; ECRITURE_NON_ANNULABLE for a payment
// (cancelled on its invoice) or a cancelling entry.
void cancel_entry(Db& db, const std::string& organization_id, const std::string& entry_id, TimePoint now);

// A payment just noted on an issued invoice enters the book, its base split as the invoice's lines are.
void enter_payment(Db& db, const InvoiceRecord& invoice, const std::string& payment_id, const PaymentInput& payment,
                   TimePoint now);
// The payments noted before the book existed enter it (as the service starts); those already in
// it are left as they are.
void enter_earlier_payments(Db& db, TimePoint now);
// A payment being cancelled leaves the book. 409 REMBOURSEMENT_A_ANNULER while a refund of its
// invoice stands.
void leave_payment(Db& db, const InvoiceRecord& invoice, const std::string& payment_id, TimePoint now);

}  // namespace pelmar

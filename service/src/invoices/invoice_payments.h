#pragma once
// Payments received on issued invoices and deposit invoices. A mistaken payment is cancelled, never
// deleted: its row stays, marked, so that what was once noted can always be read back.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "invoices/invoice_input.h"
#include "invoices/invoice_record.h"
#include "service.h"

namespace pelmar {

class PaymentReminders;

// The invoice's payments, oldest first, cancelled ones included.
std::vector<Payment> read_payments(Db& db, const std::string& invoice_id);
// Inside the transaction that issues a correction: the corrected invoice's payments become the copy's.
void move_payments(Db& db, const std::string& from_invoice_id, const std::string& to_invoice_id);

// What the receipts book does with payments, handed in by the composition so that invoicing knows
// nothing of the book: a noted payment enters it and a cancelled one leaves it, each inside the
// payment's own transaction (a refusal thrown there leaves the payment as it was).
struct PaymentBook {
  std::function<void(Db&, const InvoiceRecord&, const std::string& payment_id, const PaymentInput&, TimePoint)> entered;
  std::function<void(Db&, const InvoiceRecord&, const std::string& payment_id, TimePoint)> cancelled;
};
// Inside a write: notes a payment on the organisation's issued invoice (404 FACTURE_INTROUVABLE,
// PAS_UNE_FACTURE_EMISE), enters it in the book, and gives its id. The caller tells the reminders
// after the commit.
std::string insert_payment(Db& db, const std::string& organization_id, const std::string& invoice_id,
                           const PaymentInput& input, TimePoint now, const PaymentBook& book);
// Inside a write: marks the payment cancelled and takes it out of the book (404 PAIEMENT_INTROUVABLE
// when not of this invoice, PAIEMENT_DEJA_ANNULE).
void cancel_payment(Db& db, const std::string& organization_id, const std::string& invoice_id,
                    const std::string& payment_id, TimePoint now, const PaymentBook& book);

class Payments {
 public:
  Payments(Services& services, std::shared_ptr<PaymentReminders> reminders, PaymentBook book = {});

  // The invoice record. PAS_UNE_FACTURE_EMISE for a draft or a credit note.
  nlohmann::json record(const std::string& organization_id, const std::string& invoice_id, const PaymentInput& input);
  // The invoice record. 404 PAIEMENT_INTROUVABLE for a payment not of this invoice; PAIEMENT_DEJA_ANNULE;
  // POINTE_SUR_RELEVE while a bank operation is matched to it (its match is cancelled instead).
  nlohmann::json cancel(const std::string& organization_id, const std::string& invoice_id,
                        const std::string& payment_id);

 private:
  Services& s_;
  std::shared_ptr<PaymentReminders> reminders_;
  PaymentBook book_;
};

}  // namespace pelmar

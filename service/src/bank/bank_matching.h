#pragma once
// Matching imported operations: an incoming transfer pays an open invoice (the payment is noted
// through the invoices' own code, in the same transaction), or is linked to a payment noted by
// hand, or is ignored. A match is undone exactly: the payment it noted is cancelled with it.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "invoices/invoice_payments.h"
#include "service.h"

namespace pelmar {

class PaymentReminders;

struct MatchChoice {
  std::string kind;  // PAIEMENT_CREE, PAIEMENT_RELIE, RECETTE_SANS_FACTURE, URSSAF, TVA, IGNOREE
  std::string invoice_id, payment_id, declaration_id, paid_until, nature;
  std::int64_t amount_cents = 0;
};

MatchChoice read_match_choice(const nlohmann::json& body);

// Where the receipts book and the declarations join matching: a receipt without invoice, the
// contributions of a declared quarter and VAT paid are written by the book's code. Until the
// book is part of the service they answer 503 INDISPONIBLE.
struct BookMatching {
  virtual ~BookMatching() = default;
  virtual void receipt_without_invoice(Db& db, const std::string& organization_id, const std::string& line_id,
                                       const MatchChoice& choice) = 0;
  virtual void contributions_paid(Db& db, const std::string& organization_id, const std::string& line_id,
                                  const MatchChoice& choice) = 0;
  virtual void vat_paid(Db& db, const std::string& organization_id, const std::string& line_id,
                        const MatchChoice& choice) = 0;
  virtual void undo(Db& db, const std::string& organization_id, const std::string& match_id) = 0;
};
std::shared_ptr<BookMatching> book_matching_unavailable();

class BankMatching {
 public:
  // `payments_book` is what the receipts book does with the payments a match notes or undoes.
  BankMatching(Services& services, std::shared_ptr<PaymentReminders> reminders, std::shared_ptr<BookMatching> book,
               PaymentBook payments_book)
      : s_(services),
        reminders_(std::move(reminders)),
        book_(std::move(book)),
        payments_book_(std::move(payments_book)) {}

  // ToMatchList: operations to match with a proposal each, open invoices, recent matches.
  nlohmann::json to_match(const std::string& organization_id);
  void match(const std::string& organization_id, const std::string& line_id, const MatchChoice& choice);
  void unmatch(const std::string& organization_id, const std::string& match_id);

 private:
  Services& s_;
  std::shared_ptr<PaymentReminders> reminders_;
  std::shared_ptr<BookMatching> book_;
  PaymentBook payments_book_;
};

}  // namespace pelmar

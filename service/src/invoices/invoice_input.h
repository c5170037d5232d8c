#pragma once
// The bodies of the invoice routes, checked against their contracts: an ordinary invoice draft,
// a deposit draft (the same PUT, read by the draft's kind), issuing, and a credit note.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "quotes/quote_input.h"

namespace pelmar {

inline constexpr size_t kInvoiceBodyLimit = 512 * 1024;  // as a quote's: 200 lines with room to spare
inline constexpr std::int64_t kMaxDepositValue = 10'000'000'000;

struct InvoiceLineInput {
  QuoteLineInput line;
  std::string nature;  // BIEN or SERVICE
};

struct InvoiceInput {
  std::optional<std::string> client_id;
  std::optional<std::string> quote_id;
  bool quote_given = false;  // `quoteId` was in the body (null included)
  std::optional<std::string> site;
  std::optional<std::string> operation_date;
  std::optional<std::string> purchase_order;
  std::int64_t payment_days = 30;
  std::optional<std::string> note;
  std::vector<InvoiceLineInput> lines;
};

struct DepositInput {
  std::string mode;                   // DEVIS, POURCENTAGE, MONTANT
  std::optional<std::int64_t> value;  // basis points or cents; none for DEVIS
  std::optional<std::string> operation_date;
  std::int64_t payment_days = 30;
  std::optional<std::string> note;
};

// What the owner saw before issuing (or before the platform check).
struct IssueRequest {
  std::string updated_at;
  std::int64_t total_ttc_cents = 0;
};

struct CreditedLineInput {
  std::string line_id;
  std::int64_t qty_milli = 0;
  bool back_to_stock = false;
};

struct CreditNoteInput {
  std::string mode;                      // TOUT or LIGNES
  std::vector<CreditedLineInput> lines;  // LIGNES only
  bool back_to_stock = false;            // TOUT only
  std::optional<std::string> reason;
};

struct PaymentInput {
  std::string paid_on;  // YYYY-MM-DD, from 2000 on
  std::string method;   // VIREMENT, CHEQUE, ESPECES, CARTE, AUTRE
  std::int64_t amount_cents = 0;
};

InvoiceInput read_invoice_input(const nlohmann::json& body);
DepositInput read_deposit_input(const nlohmann::json& body);
IssueRequest read_issue_request(const nlohmann::json& body);
CreditNoteInput read_credit_note_input(const nlohmann::json& body);
PaymentInput read_payment_input(const nlohmann::json& body);
// The body of `setRemindersStopped`: `{stopped}`.
bool read_reminders_stopped(const nlohmann::json& body);

}  // namespace pelmar

#pragma once
// `ReceiptInput`: a receipt without invoice, or a refund to a client against an invoice, as the
// owner (or the bank matching) notes it in the receipts book.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pelmar {

struct ReceiptInput {
  std::string kind;         // RECETTE or REMBOURSEMENT
  std::string received_on;  // YYYY-MM-DD from 2000
  std::int64_t amount_cents = 0;
  std::string method;
  std::string nature;  // BIEN or SERVICE
  std::optional<std::string> client_label, invoice_id, reference;
  std::optional<std::int64_t> vat_bp;
};

// 400 with every issue for a body that breaks the contract; a refund names its invoice, a receipt none.
ReceiptInput read_receipt_input(const nlohmann::json& body);

}  // namespace pelmar

#pragma once
// What an issued document keeps of its figures and its client when it is issued, in one JSON
// form: its totals (and those of the work before deductions), the deposits it deducted, the
// deposit it asked, and the client block it printed. It is read back as it was, never priced again.
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "invoices/invoice_record.h"

namespace pelmar {

struct FrozenInvoice {
  bool charges_vat = true;
  bool vat_known = true;
  DocumentTotals totals;
  std::optional<DocumentTotals> works;
  std::vector<Deduction> deductions;
  std::optional<DepositInfo> deposit;
  nlohmann::json client;

  nlohmann::json to_json() const;
  static FrozenInvoice of(const nlohmann::json& kept);
  static FrozenInvoice of(const InvoiceRecord& issued, const nlohmann::json& client_block);
};

// `{byRate, totalHtCents, totalVatCents, totalTtcCents}`, as records answer totals.
nlohmann::json totals_json(const DocumentTotals& totals);
nlohmann::json by_rate_json(const std::vector<RateRow>& rows);

}  // namespace pelmar

#pragma once
// The invoices of a quote as the quote record shows them: what quotes know of invoicing, told by
// the invoicing area (which quotes cannot see).
#include "quotes/quote_invoicing.h"

namespace pelmar {

class InvoicesOfQuotes : public QuoteInvoicing {
 public:
  nlohmann::json invoice_of(Db& db, const std::string& organization_id, const std::string& quote_id,
                            const std::string& today) const override;
  nlohmann::json deposits_of(Db& db, const std::string& organization_id, const std::string& quote_id,
                             const std::string& today) const override;
  void discard_deposit_drafts(Db& db, const std::string& organization_id, const std::string& quote_id) const override;
};

}  // namespace pelmar

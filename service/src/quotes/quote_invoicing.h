#pragma once
// What a quote knows of the invoices made from it: the quote record shows its invoice and its
// deposits, and cancelling an accepted quote drops its deposit drafts. The invoicing area builds
// on quotes and provides these once at start (`provide_quote_invoicing`); until it does, a quote
// has neither invoice nor deposit.
#include <nlohmann/json.hpp>
#include <string>

#include "store/store.h"

namespace pelmar {

class QuoteInvoicing {
 public:
  virtual ~QuoteInvoicing() = default;
  // `{id, number}` of the quote's invoice that is not cancelled by a credit note, or null.
  virtual nlohmann::json invoice_of(Db& db, const std::string& organization_id, const std::string& quote_id,
                                    const std::string& today) const = 0;
  // `[{id, number, totalTtcCents, state}]`: the quote's deposit invoices, in the order they were asked.
  virtual nlohmann::json deposits_of(Db& db, const std::string& organization_id, const std::string& quote_id,
                                     const std::string& today) const = 0;
  // Inside the caller's transaction: the quote's deposit drafts are deleted (they carry no number).
  virtual void discard_deposit_drafts(Db& db, const std::string& organization_id,
                                      const std::string& quote_id) const = 0;
};

// Kept for the life of the process; the provider outlives every request.
void provide_quote_invoicing(const QuoteInvoicing* invoicing);
const QuoteInvoicing* quote_invoicing();

}  // namespace pelmar

#pragma once
// Writing invoice drafts and their lines, inside the caller's transaction, and finding the
// invoice a quote already has.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "invoices/invoice_input.h"
#include "store/store.h"

namespace pelmar {

struct NewDraft {
  std::string kind;  // FACTURE or ACOMPTE
  std::optional<std::string> client_id, quote_id, corrects_invoice_id;
  std::optional<std::string> site, operation_date, purchase_order, note;
  std::int64_t payment_days = 30;
  std::optional<std::string> deposit_mode;
  std::optional<std::int64_t> deposit_value;
};

// The new draft's id.
std::string insert_draft(Db& db, const std::string& organization_id, const NewDraft& draft, std::int64_t stamp);
// Replaces the draft's lines; each gets a new id.
void write_draft_lines(Db& db, const std::string& invoice_id, const std::vector<InvoiceLineInput>& lines);
// What the list shows of a deposit draft, which asks a fixed amount of a signed quote.
void set_deposit_total(Db& db, const std::string& invoice_id, std::int64_t amount_cents);
// The quote's ordinary invoice that no credit note cancelled (a draft, or issued only when asked).
std::optional<std::string> open_invoice_of_quote(Db& db, const std::string& organization_id,
                                                 const std::string& quote_id, bool issued_only);

}  // namespace pelmar

#pragma once
// Sending an issued invoice or credit note to its client, as a signed quote is sent: the service
// proposes an e-mail, the owner's version becomes an action waiting for approval (INVOICE_EMAIL),
// and once it has left with the document's kept PDF, the invoice remembers it (`lastEmail`) and
// the client's record takes the address when the owner asked for it.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "invoices/invoice_record.h"
#include "quotes/quote_email.h"
#include "service.h"

namespace pelmar {

class Actions;
class InvoicePdfs;

// The e-mail of the invoice that left last, if any.
std::optional<LastEmail> last_email_of(Db& db, const std::string& invoice_id);

class InvoiceEmails {
 public:
  // Registers with the actions what the sending of an invoice e-mail attaches and records.
  InvoiceEmails(Services& services, std::shared_ptr<Actions> actions, std::shared_ptr<InvoicePdfs> pdfs);

  // `{invoiceNumber, to, toName, subject, text, totalTtcCents, attachmentName}`; PAS_ENVOYABLE for a draft.
  nlohmann::json draft(const std::string& organization_id, const std::string& invoice_id);
  // `{actionId, payloadSha256}`; PAS_ENVOYABLE unless issued, CLIENT_ANONYMISE, ENVOI_EN_COURS while one is approved.
  // The e-mail request is the quote's: the same fields and rules.
  nlohmann::json prepare(const std::string& organization_id, const std::string& invoice_id,
                         const QuoteEmailRequest& request);

 private:
  Services& s_;
  std::shared_ptr<Actions> actions_;
  std::shared_ptr<InvoicePdfs> pdfs_;
};

}  // namespace pelmar

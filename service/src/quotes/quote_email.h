#pragma once
// Sending a signed quote to its client: the service proposes an e-mail, the
// owner's version becomes an action waiting for approval, and once it has left
// with the quote's PDF attached, the quote remembers it (`lastEmail`) and the
// client's record takes the address when the owner asked for it.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "service.h"

namespace pelmar {

class Actions;
class QuotePdfs;

struct QuoteEmailRequest {
  std::string to;
  std::string subject;
  std::string text;
  bool save_email_on_client = false;
};

// The body of `prepareQuoteEmail`, checked against its contract (400 INVALIDE with the issues).
QuoteEmailRequest read_quote_email_request(const nlohmann::json& body);

class QuoteEmails {
 public:
  // Registers with the actions what the sending of a quote e-mail attaches and records.
  QuoteEmails(Services& services, std::shared_ptr<Actions> actions, std::shared_ptr<QuotePdfs> pdfs);

  // `{quoteNumber, to, toName, subject, text, totalTtcCents, attachmentName}`.
  nlohmann::json draft(const std::string& organization_id, const std::string& quote_id);
  // `{actionId, payloadSha256}`; PAS_ENVOYABLE unless signed or accepted, ENVOI_EN_COURS while one is approved.
  nlohmann::json prepare(const std::string& organization_id, const std::string& quote_id,
                         const QuoteEmailRequest& request);

 private:
  Services& s_;
  std::shared_ptr<Actions> actions_;
  std::shared_ptr<QuotePdfs> pdfs_;
};

}  // namespace pelmar

#pragma once
// What sending a document (a signed quote, an issued invoice or credit note) by e-mail shares:
// the e-mails of a document are kept beside their actions on a shelf of their own, the newest
// preparation replaces the earlier ones never approved, and once one has left the client's
// record takes the address when the owner asked for it.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "actions/actions.h"
#include "service.h"

namespace pelmar {

// Where one kind of document keeps its e-mails: a table of (action id, document id, organisation,
// whether to save the address, time), and the documents' table holding `client_id`; constants,
// never input.
struct EmailShelf {
  const char* table;
  const char* document_column;
  const char* documents_table;
};
inline constexpr EmailShelf kQuoteEmails{"quote_emails", "quote_id", "quotes"};
inline constexpr EmailShelf kInvoiceEmails{"invoice_emails", "invoice_id", "invoices"};

// The e-mail actions of the document in one of the statuses (a constant list, such as "'APPROVED','EXECUTING'").
std::vector<std::string> document_emails_in(Db& db, const EmailShelf& shelf, const std::string& organization_id,
                                            const std::string& document_id, const char* statuses);

// Creates the action and puts it on the shelf; the earlier preparations never approved are
// rejected, so that only the newest can leave. `{actionId, payloadSha256}`.
nlohmann::json prepare_document_email(Services& services, Actions& actions, const EmailShelf& shelf,
                                      const std::string& organization_id, const std::string& document_id,
                                      const NewAction& action, bool save_email_on_client);

// In the hook run once the message has left: the document's client takes the address when asked
// (an anonymised client keeps none).
void save_address_when_asked(Db& db, const EmailShelf& shelf, const std::string& organization_id,
                             const std::string& action_id, const std::string& document_id, const std::string& to);

// The recipient's name as the message's `toName`: a line of at most 100 characters, else none.
bool fits_to_name(const std::string& name);

}  // namespace pelmar

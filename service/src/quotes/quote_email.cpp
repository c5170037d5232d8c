/*
 * Proposes the e-mail that carries a quote's PDF to its client, turns the owner's version into an
 * action, and records the sending on the quote. draft only reads and suggests; prepare checks the
 * quote again, since it may have changed in between, and writes the PDF's SHA-256 into the
 * action's payload. The hooks registered by the constructor work from that payload alone: one
 * supplies the attachment after comparing digests, the other stores the address and time. The
 * payload keys are therefore a contract between prepare and the hooks, and both sides must change
 * together.
 */
#include "quotes/quote_email.h"

#include <stdexcept>

#include "actions/actions.h"
#include "actions/document_emails.h"
#include "clients/client_record.h"
#include "common/failure.h"
#include "common/json_text.h"
#include "common/utf.h"
#include "company/company_records.h"
#include "http/body.h"
#include "pdf/french_format.h"
#include "quotes/quote_client.h"
#include "quotes/quote_pdf.h"
#include "quotes/quote_pdf_store.h"
#include "quotes/quotes.h"

namespace pelmar {

namespace {
using nlohmann::json;

// An accepted quote may still be sent again; a draft or a refused, cancelled or replaced quote may
// not.
bool sendable(const std::string& status) { return status == "SIGNE" || status == "ACCEPTE"; }

// False as well when the quote is not the organisation's or names no client, so a true result
// means an anonymised client was found.
bool quote_client_anonymized(Db& db, const std::string& organization_id, const std::string& quote_id) {
  SQLite::Statement q(db, "SELECT client_id FROM quotes WHERE id = ? AND organization_id = ?");
  q.bind(1, quote_id);
  q.bind(2, organization_id);
  return q.executeStep() && !q.getColumn(0).isNull() &&
         client_anonymized(db, organization_id, q.getColumn(0).getString());
}

// Stores the address the message was prepared with, taken from the payload, not the one the
// client's record holds now. A payload without quoteId or to throws before anything is written.
void record_sent(Db& db, const std::string& organization_id, const std::string& action_id, const json& payload,
                 TimePoint sent_at) {
  const auto quote_id = payload.at("quoteId").get<std::string>();
  const auto to = payload.at("to").get<std::string>();
  SQLite::Statement q(db,
                      "UPDATE quotes SET last_email_to = ?, last_email_at = ? WHERE id = ? AND organization_id = ?");
  q.bind(1, to);
  q.bind(2, to_millis(sent_at));
  q.bind(3, quote_id);
  q.bind(4, organization_id);
  q.exec();
  save_address_when_asked(db, kQuoteEmails, organization_id, action_id, quote_id, to);
}
}  // namespace

// An absent saveEmailOnClient leaves the flag false, so the client's record is changed only on an
// explicit request. The fields are read first and done comes last, which lets one refusal carry
// several issues.
QuoteEmailRequest read_quote_email_request(const json& body) {
  Fields f(body, {"to", "subject", "text", "saveEmailOnClient"});
  QuoteEmailRequest r;
  r.to = f.value("to", check_email);
  r.subject = f.text("subject", {TextVariant::MessageLine, 1, 200});
  r.text = f.text("text", {TextVariant::MessageBody, 1, 20000});
  if (auto save = f.boolean("saveEmailOnClient")) r.save_email_on_client = *save;
  f.done();
  return r;
}

QuoteEmails::QuoteEmails(Services& services, std::shared_ptr<Actions> actions, std::shared_ptr<QuotePdfs> pdfs)
    : s_(services), actions_(std::move(actions)), pdfs_(std::move(pdfs)) {
  SendingHooks hooks;
  // Captures the member pdfs_ because the parameter of the same name has already been moved from.
  // The hook holds its own share of the PDF store but only a reference to the data store, so
  // Services must outlive the registered hooks; the QuoteEmails object itself need not.
  hooks.attachments = [pdfs = pdfs_, &store = s_.store](const std::string& organization_id, const json& payload) {
    // Prepared just as the client was anonymised: nothing leaves to them.
    if (store.read([&](Db& db) {
          return quote_client_anonymized(db, organization_id, payload.at("quoteId").get<std::string>());
        }))
      throw std::runtime_error("the client of the quote is anonymised");
    // The file approved by its digest, or nothing leaves.
    auto file = pdfs->kept(organization_id, payload.at("quoteId").get<std::string>());
    if (!file || file->sha256 != payload.at("pdfSha256").get<std::string>())
      throw std::runtime_error("the approved PDF of the quote is not there");
    return std::vector<MailAttachment>{{file->file_name, "application/pdf", file->bytes}};
  };
  hooks.sent = record_sent;
  actions_->on_sending("QUOTE_EMAIL", std::move(hooks));
}

json QuoteEmails::draft(const std::string& organization_id, const std::string& quote_id) {
  const auto now = s_.clock.now();
  std::string company;
  const json record = s_.store.read([&](Db& db) {
    const auto quote = load_quote(db, organization_id, quote_id);
    if (!sendable(quote.status)) throw conflict("PAS_ENVOYABLE");
    company = text_of(company_identity(db, organization_id), "legalName");
    return quote_json(db, quote, now);
  });
  // The client is null when the quote names none. The is_object test has to come first, because
  // value() throws on anything that is not an object.
  const json& client = record["client"];
  const bool anonymized = client.is_object() && !client.value("anonymizedAt", json()).is_null();
  const std::string name = anonymized ? "" : text_of(client, "name");
  const std::string number = record["number"].get<std::string>();
  const auto total = record["totalTtcCents"].get<std::int64_t>();
  std::string validity;
  if (record["validUntil"].is_string())
    validity = ", valable jusqu'au " + format_date(record["validUntil"].get<std::string>());

  // An empty name gives "Bonjour," with no stray space. With no company name the text would end in
  // "Bien cordialement," and a newline, which the loop below trims away.
  std::string text = "Bonjour" + (name.empty() ? std::string() : " " + name) + ",\n\n" +
                     "Veuillez trouver ci-joint notre devis " + number + " d'un montant de " + format_euros(total) +
                     " TTC" + validity + ".\n\n" +
                     "Pour l'accepter, il suffit de nous le retourner signé avec la mention « Bon pour accord », "
                     "ou de répondre à cet email.\n\n" +
                     "Bien cordialement,\n" + company;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // An anonymised client still gets a draft, with an empty address and no name; it is prepare that
  // refuses to go further. A name that does not fit becomes null.
  return {{"quoteNumber", number},
          {"to", anonymized ? "" : text_of(client, "email")},
          {"toName", fits_to_name(name) ? json(name) : json(nullptr)},
          {"subject", "Devis " + number + (company.empty() ? "" : " — " + company)},
          {"text", text},
          {"totalTtcCents", total},
          {"attachmentName", quote_attachment_name(record["number"].get<std::string>())}};
}

json QuoteEmails::prepare(const std::string& organization_id, const std::string& quote_id,
                          const QuoteEmailRequest& request) {
  // Returns copies of the quote and the client's name, so both stay usable once the read is over.
  // A quote without a client passes: the recipient comes from the request.
  auto checked = s_.store.read([&](Db& db) {
    const auto quote = load_quote(db, organization_id, quote_id);
    if (!sendable(quote.status)) throw conflict("PAS_ENVOYABLE");
    if (quote.client_id && client_anonymized(db, organization_id, *quote.client_id)) throw conflict("CLIENT_ANONYMISE");
    // The statuses are passed as a quoted SQL list. Actions in other states, such as one still
    // waiting for approval, do not raise this conflict.
    if (!document_emails_in(db, kQuoteEmails, organization_id, quote_id, "'APPROVED','EXECUTING'").empty())
      throw conflict("ENVOI_EN_COURS");
    const json client = quote.client_id ? find_client(db, organization_id, *quote.client_id) : json(nullptr);
    return std::make_pair(quote, text_of(client, "name"));
  });
  const auto& [quote, client_name] = checked;
  // Fetched only after the checks, so a refused request never asks for the PDF. Its digest ties
  // the approval to these exact bytes: if the kept file differs at sending, the attachment hook
  // throws.
  const auto pdf = pdfs_->get(organization_id, quote_id);

  json payload = {{"to", request.to},
                  {"subject", request.subject},
                  {"text", request.text},
                  {"quoteId", quote.id},
                  {"quoteNumber", quote.number.value_or("")},
                  {"pdfSha256", pdf.sha256},
                  {"totalTtcCents", quote.totals.total_ttc_cents}};
  // Here a name that does not fit leaves the key out, where draft answers null.
  if (fits_to_name(client_name)) payload["toName"] = client_name;
  NewAction action;
  action.kind = "QUOTE_EMAIL";
  action.payload = payload;
  return prepare_document_email(s_, *actions_, kQuoteEmails, organization_id, quote_id, action,
                                request.save_email_on_client);
}

}  // namespace pelmar

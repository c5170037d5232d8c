/*
 * Proposes, prepares and completes the e-mail that carries an issued invoice or credit note.
 * `draft` only composes a text; `prepare` checks the document again and turns the owner's version
 * into an action holding the digest of the PDF. When that action is sent, the hooks registered by
 * the constructor take over: one supplies the attachment after comparing the digest, the other
 * records the address and time that `last_email_of` reads. The action's payload is the link
 * between these steps, so its keys must stay the same on both sides.
 */
#include "invoices/invoice_emails.h"

#include <stdexcept>

#include "actions/actions.h"
#include "actions/document_emails.h"
#include "clients/client_record.h"
#include "common/failure.h"
#include "common/json_text.h"
#include "company/company_records.h"
#include "invoices/invoice_pdf_store.h"
#include "invoices/invoice_print.h"
#include "invoices/invoice_record.h"
#include "pdf/french_format.h"

namespace pelmar {

namespace {
using nlohmann::json;

// The number is tested along with the status because `draft` and `prepare` both go on to read it
// without checking again.
void refuse_unless_sendable(const InvoiceRecord& invoice) {
  if (invoice.status != "EMISE" || !invoice.number) throw conflict("PAS_ENVOYABLE");
}

// An invoice without a client, or whose client is not found as an object, counts as not
// anonymised.
bool client_anonymized(Db& db, const InvoiceRecord& invoice) {
  if (!invoice.client_id) return false;
  const json client = find_client(db, invoice.organization_id, *invoice.client_id);
  return client.is_object() && !client.value("anonymizedAt", json()).is_null();
}

// The row is found by its action and must already exist: an UPDATE that matches nothing adds no
// row. The address comes from the payload, so what is recorded is where the approved e-mail went,
// even if the client's record has changed since.
void record_sent(Db& db, const std::string& organization_id, const std::string& action_id, const json& payload,
                 TimePoint sent_at) {
  const auto invoice_id = payload.at("invoiceId").get<std::string>();
  const auto to = payload.at("to").get<std::string>();
  SQLite::Statement q(db, "UPDATE invoice_emails SET sent_to = ?, sent_at = ? WHERE action_id = ?");
  q.bind(1, to);
  q.bind(2, to_millis(sent_at));
  q.bind(3, action_id);
  q.exec();
  save_address_when_asked(db, kInvoiceEmails, organization_id, action_id, invoice_id, to);
}
}  // namespace

// Rows whose `sent_at` is still null belong to e-mails that have not left, and are passed over.
std::optional<LastEmail> last_email_of(Db& db, const std::string& invoice_id) {
  SQLite::Statement q(db,
                      "SELECT sent_to, sent_at FROM invoice_emails WHERE invoice_id = ? AND sent_at IS NOT NULL "
                      "ORDER BY sent_at DESC LIMIT 1");
  q.bind(1, invoice_id);
  if (!q.executeStep()) return std::nullopt;
  return LastEmail{q.getColumn(0).getString(), from_millis(q.getColumn(1).getInt64())};
}

InvoiceEmails::InvoiceEmails(Services& services, std::shared_ptr<Actions> actions, std::shared_ptr<InvoicePdfs> pdfs)
    : s_(services), actions_(std::move(actions)), pdfs_(std::move(pdfs)) {
  SendingHooks hooks;
  // The lambda keeps a bare `this`, so this object must live as long as the actions may call the
  // hook. Throwing here is how the hook refuses to supply the attachment.
  hooks.attachments = [this](const std::string& organization_id, const json& payload) {
    const auto invoice_id = payload.at("invoiceId").get<std::string>();
    const auto now = s_.clock.now();
    // Prepared just as the client was anonymised: nothing leaves to them.
    if (s_.store.read(
            [&](Db& db) { return client_anonymized(db, load_invoice(db, organization_id, invoice_id, now)); }))
      throw std::runtime_error("the client of the invoice is anonymised");
    // The file approved by its digest, or nothing leaves.
    auto file = pdfs_->get(organization_id, invoice_id);
    // `prepare` put this digest in the payload. A PDF whose bytes differ from the approved ones
    // gives another digest and is not attached.
    if (file.sha256 != payload.at("pdfSha256").get<std::string>())
      throw std::runtime_error("the approved PDF of the invoice is not there");
    return std::vector<MailAttachment>{{file.file_name, "application/pdf", file.bytes}};
  };
  hooks.sent = record_sent;
  actions_->on_sending("INVOICE_EMAIL", std::move(hooks));
}

json InvoiceEmails::draft(const std::string& organization_id, const std::string& invoice_id) {
  const auto now = s_.clock.now();
  std::string company;
  // The company's name is filled in from inside the same read as the invoice, so both come from
  // one call to the store.
  const json record = s_.store.read([&](Db& db) {
    const auto invoice = load_invoice(db, organization_id, invoice_id, now);
    refuse_unless_sendable(invoice);
    company = text_of(company_identity(db, organization_id), "legalName");
    return invoice_json(db, invoice, now);
  });
  const json& client = record["client"];
  const bool anonymized = client.is_object() && !client.value("anonymizedAt", json()).is_null();
  // For an anonymised client the proposal is still made, but with neither name nor address;
  // `prepare` is where such a client is refused.
  const std::string name = anonymized ? "" : text_of(client, "name");
  const std::string number = record["number"].get<std::string>();
  const bool credit_note = record["kind"] == "AVOIR";
  const auto total = record["totalTtcCents"].get<std::int64_t>();
  std::string what;
  if (credit_note) {
    what = "notre avoir " + number + " d'un montant de " + format_euros(total) + " TTC";
    if (record["creditedInvoice"].is_object() && record["creditedInvoice"]["number"].is_string())
      what += ", sur la facture " + record["creditedInvoice"]["number"].get<std::string>();
    what += ".";
  } else {
    what = "notre facture " + number + " d'un montant de " + format_euros(total) + " TTC";
    if (record["dueOn"].is_string()) what += ", à régler avant le " + format_date(record["dueOn"].get<std::string>());
    what += ".";
  }
  // An empty name gives "Bonjour," with no stray space. An empty company leaves a line break after
  // "Bien cordialement,", which the loop below trims.
  std::string text = "Bonjour" + (name.empty() ? std::string() : " " + name) + ",\n\n" + "Veuillez trouver ci-joint " +
                     what + "\n\nBien cordialement,\n" + company;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return {{"invoiceNumber", number},
          {"to", anonymized ? "" : text_of(client, "email")},
          {"toName", fits_to_name(name) ? json(name) : json(nullptr)},
          {"subject",
           std::string(credit_note ? "Avoir " : "Facture ") + number + (company.empty() ? "" : " — " + company)},
          {"text", text},
          {"totalTtcCents", total},
          {"attachmentName", invoice_attachment_name(credit_note, number)}};
}

json InvoiceEmails::prepare(const std::string& organization_id, const std::string& invoice_id,
                            const QuoteEmailRequest& request) {
  const auto now = s_.clock.now();
  // The checks made for `draft` are repeated because the document or its client may have changed
  // since the proposal was read.
  auto checked = s_.store.read([&](Db& db) {
    const auto invoice = load_invoice(db, organization_id, invoice_id, now);
    refuse_unless_sendable(invoice);
    if (client_anonymized(db, invoice)) throw conflict("CLIENT_ANONYMISE");
    // Only an approved or executing e-mail blocks a new one; the filter does not look for one
    // still waiting for approval.
    if (!document_emails_in(db, kInvoiceEmails, organization_id, invoice_id, "'APPROVED','EXECUTING'").empty())
      throw conflict("ENVOI_EN_COURS");
    const json client = invoice.client_id ? find_client(db, organization_id, *invoice.client_id) : json(nullptr);
    // The invoice and the name are returned by value because they are used after the read has
    // ended.
    return std::make_pair(invoice, text_of(client, "name"));
  });
  const auto& [invoice, client_name] = checked;
  const auto pdf = pdfs_->get(organization_id, invoice_id);

  json payload = {{"to", request.to},
                  {"subject", request.subject},
                  {"text", request.text},
                  {"invoiceId", invoice.id},
                  {"invoiceNumber", *invoice.number},
                  {"pdfSha256", pdf.sha256},
                  {"totalTtcCents", invoice.totals.total_ttc_cents}};
  // A name that does not fit is left out of the payload altogether, whereas `draft` answers null
  // for it.
  if (fits_to_name(client_name)) payload["toName"] = client_name;
  NewAction action;
  action.kind = "INVOICE_EMAIL";
  action.payload = payload;
  return prepare_document_email(s_, *actions_, kInvoiceEmails, organization_id, invoice_id, action,
                                request.save_email_on_client);
}

}  // namespace pelmar

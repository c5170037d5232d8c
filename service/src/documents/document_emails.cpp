// Sending a document by e-mail: a DOCUMENT_EMAIL action carrying one version under its download
// name; once it has left, the document is ENVOYE and the client's record takes the address when
// the owner asked for it.
#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "actions/actions.h"
#include "clients/client_record.h"
#include "common/failure.h"
#include "common/file_names.h"
#include "common/json_text.h"
#include "common/utf.h"
#include "company/company_records.h"
#include "documents/document_rows.h"
#include "documents/documents.h"
#include "files/file_store.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Counted as length_of does, in UTF-16 units.
constexpr std::size_t kMaxToName = 100;

// Gives the length in UTF-16 units, or in bytes when the text is not valid UTF-8. An "é" takes two
// bytes but counts as one, and an emoji takes four bytes and counts as two.
size_t length_of(const std::string& text) {
  auto points = decode_utf8(text);
  return points ? utf16_length(*points) : text.size();
}

// False for a null client, so a document without a client is not taken for an anonymised one.
bool anonymized(const json& client) { return client.is_object() && !client.value("anonymizedAt", json()).is_null(); }

// The statuses are placed in the SQL text as they are, so they must be a quoted list written in
// the code, such as 'APPROVED','EXECUTING'.
std::vector<std::string> emails_in(Db& db, const std::string& document_id, const char* statuses) {
  SQLite::Statement q(db, std::string("SELECT a.id FROM document_emails e JOIN actions a ON a.id = e.action_id "
                                      "WHERE e.document_id = ? AND a.status IN (") +
                              statuses + ")");
  q.bind(1, document_id);
  std::vector<std::string> ids;
  while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
  return ids;
}

json client_of(Db& db, const DocumentRow& d) {
  return d.client_id ? find_client(db, d.organization_id, *d.client_id) : json(nullptr);
}
}  // namespace

// Proposes an e-mail for the latest version without storing anything. The seq and sha256 it
// returns are the pair that prepare_email compares with the stored version. An anonymised client
// leaves the name and address empty, and the greeting is then just "Bonjour,".
json Documents::email_draft(const std::string& organization_id, const std::string& document_id) {
  return s_.store.read([&](Db& db) {
    const auto d = load_document(db, organization_id, document_id);
    const auto& v = d.latest();
    if (v.purged) throw Failure(FailureKind::Gone, "FICHIER_PURGE");
    const json client = client_of(db, d);
    const std::string name = anonymized(client) ? "" : text_of(client, "name");
    const std::string company = text_of(company_identity(db, organization_id), "legalName");
    // Version 0 is the unsigned document; later ones are treated as signed in the text and the
    // subject.
    const bool signed_version = v.seq > 0;
    std::string text = "Bonjour" + (name.empty() ? std::string() : " " + name) + ",\n\n" +
                       "Veuillez trouver ci-joint le document « " + d.title + " »" + (signed_version ? ", signé" : "") +
                       ".\n\nBien cordialement," + (company.empty() ? std::string() : "\n" + company);
    return json{{"seq", v.seq},
                {"sha256", v.sha256},
                {"to", anonymized(client) ? "" : text_of(client, "email")},
                {"toName", name.empty() || length_of(name) > kMaxToName ? json(nullptr) : json(name)},
                {"subject", std::string(signed_version ? "Document signé : " : "Document : ") + d.title},
                {"text", text},
                {"attachmentName", signed_file_name(d.title, v.seq)},
                {"byteSize", v.byte_size}};
  });
}

// Checks the document in a read, creates the action, then links the two in a write and rejects the
// older e-mails still waiting for approval. The link comes after the action because it is stored
// under the action's id.
json Documents::prepare_email(const std::string& organization_id, const std::string& document_id,
                              const DocumentEmailBody& body) {
  const auto checked = s_.store.read([&](Db& db) {
    const auto d = load_document(db, organization_id, document_id);
    const auto* v = d.version(body.seq);
    // The digest must match the one the caller gives, so that the version sent is the one that was
    // seen.
    if (!v || v->sha256 != body.expected_sha256) throw conflict("DOCUMENT_CHANGE");
    if (v->purged) throw Failure(FailureKind::Gone, "FICHIER_PURGE");
    const json client = client_of(db, d);
    if (anonymized(client)) throw conflict("CLIENT_ANONYMISE");
    // Only an approved or executing e-mail blocks a new one; those awaiting approval are replaced
    // further down.
    if (!emails_in(db, d.id, "'APPROVED','EXECUTING'").empty()) throw conflict("ENVOI_EN_COURS");
    return std::make_tuple(d, text_of(client, "name"), signed_file_name(d.title, v->seq));
  });
  // Named, not bound: a lambda below reads the document, which a structured binding cannot give it.
  const auto& document = std::get<0>(checked);
  const auto& client_name = std::get<1>(checked);
  const auto& file_name = std::get<2>(checked);
  // The hooks work from this payload later: documentId, seq and sha256 find the version again,
  // fileName names the attachment, and to may be saved on the client.
  json payload = {{"to", body.to},        {"subject", body.subject},
                  {"text", body.text},    {"documentId", document.id},
                  {"seq", body.seq},      {"sha256", body.expected_sha256},
                  {"fileName", file_name}};
  // A name that is empty or over the limit is left out rather than cut.
  if (!client_name.empty() && length_of(client_name) <= kMaxToName) payload["toName"] = client_name;
  NewAction action;
  action.kind = "DOCUMENT_EMAIL";
  action.payload = payload;
  const auto action_id = actions_->create(organization_id, action);
  const auto now = s_.clock.now();
  const auto superseded = s_.store.write([&](Db& db) {
    SQLite::Statement q(db,
                        "INSERT INTO document_emails (action_id, document_id, organization_id, "
                        "save_email_on_client, created_at) VALUES (?, ?, ?, ?, ?)");
    // Only a document of a client has a record to keep the address on.
    SQLite::bind(q, action_id, document.id, organization_id, body.save_email_on_client && document.client_id ? 1 : 0,
                 to_millis(now));
    q.exec();
    // The new action is linked by now and may be in this list too, so its id is taken out;
    // otherwise it could be rejected along with the older ones.
    auto older = emails_in(db, document.id, "'PENDING_APPROVAL'");
    older.erase(std::remove(older.begin(), older.end(), action_id), older.end());
    return older;
  });
  // A Failure on one older e-mail is ignored, so that the others are still tried and the new
  // action is still returned. Other exceptions pass through.
  for (const auto& id : superseded) {
    try {
      actions_->reject(organization_id, id);
    } catch (const Failure&) {
    }
  }
  return {{"actionId", action_id}, {"payloadSha256", actions_->get(organization_id, action_id)["payloadSha256"]}};
}

// Ties the sending of DOCUMENT_EMAIL actions to the documents: one hook supplies the attachment,
// the other records that the e-mail has left. The kind must be the one prepare_email gives its
// actions, and this object must outlive the hooks, since the first one keeps a pointer to it.
void Documents::register_email_hooks() {
  SendingHooks hooks;
  hooks.attachments = [this](const std::string& organization_id, const json& payload) {
    // The version approved by its digest, or nothing leaves.
    const auto sha256 = s_.store.read([&](Db& db) {
      // Checked again here because the version may have been purged or changed since the e-mail
      // was prepared.
      const auto d = load_document(db, organization_id, payload.at("documentId").get<std::string>());
      const auto* v = d.version(payload.at("seq").get<std::int64_t>());
      if (!v || v->purged || v->sha256 != payload.at("sha256").get<std::string>())
        throw std::runtime_error("the approved version of the document is not there");
      return v->sha256;
    });
    // The file is looked up by its digest; if it is absent, the exception replaces an e-mail
    // without its attachment.
    auto bytes = files_->read(sha256);
    if (!bytes) throw std::runtime_error("the approved version of the document is not kept");
    return std::vector<MailAttachment>{
        {payload.at("fileName").get<std::string>(), "application/pdf", std::move(*bytes)}};
  };
  // Writes through the Db it is given and opens no write of its own.
  hooks.sent = [](Db& db, const std::string& organization_id, const std::string& action_id, const json& payload,
                  TimePoint sent_at) {
    const auto document_id = payload.at("documentId").get<std::string>();
    // The date moves forward even if the sending time is behind it: with updated_at at 1000, a
    // sending at 900 stores 1001 and one at 2000 stores 2000.
    SQLite::Statement q(db,
                        "UPDATE documents SET state = 'ENVOYE', updated_at = max(updated_at + 1, ?) "
                        "WHERE id = ? AND organization_id = ?");
    SQLite::bind(q, to_millis(sent_at), document_id, organization_id);
    q.exec();
    SQLite::Statement asked(db, "SELECT save_email_on_client FROM document_emails WHERE action_id = ?");
    asked.bind(1, action_id);
    // The document is already marked as sent; what follows concerns only the address.
    if (!asked.executeStep() || asked.getColumn(0).getInt() == 0) return;
    // The client is looked up again through the document, and one anonymised since the preparation
    // does not get an address back.
    SQLite::Statement save(db,
                           "UPDATE clients SET email = ? WHERE organization_id = ? AND anonymized_at IS NULL AND id = "
                           "(SELECT client_id FROM documents WHERE id = ? AND organization_id = ?)");
    SQLite::bind(save, payload.at("to").get<std::string>(), organization_id, document_id, organization_id);
    save.exec();
  };
  actions_->on_sending("DOCUMENT_EMAIL", std::move(hooks));
}

}  // namespace pelmar

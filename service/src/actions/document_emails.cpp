/*
 * Ties e-mail actions to the documents they are about, through a table whose names come from an
 * EmailShelf. Preparing a mail creates the action, records its row in that table, then rejects
 * older mails still waiting for the same document. The wish to keep the address on the client is
 * stored in that row and applied by a separate call.
 */
#include "actions/document_emails.h"

#include "common/failure.h"
#include "common/utf.h"

namespace pelmar {

namespace {
constexpr size_t kMaxToName = 100;

// Table and column names cannot be bound as parameters, so they are pasted in; values stay bound.
// With a table t and a document column d, "{table} e WHERE e.{document}" becomes "t e WHERE e.d".
std::string shelf_sql(const EmailShelf& shelf, const std::string& text) {
  // Every name comes from one of the shelves above.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The index moves by one less than the marker's length, as the loop adds the last step: 6 for
    // the 7 characters of {table}. The closing brace keeps {document} from matching {documents}.
    if (text.compare(i, 7, "{table}") == 0) out += shelf.table, i += 6;
    else if (text.compare(i, 10, "{document}") == 0) out += shelf.document_column, i += 9;
    else if (text.compare(i, 11, "{documents}") == 0) out += shelf.documents_table, i += 10;
    else out += text[i];
  }
  return out;
}
}  // namespace

// The statuses are pasted into the IN list, so they must be constant, quoted SQL literals.
std::vector<std::string> document_emails_in(Db& db, const EmailShelf& shelf, const std::string& organization_id,
                                            const std::string& document_id, const char* statuses) {
  SQLite::Statement q(db, shelf_sql(shelf,
                                    "SELECT a.id FROM {table} e JOIN actions a ON a.id = e.action_id "
                                    "WHERE e.{document} = ? AND e.organization_id = ? AND a.status IN (") +
                              statuses + ")");
  q.bind(1, document_id);
  q.bind(2, organization_id);
  std::vector<std::string> ids;
  while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
  return ids;
}

nlohmann::json prepare_document_email(Services& s, Actions& actions, const EmailShelf& shelf,
                                      const std::string& organization_id, const std::string& document_id,
                                      const NewAction& action, bool save_email_on_client) {
  // Created first, so a payload that is refused leaves the older mail waiting.
  const auto action_id = actions.create(organization_id, action);
  const auto now = s.clock.now();
  auto superseded = s.store.write([&](Db& db) {
    SQLite::Statement q(db, shelf_sql(shelf,
                                      "INSERT INTO {table} (action_id, {document}, organization_id, "
                                      "save_email_on_client, created_at) VALUES (?, ?, ?, ?, ?)"));
    q.bind(1, action_id);
    q.bind(2, document_id);
    q.bind(3, organization_id);
    q.bind(4, save_email_on_client ? 1 : 0);
    q.bind(5, to_millis(now));
    q.exec();
    std::vector<std::string> older;
    // The row just inserted is found too, so the new action must be skipped or it would reject
    // itself.
    for (const auto& id : document_emails_in(db, shelf, organization_id, document_id, "'PENDING_APPROVAL'"))
      if (id != action_id) older.push_back(id);
    return older;
  });
  for (const auto& id : superseded) {
    try {
      // An older mail sent in the meantime makes this throw DEJA_TRAITEE, which must not fail the
      // preparation.
      actions.reject(organization_id, id);
    } catch (const Failure&) {
    }
  }
  return {{"actionId", action_id}, {"payloadSha256", actions.get(organization_id, action_id)["payloadSha256"]}};
}

void save_address_when_asked(Db& db, const EmailShelf& shelf, const std::string& organization_id,
                             const std::string& action_id, const std::string& document_id, const std::string& to) {
  SQLite::Statement asked(db, shelf_sql(shelf, "SELECT save_email_on_client FROM {table} WHERE action_id = ?"));
  asked.bind(1, action_id);
  if (!asked.executeStep() || asked.getColumn(0).getInt() == 0) return;
  // An anonymised client is left alone, so no address is written back to it.
  SQLite::Statement save(db, shelf_sql(shelf,
                                       "UPDATE clients SET email = ? WHERE organization_id = ? AND "
                                       "anonymized_at IS NULL AND id = (SELECT client_id FROM {documents} "
                                       "WHERE id = ? AND organization_id = ?)"));
  save.bind(1, to);
  save.bind(2, organization_id);
  save.bind(3, document_id);
  save.bind(4, organization_id);
  save.exec();
}

// Length counts UTF-16 units: 50 emoji of two units each fit, 51 do not.
bool fits_to_name(const std::string& name) {
  const auto points = decode_utf8(name);
  return !name.empty() && points && utf16_length(*points) <= kMaxToName;
}

}  // namespace pelmar

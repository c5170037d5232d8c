/*
 * Loads a document with all its versions from SQLite, turns it into the JSON that callers return,
 * and sums the bytes an organisation uses. load_document fills the row that document_json later
 * renders, and the version list stays in ascending seq order so that latest() can take the last
 * element. The functions run their queries on the Db they are handed and open no transaction of
 * their own.
 */
#include "documents/document_rows.h"

#include "clients/client_record.h"
#include "common/failure.h"
#include "common/json_text.h"
#include "common/value_rules.h"

namespace pelmar {

namespace {
using nlohmann::json;

json instant_or_null(const std::optional<TimePoint>& t) { return t ? json(format_instant(*t)) : json(nullptr); }
}  // namespace

// The pointer leads into this row's own vector: it lasts only as long as the row lives and
// versions is left unchanged. An unknown seq gives nullptr, which callers must test.
const DocumentVersionRow* DocumentRow::version(std::int64_t seq) const {
  for (const auto& v : versions)
    if (v.seq == seq) return &v;
  return nullptr;
}

DocumentRow load_document(Db& db, const std::string& organization_id, const std::string& document_id) {
  // A malformed id gets the same answer as an unknown one, without a query.
  if (!is_uuid(document_id)) throw not_found("DOCUMENT_INTROUVABLE");
  SQLite::Statement q(db,
                      "SELECT id, organization_id, title, client_id, folder_file_id, state, page_count, "
                      "prior_signature, created_at, updated_at, archived_at FROM documents "
                      "WHERE id = ? AND organization_id = ?");
  q.bind(1, document_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found("DOCUMENT_INTROUVABLE");
  DocumentRow d;
  d.id = q.getColumn(0).getString();
  d.organization_id = q.getColumn(1).getString();
  d.title = q.getColumn(2).getString();
  // NULL is tested before reading because SQLite converts it to an empty string or 0. Without the
  // test, a missing client would become an empty id, and a NULL archived_at below would read as an
  // archive date in 1970.
  if (!q.getColumn(3).isNull()) d.client_id = q.getColumn(3).getString();
  if (!q.getColumn(4).isNull()) d.folder_file_id = q.getColumn(4).getString();
  d.state = q.getColumn(5).getString();
  d.page_count = q.getColumn(6).getInt64();
  d.prior_signature = q.getColumn(7).getInt() != 0;
  d.created_at = from_millis(q.getColumn(8).getInt64());
  d.updated_at = from_millis(q.getColumn(9).getInt64());
  if (!q.getColumn(10).isNull()) d.archived_at = from_millis(q.getColumn(10).getInt64());
  // latest() relies on this ascending order, and also on there being at least one row;
  // insert_document writes version 0 together with the document.
  SQLite::Statement v(db,
                      "SELECT seq, base_seq, sha256, byte_size, placement_count, signed_at, purged_at "
                      "FROM document_versions WHERE document_id = ? ORDER BY seq");
  v.bind(1, d.id);
  while (v.executeStep()) {
    DocumentVersionRow r;
    r.seq = v.getColumn(0).getInt64();
    if (!v.getColumn(1).isNull()) r.base_seq = v.getColumn(1).getInt64();
    r.sha256 = v.getColumn(2).getString();
    r.byte_size = v.getColumn(3).getInt64();
    r.placement_count = v.getColumn(4).getInt64();
    if (!v.getColumn(5).isNull()) r.signed_at = from_millis(v.getColumn(5).getInt64());
    // Only the fact of the purge is kept, not its instant. Purged versions stay in the list, so
    // their seq numbers remain taken.
    r.purged = !v.getColumn(6).isNull();
    d.versions.push_back(std::move(r));
  }
  return d;
}

json document_json(Db& db, const DocumentRow& d, bool whole) {
  json client_name = nullptr;
  if (d.client_id) {
    const json client = find_client(db, d.organization_id, *d.client_id);
    // The name is shown only for a client that is found and not anonymised; a missing
    // "anonymizedAt" key counts as null. In the other cases clientName is null while clientId is
    // still given.
    if (client.is_object() && client.value("anonymizedAt", json()).is_null()) client_name = text_of(client, "name");
  }
  json out = {{"id", d.id},
              {"title", d.title},
              {"clientId", d.client_id ? json(*d.client_id) : json(nullptr)},
              {"clientName", client_name},
              {"state", d.state},
              {"pageCount", d.page_count},
              {"createdAt", format_instant(d.created_at)},
              {"updatedAt", format_instant(d.updated_at)},
              {"archived", d.archived_at.has_value()}};
  // The short form stops here, without the version list or the prior signature flag.
  if (!whole) return out;
  out["hasPriorSignature"] = d.prior_signature;
  json versions = json::array();
  for (const auto& v : d.versions)
    versions.push_back({{"seq", v.seq},
                        {"baseSeq", v.base_seq ? json(*v.base_seq) : json(nullptr)},
                        {"sha256", v.sha256},
                        {"byteSize", v.byte_size},
                        {"placementCount", v.placement_count},
                        {"signedAt", instant_or_null(v.signed_at)},
                        {"purged", v.purged}});
  out["versions"] = versions;
  return out;
}

std::int64_t organization_document_bytes(Db& db, const std::string& organization_id) {
  // The sum runs over version rows, so two versions with the same digest count twice. Purged
  // versions no longer weigh on the quota. coalesce turns the NULL that sum gives over no rows
  // into 0.
  SQLite::Statement q(db,
                      "SELECT coalesce(sum(v.byte_size), 0) FROM document_versions v JOIN documents d "
                      "ON d.id = v.document_id WHERE d.organization_id = ? AND v.purged_at IS NULL");
  q.bind(1, organization_id);
  // An aggregate without GROUP BY yields exactly one row, so the result of the step needs no test.
  q.executeStep();
  return q.getColumn(0).getInt64();
}

}  // namespace pelmar

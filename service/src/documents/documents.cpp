/*
 * Imports PDFs as documents, lists and serves them, archives them, and erases their files once the
 * retention period is over. A new document passes the PDF checks and the quota, then its row, its
 * version 0 and the hold on its file are written together; the bytes live in the file store under
 * their digest, shared by whatever holds the same content. Slow work on bytes happens outside
 * database transactions, so conditions checked early are checked again inside the write. Archiving
 * starts the retention period, and erase_due, run by the worker, later marks versions purged,
 * releases their holds and only then removes files.
 */
#include "documents/documents.h"

#include <chrono>
#include <variant>

#include "clients/client_record.h"
#include "common/failure.h"
#include "common/file_names.h"
#include "common/ids.h"
#include "common/organization_dates.h"
#include "common/time_zones.h"
#include "documents/document_rows.h"
#include "files/file_helper.h"
#include "files/file_store.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace document_limits;
using namespace std::chrono_literals;

// Counted in calendar months from the archive date. Both purge_on and the rough filter in
// erase_due derive from it, so they change together.
constexpr int kKeptMonths = 24;

// The import's checks by qpdf, in the file helper; a refusal is thrown with its document code.
pdf::PdfFacts checked_pdf(std::string_view pdf) {
  // Three outcomes share one variant: the helper could not run, which says nothing about the file;
  // the file was refused, with a reason; or the facts are there. The first two leave by exception,
  // so the final get holds PdfFacts.
  const auto examined = examine_pdf_apart(pdf, kMaxPages);
  if (std::holds_alternative<HelperUnavailable>(examined)) throw Failure(FailureKind::Unavailable, "INDISPONIBLE");
  if (const auto* refusal = std::get_if<pdf::PdfRefusal>(&examined)) {
    const auto code = pdf::refusal_code(*refusal);
    throw Failure(*refusal == pdf::PdfRefusal::NotPdf ? FailureKind::UnsupportedType : FailureKind::Unprocessable,
                  code);
  }
  return std::get<pdf::PdfFacts>(examined);
}

// Must run inside a write transaction: the document, its version 0 and the hold on the digest
// belong together. A document without a version would break latest().
std::string insert_document(Db& db, const std::string& organization_id, const std::string& title,
                            const std::optional<std::string>& client_id,
                            const std::optional<std::string>& folder_file_id, const pdf::PdfFacts& facts,
                            const std::string& sha256, std::int64_t size, TimePoint now) {
  auto id = new_id();
  SQLite::Statement q(db,
                      "INSERT INTO documents (id, organization_id, title, client_id, state, page_count, "
                      "prior_signature, folder_file_id, created_at, updated_at) "
                      "VALUES (?, ?, ?, ?, 'IMPORTE', ?, ?, ?, ?, ?)");
  q.bind(1, id);
  q.bind(2, organization_id);
  q.bind(3, title);
  bind_optional(q, 4, client_id);
  q.bind(5, std::int64_t(facts.pages.size()));
  q.bind(6, facts.prior_signature ? 1 : 0);
  bind_optional(q, 7, folder_file_id);
  q.bind(8, to_millis(now));
  q.bind(9, to_millis(now));
  q.exec();
  // Version 0 is the imported file itself, so it has no base and no placements. Signed versions
  // take the latest seq plus one.
  SQLite::Statement v(db,
                      "INSERT INTO document_versions (document_id, seq, base_seq, sha256, byte_size, "
                      "placement_count) VALUES (?, 0, NULL, ?, ?, 0)");
  SQLite::bind(v, id, sha256, size);
  v.exec();
  FileStore::hold(db, sha256);
  return id;
}

// Reaching the quota exactly is allowed; only going past it throws. The answer holds only within
// the caller's transaction, which is why callers ask again when they write.
void check_quota(Db& db, const std::string& organization_id, std::size_t more) {
  if (organization_document_bytes(db, organization_id) + std::int64_t(more) > kOrgQuotaBytes)
    throw conflict("PLACE_PLEINE");
}

// Works on the organisation's calendar date, not on the instant: archived there on 15 March 2024
// gives 15 March 2026. Callers compare these dates as strings, so the format has to sort in date
// order.
std::string purge_on(Db& db, const std::string& organization_id, TimePoint archived_at) {
  return add_months(organization_date(db, organization_id, archived_at), kKeptMonths);
}
}  // namespace

// The worker's callback uses s_, files_ and erase_mutex_ through this object. Members are built in
// the order the class declares them, whatever this list says, so moving worker_ ahead of them
// there would let it reach members not yet built.
Documents::Documents(Services& services, std::shared_ptr<Actions> actions, std::shared_ptr<FileStore> files)
    : s_(services), actions_(std::move(actions)), files_(std::move(files)), worker_(1s, [this] { erase_due(); }) {
  register_email_hooks();
}

json Documents::import(const std::string& organization_id, const ImportHeaders& headers, std::string_view pdf) {
  // The client is checked before any work on the file, so a wrong or anonymised client is refused
  // without calling the helper.
  if (headers.client_id) {
    s_.store.read([&](Db& db) {
      const json client = find_client(db, organization_id, *headers.client_id);
      if (client.is_null()) throw not_found("CLIENT_INTROUVABLE");
      if (!client.value("anonymizedAt", json()).is_null()) throw conflict("CLIENT_ANONYMISE");
    });
  }
  // A cheap test before the helper is started. substr shortens itself on input under five bytes,
  // so an empty or tiny body simply fails the comparison.
  if (pdf.substr(0, 5) != "%PDF-") throw Failure(FailureKind::UnsupportedType, "PAS_UN_PDF");
  const auto facts = checked_pdf(pdf);
  // An early refusal that spares writing the file. It does not settle the matter, since another
  // import may commit before the write below.
  s_.store.read([&](Db& db) { check_quota(db, organization_id, pdf.size()); });
  const auto now = s_.clock.now();
  std::string sha256;
  try {
    // pending stays alive across the database write. If something throws, it is destroyed before
    // the handler below runs.
    const auto pending = files_->put(pdf);
    sha256 = pending.sha256();
    return s_.store.write([&](Db& db) {
      // This check decides: it sees imports committed since the first one and shares the
      // transaction with the insert.
      check_quota(db, organization_id, pdf.size());
      return json{{"id", insert_document(db, organization_id, headers.title, headers.client_id, std::nullopt, facts,
                                         sha256, std::int64_t(pdf.size()), now)}};
    });
  } catch (...) {
    // An empty digest means the file was not put, so there is nothing to clean up. Otherwise the
    // file goes only if unheld, as another document may hold the same content.
    if (!sha256.empty()) files_->remove_if_unheld(s_.store, sha256);
    throw;
  }
}

// Returns the document already made from this folder file, or makes one, so repeated calls give
// the same id. The bytes are already in the file store under sha256; nothing is put again, and
// insert_document only adds a hold.
std::string Documents::from_folder_file(const std::string& organization_id, const std::string& folder_file_id,
                                        const std::string& title, const std::optional<std::string>& client_id,
                                        const std::string& sha256) {
  const auto existing = [&](Db& db) -> std::optional<std::string> {
    SQLite::Statement q(db, "SELECT id FROM documents WHERE folder_file_id = ? AND organization_id = ?");
    q.bind(1, folder_file_id);
    q.bind(2, organization_id);
    if (q.executeStep()) return q.getColumn(0).getString();
    return std::nullopt;
  };
  if (auto id = s_.store.read(existing)) return *id;
  const auto bytes = files_->read(sha256);
  if (!bytes) throw conflict("FICHIER_EFFACE");
  const auto facts = checked_pdf(*bytes);
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    // Two callers may both have found nothing in the first read. Asking again inside the write
    // lets the later one return the id the earlier one created instead of inserting a second
    // document.
    if (auto id = existing(db)) return *id;
    check_quota(db, organization_id, bytes->size());
    return insert_document(db, organization_id, title, client_id, folder_file_id, facts, sha256,
                           std::int64_t(bytes->size()), now);
  });
}

json Documents::list(const std::string& organization_id, bool archived, const std::string& search) {
  return s_.store.read([&](Db& db) {
    // In SQLite the IS NOT NULL test yields 0 or 1, so one bound flag selects either the archived
    // or the current documents.
    std::string sql = "SELECT id FROM documents WHERE organization_id = ? AND (archived_at IS NOT NULL) = ?";
    std::string pattern;
    if (!search.empty()) {
      // A search for "50%" finds "50%", not everything that starts with 50.
      for (char c : search) {
        if (c == '%' || c == '_' || c == '\\') pattern.push_back('\\');
        pattern.push_back(c);
      }
      // A search for "50%" ends up as "%50\%%": the outer signs match any text around it and the
      // escaped one is literal. The backslash is escaped above as well, since it is the escape
      // character.
      pattern = "%" + pattern + "%";
      sql += " AND title LIKE ? ESCAPE '\\'";
    }
    // rowid settles ties, so documents updated in the same millisecond keep a stable order.
    SQLite::Statement q(db, sql + " ORDER BY updated_at DESC, rowid DESC");
    q.bind(1, organization_id);
    q.bind(2, archived ? 1 : 0);
    // The third parameter exists only when the LIKE clause was added; binding it without the
    // clause would throw.
    if (!search.empty()) q.bind(3, pattern);
    std::vector<std::string> ids;
    while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
    json out = json::array();
    for (const auto& id : ids) out.push_back(document_json(db, load_document(db, organization_id, id), false));
    return out;
  });
}

json Documents::get(const std::string& organization_id, const std::string& document_id) {
  return s_.store.read(
      [&](Db& db) { return document_json(db, load_document(db, organization_id, document_id), true); });
}

DocumentFile Documents::version_file(const std::string& organization_id, const std::string& document_id,
                                     std::int64_t seq) {
  // The digest and name are copied out because the loaded document ends with the lambda. An
  // unknown version gives not found, while a purged one gives Gone.
  const auto [sha256, name] = s_.store.read([&](Db& db) {
    const auto d = load_document(db, organization_id, document_id);
    const auto* v = d.version(seq);
    if (!v) throw not_found("VERSION_INTROUVABLE");
    if (v->purged) throw Failure(FailureKind::Gone, "FICHIER_PURGE");
    return std::make_pair(v->sha256, signed_file_name(d.title, seq));
  });
  auto bytes = files_->read(sha256);
  // The file is read after the transaction, so an erasure may slip in between; the answer is then
  // the same as for a version already marked purged.
  if (!bytes) throw Failure(FailureKind::Gone, "FICHIER_PURGE");
  return {std::move(*bytes), name};
}

void Documents::archive(const std::string& organization_id, const std::string& document_id) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    const auto d = load_document(db, organization_id, document_id);
    // Archiving twice keeps the first date, so the 24 months do not start again. updated_at is
    // left alone, which keeps the document's place in the lists.
    if (d.archived_at) return;
    SQLite::Statement q(db, "UPDATE documents SET archived_at = ? WHERE id = ?");
    SQLite::bind(q, to_millis(now), d.id);
    q.exec();
  });
}

json Documents::client_section(Db& db, const std::string& organization_id, const std::string& client_id,
                               const std::string& time_zone, std::size_t limit) {
  SQLite::Statement q(db,
                      "SELECT id FROM documents WHERE organization_id = ? AND client_id = ? "
                      "ORDER BY updated_at DESC, rowid DESC");
  q.bind(1, organization_id);
  q.bind(2, client_id);
  std::vector<std::string> ids;
  while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
  json lines = json::array();
  for (const auto& id : ids) {
    if (lines.size() == limit) break;
    const auto d = load_document(db, organization_id, id);
    lines.push_back({{"id", d.id},
                     {"label", d.title},
                     {"state", d.state},
                     {"kind", nullptr},
                     {"amountCents", nullptr},
                     {"date", calendar_date_in(d.updated_at, time_zone)},
                     {"archived", d.archived_at.has_value()}});
  }
  // count covers all the client's documents, archived ones included, while lines stops at limit:
  // 12 documents with a limit of 5 give count 12 and five lines.
  return {{"key", "DOCUMENTS"}, {"count", ids.size()}, {"lines", lines}};
}

json Documents::due_erasures(Db& db, const std::string& organization_id, const std::string& today,
                             const std::string& last_day) {
  (void)today;
  // The join keeps documents with at least one version not yet purged, and counts those versions;
  // a fully purged document drops out.
  SQLite::Statement q(db,
                      "SELECT d.id, d.title, d.archived_at, count(v.seq) FROM documents d "
                      "JOIN document_versions v ON v.document_id = d.id AND v.purged_at IS NULL "
                      "WHERE d.organization_id = ? AND d.archived_at IS NOT NULL GROUP BY d.id ORDER BY d.archived_at");
  q.bind(1, organization_id);
  json lines = json::array();
  while (q.executeStep()) {
    const auto on = purge_on(db, organization_id, from_millis(q.getColumn(2).getInt64()));
    // Only the upper end is bounded, so a document already past its date but not yet erased is
    // still listed.
    if (on > last_day) continue;
    lines.push_back({{"kind", "DOCUMENT"},
                     {"id", q.getColumn(0).getString()},
                     {"label", q.getColumn(1).getString()},
                     {"count", q.getColumn(3).getInt64()},
                     {"purgeOn", on}});
  }
  return lines;
}

void Documents::erase_due() {
  // One run at a time, so two runs cannot interleave their database and file steps.
  std::lock_guard lock(erase_mutex_);
  const auto now = s_.clock.now();
  const auto released = s_.store.write([&](Db& db) {
    // Only documents stored away longer ago than the shortest 24 months (730 days) less a margin are read.
    SQLite::Statement q(db,
                        "SELECT DISTINCT d.id, d.organization_id, d.archived_at FROM documents d "
                        "JOIN document_versions v ON v.document_id = d.id AND v.purged_at IS NULL "
                        "WHERE d.archived_at IS NOT NULL AND d.archived_at <= ?");
    // 28 * 24 = 672 days, well under the 730 of the shortest period, so no due document is missed.
    // The rows let through early are sorted out by the exact date test below.
    q.bind(1, to_millis(now - std::chrono::days(28 * kKeptMonths)));
    std::vector<std::string> due;
    while (q.executeStep()) {
      const auto organization_id = q.getColumn(1).getString();
      // A document is due from the purge date itself, judged by today's date at the organisation:
      // purge date 15 March 2026 is erased on that day, not the day after.
      if (organization_date(db, organization_id, now) >=
          purge_on(db, organization_id, from_millis(q.getColumn(2).getInt64())))
        due.push_back(q.getColumn(0).getString());
    }
    std::vector<std::string> shas;
    for (const auto& id : due) {
      // The digests must be read before the update, which sets the very column this query filters
      // on; afterwards it would find none.
      SQLite::Statement v(db, "SELECT sha256 FROM document_versions WHERE document_id = ? AND purged_at IS NULL");
      v.bind(1, id);
      while (v.executeStep()) shas.push_back(v.getColumn(0).getString());
      SQLite::Statement p(db, "UPDATE document_versions SET purged_at = ? WHERE document_id = ? AND purged_at IS NULL");
      SQLite::bind(p, to_millis(now), id);
      p.exec();
    }
    // One release for each purged version, mirroring the hold taken when a version is inserted. A
    // digest shared by two versions therefore appears twice in the list.
    for (const auto& sha : shas) FileStore::release(db, sha);
    return shas;
  });
  // Files go only after the write has returned, so a failed transaction cannot leave unpurged rows
  // pointing at deleted files. Content still held elsewhere stays.
  for (const auto& sha : released) files_->remove_if_unheld(s_.store, sha);
}

}  // namespace pelmar

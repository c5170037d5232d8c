/*
 * Runs an organisation's deposit folders from opening to archiving, along with the reusable piece
 * lists they start from. Opening copies the lists' items into pieces of the folder; files are then
 * accepted, asked again, rechecked or erased piece by piece. Methods that change an existing
 * folder load it inside the same store write as the change, so their checks and their update see
 * the same state. Refusals are thrown as not-found or conflict failures carrying a code. A
 * background worker calls run_due for the work nobody asks for directly: opinions, reminders and
 * erasures.
 */
#include "folders/folders.h"

#include <algorithm>
#include <set>

#include "actions/actions.h"
#include "clients/client_record.h"
#include "common/failure.h"
#include "common/ids.h"
#include "common/json_text.h"
#include "common/time_zones.h"
#include "common/utf.h"
#include "common/value_rules.h"
#include "documents/documents.h"
#include "files/file_store.h"
#include "files/file_types.h"
#include "folders/folder_limits.h"
#include "folders/folder_links.h"
#include "folders/folder_rows.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace folder_limits;
using namespace std::chrono_literals;

constexpr auto kWorkPeriod = 250ms;

// Missing values become an explicit null, so the key is present in the answer either way.
json nullable(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }
json nullable(const std::optional<TimePoint>& t) { return t ? json(format_instant(*t)) : json(nullptr); }

// Called after the lookups, so an unknown piece or file is reported as not found even in an
// archived folder.
void refuse_if_archived(const FolderRow& folder) {
  if (folder.archived()) throw conflict("DOSSIER_RANGE");
}

// A malformed id gets the same answer as an unknown one. The reference points into folder, which
// the caller must keep alive and unchanged. Removed pieces are found too, so callers check the
// status themselves.
const FolderPieceRow& piece_of(const FolderRow& folder, const std::string& piece_id) {
  const auto* piece = is_uuid(piece_id) ? folder.piece(piece_id) : nullptr;
  if (!piece) throw not_found("PIECE_INTROUVABLE");
  return *piece;
}

// Looks through every piece, removed ones included, and also returns erased and set-aside files. A
// caller that needs the content must test erased.
const FolderFileRow& file_of(const FolderRow& folder, const std::string& file_id) {
  const auto* file = is_uuid(file_id) ? folder.file(file_id) : nullptr;
  if (!file) throw not_found("FICHIER_INTROUVABLE");
  return *file;
}

// Reads columns by position, so the query must select id, name, items, catalog_item_ids and
// archived in that order. Items and article ids are stored as JSON text and parsed here, or they
// would go out as quoted strings.
json piece_list_json(SQLite::Statement& q) {
  return {{"id", q.getColumn(0).getString()},
          {"name", q.getColumn(1).getString()},
          {"items", json::parse(q.getColumn(2).getString())},
          {"catalogItemIds", json::parse(q.getColumn(3).getString())},
          {"archived", q.getColumn(4).getInt() != 0}};
}

json items_json(const std::vector<PieceTemplate>& items) {
  json out = json::array();
  for (const auto& t : items) out.push_back(t.to_json());
  return out;
}

// Linked articles must be the organisation's own.
void check_articles(Db& db, const std::string& organization_id, const std::vector<std::string>& ids) {
  // The first id that fails stops the call, and an article of another organisation counts as
  // missing. An empty list passes.
  for (const auto& id : ids) {
    SQLite::Statement q(db, "SELECT 1 FROM catalog_items WHERE id = ? AND organization_id = ?");
    q.bind(1, id);
    q.bind(2, organization_id);
    if (!q.executeStep()) throw not_found("ARTICLE_INTROUVABLE");
  }
}

// A piece list as the opening of a folder needs it, its items already turned from stored JSON into
// templates.
struct ListRow {
  std::string id, name;
  std::vector<PieceTemplate> items;
};

// An archived list is reported as not found, so it can neither open a folder nor be edited.
ListRow live_list(Db& db, const std::string& organization_id, const std::string& list_id) {
  SQLite::Statement q(db,
                      "SELECT id, name, items FROM piece_lists WHERE id = ? AND organization_id = ? AND archived = 0");
  q.bind(1, list_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found("LISTE_INTROUVABLE");
  ListRow l{q.getColumn(0).getString(), q.getColumn(1).getString(), {}};
  for (const auto& item : json::parse(q.getColumn(2).getString())) l.items.push_back(piece_template_of(item));
  return l;
}

// The template is copied into the row, so a later edit of the list leaves folders already opened
// unchanged. A new piece starts at A_DEPOSER.
void insert_piece(Db& db, const std::string& folder_id, std::int64_t position, const PieceTemplate& t) {
  SQLite::Statement q(db,
                      "INSERT INTO folder_pieces (id, folder_id, position, label, instructions, accept, checks, "
                      "status) VALUES (?, ?, ?, ?, ?, ?, ?, 'A_DEPOSER')");
  SQLite::bind(q, new_id(), folder_id, position, t.label, t.instructions, t.accept, json(t.checks).dump());
  q.exec();
}

std::string insert_folder(Db& db, const std::string& organization_id, const std::string& client_id,
                          const std::string& title, const std::optional<std::string>& quote_id,
                          const std::optional<std::string>& mission_id, const std::vector<PieceTemplate>& pieces,
                          TimePoint now) {
  auto id = new_id();
  SQLite::Statement q(db,
                      "INSERT INTO folders (id, organization_id, client_id, title, quote_id, mission_id, opened_at) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)");
  q.bind(1, id);
  q.bind(2, organization_id);
  q.bind(3, client_id);
  q.bind(4, title);
  bind_optional(q, 5, quote_id);
  bind_optional(q, 6, mission_id);
  q.bind(7, to_millis(now));
  q.exec();
  // Positions start at 1 and follow the order of the templates, which load_pieces later sorts by.
  std::int64_t position = 0;
  for (const auto& p : pieces) insert_piece(db, id, ++position, p);
  return id;
}

// Status and reason are written together, so passing no reason erases the one stored. A caller
// that wants to keep it has to pass it back.
void set_piece(Db& db, const std::string& piece_id, const std::string& status,
               const std::optional<std::string>& reason) {
  SQLite::Statement q(db, "UPDATE folder_pieces SET status = ?, redo_reason = ? WHERE id = ?");
  q.bind(1, status);
  bind_optional(q, 2, reason);
  q.bind(3, piece_id);
  q.exec();
}

// A folder without a quote, or whose quote is no longer found, counts as not cancelled. The step
// must come before the column is read, since there is nothing to read without a row.
bool quote_cancelled(Db& db, const std::optional<std::string>& quote_id) {
  if (!quote_id) return false;
  SQLite::Statement q(db, "SELECT status FROM quotes WHERE id = ?");
  q.bind(1, *quote_id);
  return q.executeStep() && q.getColumn(0).getString() == "ANNULE";
}

// Builds the full view of one folder inside the caller's transaction, removed pieces and erased
// files included with their status, so that the reader can tell them apart.
json folder_json(Db& db, const FolderRow& f, TimePoint now) {
  const json client = find_client(db, f.organization_id, f.client_id);
  // The object test comes first because value() throws on a JSON null. A missing anonymizedAt
  // reads as null and so means not anonymized.
  const bool anonymized = client.is_object() && !client.value("anonymizedAt", json()).is_null();
  // Stays null for an archived folder, one without a link, or one whose current link is revoked.
  json link = nullptr;
  if (!f.archived())
    if (const auto current = current_link(db, f.id); current && !current->revoked_at)
      link = {{"expiresAt", format_instant(current->expires_at)}};
  (void)now;
  json pieces = json::array();
  for (const auto& p : f.pieces) {
    json files = json::array();
    for (const auto& file : p.files) files.push_back(folder_file_json(file));
    pieces.push_back({{"id", p.id},
                      {"label", p.label},
                      {"instructions", p.instructions},
                      {"accept", p.accept},
                      {"checks", p.checks},
                      {"status", p.status},
                      {"redoReason", nullable(p.redo_reason)},
                      {"files", files}});
  }
  // An anonymized client shows an empty name and no email, whatever the record still holds.
  return {{"id", f.id},
          {"title", f.title},
          {"clientId", f.client_id},
          {"clientName", anonymized ? "" : text_of(client, "name")},
          {"clientHasEmail", !anonymized && !text_of(client, "email").empty()},
          {"quoteId", nullable(f.quote_id)},
          {"quoteCancelled", quote_cancelled(db, f.quote_id)},
          {"missionId", nullable(f.mission_id)},
          {"state", f.state()},
          {"archived", f.archived()},
          {"openedAt", format_instant(f.opened_at)},
          {"firstLinkSharedAt", nullable(f.first_link_shared_at)},
          {"link", link},
          {"pieces", pieces}};
}

bool client_is_anonymized(const json& client) {
  return client.is_object() && !client.value("anonymizedAt", json()).is_null();
}
}  // namespace

Folders::Folders(Services& services, std::shared_ptr<Actions> actions, std::shared_ptr<FileStore> files,
                 std::shared_ptr<Documents> documents)
    : s_(services),
      actions_(std::move(actions)),
      files_(std::move(files)),
      documents_(std::move(documents)),
      tokens_(services.codes, services.secrets, "folder deposit link"),
      worker_(kWorkPeriod, [this] { run_due(); }) {
  register_email_hooks();
}

Folders::~Folders() = default;

// ---- piece lists ----

json Folders::piece_lists(const std::string& organization_id) {
  return s_.store.read([&](Db& db) {
    SQLite::Statement q(db,
                        "SELECT id, name, items, catalog_item_ids, archived FROM piece_lists "
                        "WHERE organization_id = ? AND archived = 0 ORDER BY created_at, rowid");
    q.bind(1, organization_id);
    json out = json::array();
    while (q.executeStep()) out.push_back(piece_list_json(q));
    return out;
  });
}

json Folders::create_piece_list(const std::string& organization_id, const PieceListBody& body) {
  // Read once, so a new list has equal creation and update times.
  const auto now = to_millis(s_.clock.now());
  return s_.store.write([&](Db& db) {
    check_articles(db, organization_id, body.catalog_item_ids);
    const auto id = new_id();
    SQLite::Statement q(db,
                        "INSERT INTO piece_lists (id, organization_id, name, items, catalog_item_ids, created_at, "
                        "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    SQLite::bind(q, id, organization_id, body.name, items_json(body.items).dump(), json(body.catalog_item_ids).dump(),
                 now, now);
    q.exec();
    return json{{"id", id}};
  });
}

void Folders::update_piece_list(const std::string& organization_id, const std::string& list_id,
                                const PieceListBody& body) {
  const auto now = to_millis(s_.clock.now());
  s_.store.write([&](Db& db) {
    if (!is_uuid(list_id)) throw not_found("LISTE_INTROUVABLE");
    // Called only for its refusal: a list that is unknown, archived or of another organisation
    // stops here, before the articles are checked.
    live_list(db, organization_id, list_id);
    check_articles(db, organization_id, body.catalog_item_ids);
    SQLite::Statement q(db,
                        "UPDATE piece_lists SET name = ?, items = ?, catalog_item_ids = ?, updated_at = ? "
                        "WHERE id = ? AND organization_id = ?");
    SQLite::bind(q, body.name, items_json(body.items).dump(), json(body.catalog_item_ids).dump(), now, list_id,
                 organization_id);
    q.exec();
  });
}

void Folders::archive_piece_list(const std::string& organization_id, const std::string& list_id) {
  s_.store.write([&](Db& db) {
    if (!is_uuid(list_id)) throw not_found("LISTE_INTROUVABLE");
    // Retiring a list twice changes nothing; the folders it opened stay as they are.
    SQLite::Statement q(db, "UPDATE piece_lists SET archived = 1 WHERE id = ? AND organization_id = ?");
    q.bind(1, list_id);
    q.bind(2, organization_id);
    // SQLite counts the rows matched, even when archived was already 1. Zero therefore means that
    // no such list exists in this organisation, not that it was retired before.
    if (q.exec() == 0) throw not_found("LISTE_INTROUVABLE");
  });
}

// ---- folders ----

json Folders::list(const std::string& organization_id, bool archived, const std::optional<std::string>& client_id,
                   const std::optional<std::string>& mission_id) {
  return s_.store.read([&](Db& db) {
    // The comparison yields 0 or 1, so one bound number picks either the open folders or the
    // archived ones, never both.
    std::string sql = "SELECT id FROM folders WHERE organization_id = ? AND (archived_at IS NOT NULL) = ?";
    if (client_id) sql += " AND client_id = ?";
    if (mission_id) sql += " AND mission_id = ?";
    SQLite::Statement q(db, sql + " ORDER BY opened_at DESC, rowid DESC");
    // Numbers follow the order in which the conditions were appended. With a mission but no
    // client, the mission is parameter 3; with both, it is 4.
    int i = 0;
    q.bind(++i, organization_id);
    q.bind(++i, archived ? 1 : 0);
    if (client_id) q.bind(++i, *client_id);
    if (mission_id) q.bind(++i, *mission_id);
    std::vector<std::string> ids;
    while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
    json out = json::array();
    for (const auto& id : ids) {
      const auto f = load_folder(db, organization_id, id);
      const json client = find_client(db, organization_id, f.client_id);
      std::size_t accepted = 0;
      // The comparison adds 0 or 1. A removed piece has the status RETIREE, so it counts neither
      // here nor in live_pieces().
      for (const auto& p : f.pieces) accepted += p.status == "ACCEPTEE";
      out.push_back({{"id", f.id},
                     {"title", f.title},
                     {"clientName", client_is_anonymized(client) ? "" : text_of(client, "name")},
                     {"state", f.state()},
                     {"openedAt", format_instant(f.opened_at)},
                     {"archived", f.archived()},
                     {"piecesAsked", f.live_pieces()},
                     {"piecesAccepted", accepted}});
    }
    return out;
  });
}

json Folders::get(const std::string& organization_id, const std::string& folder_id) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) { return folder_json(db, load_folder(db, organization_id, folder_id), now); });
}

// The client must exist and not be anonymized. Each list's items are appended in the order the
// lists were given, which becomes the order of the pieces.
json Folders::open(const std::string& organization_id, const OpenFolderBody& body) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const json client = find_client(db, organization_id, body.client_id);
    if (client.is_null()) throw not_found("CLIENT_INTROUVABLE");
    if (client_is_anonymized(client)) throw conflict("CLIENT_ANONYMISE");
    std::vector<PieceTemplate> pieces;
    std::string first_name;
    for (const auto& list_id : body.list_ids) {
      auto list = live_list(db, organization_id, list_id);
      // Remembers the first list name that is not empty, used as the title when the request has
      // none.
      if (first_name.empty()) first_name = list.name;
      pieces.insert(pieces.end(), list.items.begin(), list.items.end());
    }
    // The limit applies to all lists together, and exactly kPiecesMax pieces still pass. Here an
    // excess is refused, whereas folder_for_accepted_quote cuts it.
    if (pieces.size() > kPiecesMax) throw conflict("TROP_DE_PIECES");
    const auto id = insert_folder(db, organization_id, body.client_id, body.title.value_or(first_name), std::nullopt,
                                  body.mission_id, pieces, now);
    return json{{"id", id}};
  });
}

void Folders::add_piece(const std::string& organization_id, const std::string& folder_id, const PieceTemplate& piece) {
  s_.store.write([&](Db& db) {
    const auto f = load_folder(db, organization_id, folder_id);
    refuse_if_archived(f);
    // Only live pieces count, so removing one makes room for another.
    if (f.live_pieces() >= kPiecesMax) throw conflict("TROP_DE_PIECES");
    // Pieces are sorted by position and include the removed ones, so the last holds the highest
    // number. With pieces 1, 2 and 3, the new one gets 4 even if 3 was removed.
    insert_piece(db, f.id, f.pieces.empty() ? 1 : f.pieces.back().position + 1, piece);
  });
}

void Folders::remove_piece(const std::string& organization_id, const std::string& folder_id,
                           const std::string& piece_id) {
  s_.store.write([&](Db& db) {
    // Removing a piece twice is accepted and changes nothing. The reason of an earlier refusal is
    // passed back so that it survives the removal.
    const auto f = load_folder(db, organization_id, folder_id);
    const auto& p = piece_of(f, piece_id);
    refuse_if_archived(f);
    // Its files stay kept here, where only the owner sees them.
    if (p.live()) set_piece(db, p.id, "RETIREE", p.redo_reason);
  });
}

// Accepting closes a piece; the other branch asks for it again with a reason. Both depend on the
// status just loaded, so two decisions in a row cannot both apply when the first already settled
// the piece.
void Folders::decide(const std::string& organization_id, const std::string& folder_id, const std::string& piece_id,
                     const DecisionBody& decision) {
  s_.store.write([&](Db& db) {
    const auto f = load_folder(db, organization_id, folder_id);
    const auto& p = piece_of(f, piece_id);
    refuse_if_archived(f);
    if (decision.accept) {
      if (p.status == "ACCEPTEE" || p.status == "RETIREE") throw conflict("DEJA_DECIDEE");
      // Erased and set-aside files do not count, so there must be a file to accept. The next test
      // compares numbers: if the owner saw up to 2 and the highest is 3, the decision is refused.
      // A missing seen_seq counts as 0.
      if (p.live_files() == 0) throw conflict("RIEN_A_ACCEPTER");
      // A file that came after what the owner looked at must be looked at first.
      if (decision.seen_seq.value_or(0) < p.highest_seq()) throw conflict("FICHIER_NOUVEAU");
      set_piece(db, p.id, "ACCEPTEE", std::nullopt);
    } else {
      // An accepted piece can still be asked again. One waiting for a deposit, already asked again
      // or removed cannot.
      if (p.status != "RECUE" && p.status != "ACCEPTEE") throw conflict("DEJA_DECIDEE");
      // The files asked again stay kept, but no longer count for the piece.
      SQLite::Statement q(db, "UPDATE folder_files SET set_aside = 1 WHERE piece_id = ? AND erased_at IS NULL");
      q.bind(1, p.id);
      q.exec();
      set_piece(db, p.id, "A_REFAIRE", decision.reason);
    }
  });
}

void Folders::archive(const std::string& organization_id, const std::string& folder_id) {
  const auto now = s_.clock.now();
  s_.store.write([&](Db& db) {
    const auto f = load_folder(db, organization_id, folder_id);
    // Archiving again keeps the first date and does not touch the links.
    if (f.archived()) return;
    SQLite::Statement q(db, "UPDATE folders SET archived_at = ? WHERE id = ?");
    q.bind(1, to_millis(now));
    q.bind(2, f.id);
    q.exec();
    // Done in the same write as the date and with the same instant, so the folder is not left
    // archived with its links still to be cut.
    cut_links(db, f.id, now);
  });
}

// ---- files ----

StoredFile Folders::file(const std::string& organization_id, const std::string& folder_id, const std::string& file_id) {
  // Only the row is read in the transaction; the bytes are fetched after it. Set-aside files and
  // files of archived folders can still be opened. The name comes from the file's number, not the
  // piece's label, and an unknown type ends in "bin".
  const auto [sha256, mime, name] = s_.store.read([&](Db& db) {
    const auto f = load_folder(db, organization_id, folder_id);
    const auto& file = file_of(f, file_id);
    if (file.erased) throw conflict("FICHIER_EFFACE");
    const auto type = file_type_of_media(file.mime);
    return std::make_tuple(file.sha256, file.mime,
                           "piece-" + std::to_string(file.seq) + "." + (type ? extension_of(*type) : "bin"));
  });
  auto bytes = files_->read(sha256);
  // The row can say the file is there while its bytes are gone, for instance if it was erased
  // between the two reads. The answer is then the same as for an erased file.
  if (!bytes) throw conflict("FICHIER_EFFACE");
  return {std::move(*bytes), mime, name};
}

void Folders::recheck(const std::string& organization_id, const std::string& folder_id, const std::string& file_id) {
  s_.store.write([&](Db& db) {
    const auto f = load_folder(db, organization_id, folder_id);
    const auto& file = file_of(f, file_id);
    refuse_if_archived(f);
    if (file.erased) throw conflict("FICHIER_EFFACE");
    // Tested before can_recheck(), which also refuses these two states, so that a pending opinion
    // gets its own code instead of DEJA_RECONTROLE.
    if (file.ai_status == "A_FAIRE" || file.ai_status == "EN_COURS") throw conflict("EN_COURS");
    if (!file.can_recheck()) throw conflict("DEJA_RECONTROLE");
    // Puts the file back in the queue that run_opinions reads and clears the old verdict, so none
    // shows while the new one is awaited. No opinion is given in this call.
    SQLite::Statement q(db,
                        "UPDATE folder_files SET ai_status = 'A_FAIRE', ai_verdict = NULL, ai_motif = NULL, "
                        "rechecks = rechecks + 1 WHERE id = ?");
    q.bind(1, file.id);
    q.exec();
  });
}

// Marks the row as erased and keeps it, so the file's number and history stay visible. The piece
// may change status with it, and the stored bytes are dealt with after the write.
void Folders::erase(const std::string& organization_id, const std::string& folder_id, const std::string& file_id) {
  const auto now = s_.clock.now();
  const auto sha256 = s_.store.write([&](Db& db) {
    const auto f = load_folder(db, organization_id, folder_id);
    const auto& file = file_of(f, file_id);
    // Not null: file_of found the file inside one of this folder's pieces.
    const auto& p = *f.piece(file.piece_id);
    // A stored-away folder keeps what it holds until its own erasure.
    refuse_if_archived(f);
    if (file.erased) throw conflict("FICHIER_EFFACE");
    // The files behind an acceptance stay until the piece is asked again.
    if (p.status == "ACCEPTEE") throw conflict("PIECE_ACCEPTEE");
    // f was loaded before this update, so live_files() below still counts this file. Erasing the
    // one live file of a RECUE piece compares 1 with 1 and sends the piece back; with two live
    // files, 2 differs from 1 and it stays RECUE. A set-aside file compares against 0 instead.
    SQLite::Statement q(db, "UPDATE folder_files SET erased_at = ? WHERE id = ?");
    q.bind(1, to_millis(now));
    q.bind(2, file.id);
    q.exec();
    FileStore::release(db, file.sha256);
    // A piece waiting for a look with nothing left to look at waits for a deposit again.
    if (p.status == "RECUE" && p.live_files() == (file.live() ? 1u : 0u))
      set_piece(db, p.id, p.redo_reason ? "A_REFAIRE" : "A_DEPOSER", p.redo_reason);
    return file.sha256;
  });
  // Comes after the write, once this row has given up its hold. Several rows can carry the same
  // sha256, so the bytes are removed only if none still holds them.
  files_->remove_if_unheld(s_.store, sha256);
}

// ---- what other areas show ----

std::optional<std::string> Folders::folder_for_accepted_quote(Db& db, const QuoteRecord& quote, bool may_open,
                                                              TimePoint now) {
  // A quote has one folder: a second call returns the existing one, archived or not, even when
  // may_open is false. The caller's transaction covers both this search and the insertion.
  SQLite::Statement existing(db, "SELECT id FROM folders WHERE quote_id = ? AND organization_id = ?");
  existing.bind(1, quote.id);
  existing.bind(2, quote.organization_id);
  if (existing.executeStep()) return existing.getColumn(0).getString();
  if (!may_open || !quote.client_id) return std::nullopt;
  // A set, because several lines of a quote can name the same article. Lines without a catalogue
  // item are ignored.
  std::set<std::string> articles;
  for (const auto& l : quote.lines)
    if (l.catalog_item_id) articles.insert(*l.catalog_item_id);
  if (articles.empty()) return std::nullopt;
  SQLite::Statement q(db,
                      "SELECT id, name, items, catalog_item_ids FROM piece_lists WHERE organization_id = ? "
                      "AND archived = 0 ORDER BY created_at, rowid");
  q.bind(1, quote.organization_id);
  std::vector<PieceTemplate> pieces;
  std::string title;
  // A list is taken when at least one of its linked articles is in the quote, and it is taken once
  // however many match. Lists come oldest first, which sets both the order of the pieces and whose
  // name becomes the title.
  while (q.executeStep()) {
    const auto linked = json::parse(q.getColumn(3).getString());
    if (std::none_of(linked.begin(), linked.end(),
                     [&](const json& id) { return articles.count(id.get<std::string>()); }))
      continue;
    if (title.empty()) title = q.getColumn(1).getString();
    for (const auto& item : json::parse(q.getColumn(2).getString())) pieces.push_back(piece_template_of(item));
  }
  // No folder is opened without a piece, so matching lists that are all empty lead to the same
  // result as no match.
  if (pieces.empty()) return std::nullopt;
  // The lists together may ask for more than a folder holds: the first pieces are kept.
  if (pieces.size() > kPiecesMax) pieces.resize(kPiecesMax);
  return insert_folder(db, quote.organization_id, *quote.client_id, title, quote.id, std::nullopt, pieces, now);
}

// The ids are collected first so that the count covers all the client's folders, while at most
// limit of them, newest first, are loaded and shown. With 12 folders and a limit of 5, count is 12
// and lines holds 5.
json Folders::client_section(Db& db, const std::string& organization_id, const std::string& client_id,
                             const std::string& time_zone, std::size_t limit) {
  SQLite::Statement q(db,
                      "SELECT id FROM folders WHERE organization_id = ? AND client_id = ? "
                      "ORDER BY opened_at DESC, rowid DESC");
  q.bind(1, organization_id);
  q.bind(2, client_id);
  std::vector<std::string> ids;
  while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
  json lines = json::array();
  for (const auto& id : ids) {
    if (lines.size() == limit) break;
    const auto f = load_folder(db, organization_id, id);
    // Sections share one line shape, so kind and amountCents are present but null for a folder.
    // The date is the opening day in the given time zone, which can differ from the UTC day.
    lines.push_back({{"id", f.id},
                     {"label", f.title},
                     {"state", f.state()},
                     {"kind", nullptr},
                     {"amountCents", nullptr},
                     {"date", calendar_date_in(f.opened_at, time_zone)},
                     {"archived", f.archived()}});
  }
  return {{"key", "FOLDERS"}, {"count", ids.size()}, {"lines", lines}};
}

void Folders::run_due() {
  // Held for the whole pass, so a direct call and the worker's cannot overlap. run_opinions, in
  // particular, then has no second copy of itself claiming files.
  std::lock_guard lock(run_mutex_);
  run_opinions();
  prepare_due_reminders();
  erase_due();
}

}  // namespace pelmar

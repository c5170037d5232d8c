/*
 * Reads folders from the database into FolderRow trees and answers questions on them. A lookup
 * goes through read_folder, which fills the folder's own columns and then has load_pieces attach
 * the pieces and put each file under its piece. The state, the counts and the recheck right are
 * worked out from those rows in memory, so they describe the moment of loading and do not follow
 * later updates. The byte totals are asked from the database directly.
 */
#include "folders/folder_rows.h"

#include <algorithm>

#include "common/failure.h"
#include "common/value_rules.h"

namespace pelmar {

namespace {
using nlohmann::json;

// SQL NULL has to be tested first: read as an integer it would give 0, a real instant, instead of
// no date.
std::optional<TimePoint> instant_or_none(const SQLite::Column& c) {
  if (c.isNull()) return std::nullopt;
  return from_millis(c.getInt64());
}
std::optional<std::string> text_or_none(const SQLite::Column& c) {
  if (c.isNull()) return std::nullopt;
  return c.getString();
}

// Pieces are loaded before files, since each file is then handed to the piece whose id it carries.
// The folder must already have its id. Removed pieces and erased files are loaded too, and callers
// filter them with live() or erased.
void load_pieces(Db& db, FolderRow& folder) {
  SQLite::Statement q(db,
                      "SELECT id, position, label, instructions, accept, checks, status, redo_reason "
                      "FROM folder_pieces WHERE folder_id = ? ORDER BY position");
  q.bind(1, folder.id);
  while (q.executeStep()) {
    FolderPieceRow p;
    p.id = q.getColumn(0).getString();
    p.position = q.getColumn(1).getInt64();
    p.label = q.getColumn(2).getString();
    p.instructions = q.getColumn(3).getString();
    p.accept = q.getColumn(4).getString();
    for (const auto& c : json::parse(q.getColumn(5).getString())) p.checks.push_back(c.get<std::string>());
    p.status = q.getColumn(6).getString();
    p.redo_reason = text_or_none(q.getColumn(7));
    folder.pieces.push_back(std::move(p));
  }
  SQLite::Statement f(db,
                      "SELECT id, piece_id, seq, source, mime, sha256, byte_size, width, height, received_at, "
                      "set_aside, erased_at, ai_status, ai_verdict, ai_motif, rechecks "
                      "FROM folder_files WHERE folder_id = ? ORDER BY seq, rowid");
  // Files come by seq across the whole folder, so appending them one by one leaves each piece's
  // files in seq order.
  f.bind(1, folder.id);
  while (f.executeStep()) {
    FolderFileRow r;
    r.id = f.getColumn(0).getString();
    r.piece_id = f.getColumn(1).getString();
    r.seq = f.getColumn(2).getInt64();
    r.source = f.getColumn(3).getString();
    r.mime = f.getColumn(4).getString();
    r.sha256 = f.getColumn(5).getString();
    r.byte_size = f.getColumn(6).getInt64();
    r.width = f.getColumn(7).getInt64();
    r.height = f.getColumn(8).getInt64();
    r.received_at = from_millis(f.getColumn(9).getInt64());
    r.set_aside = f.getColumn(10).getInt() != 0;
    r.erased = !f.getColumn(11).isNull();
    r.ai_status = f.getColumn(12).getString();
    r.ai_verdict = text_or_none(f.getColumn(13));
    r.ai_motif = text_or_none(f.getColumn(14));
    r.rechecks = f.getColumn(15).getInt64();
    for (auto& p : folder.pieces)
      if (p.id == r.piece_id) {
        // The row is moved away here, so the search must stop at once: another turn would compare
        // a moved-from piece_id.
        p.files.push_back(std::move(r));
        break;
      }
  }
}

// The condition is pasted into the SQL as it stands, so it must be fixed text from the code, with
// values passed through a and b. It needs one placeholder when b is null and two otherwise.
std::optional<FolderRow> read_folder(Db& db, const char* where, const std::string& a, const std::string* b) {
  SQLite::Statement q(db, std::string(
                              "SELECT id, organization_id, client_id, title, quote_id, mission_id, opened_at, "
                              "archived_at, first_link_shared_at, last_link_sent_at, purged_at FROM folders WHERE ") +
                              where);
  q.bind(1, a);
  if (b) q.bind(2, *b);
  if (!q.executeStep()) return std::nullopt;
  FolderRow r;
  r.id = q.getColumn(0).getString();
  r.organization_id = q.getColumn(1).getString();
  r.client_id = q.getColumn(2).getString();
  r.title = q.getColumn(3).getString();
  r.quote_id = text_or_none(q.getColumn(4));
  r.mission_id = text_or_none(q.getColumn(5));
  r.opened_at = from_millis(q.getColumn(6).getInt64());
  r.archived_at = instant_or_none(q.getColumn(7));
  r.first_link_shared_at = instant_or_none(q.getColumn(8));
  r.last_link_sent_at = instant_or_none(q.getColumn(9));
  r.purged_at = instant_or_none(q.getColumn(10));
  load_pieces(db, r);
  return r;
}
}  // namespace

// One recheck per file: Folders::recheck raises the counter from 0 to 1, which closes this for
// good. An opinion still waiting or running does not qualify.
bool FolderFileRow::can_recheck() const {
  return !erased && source != "SIGNATURE" && rechecks == 0 && (ai_status == "FAITE" || ai_status == "ECHEC");
}

std::size_t FolderPieceRow::live_files() const {
  return size_t(std::count_if(files.begin(), files.end(), [](const FolderFileRow& f) { return f.live(); }));
}

// Erased and set-aside files count as well, so the next number, this plus one, is never one
// already used in the piece. It is 0 for a piece without files.
std::int64_t FolderPieceRow::highest_seq() const {
  std::int64_t highest = 0;
  for (const auto& f : files) highest = std::max(highest, f.seq);
  return highest;
}

// Removed pieces are ignored. A single RECUE piece decides at once, even beside pieces still to be
// deposited: ACCEPTEE, A_DEPOSER and RECUE together give A_VERIFIER.
std::string FolderRow::state() const {
  bool any_live = false, all_accepted = true;
  for (const auto& p : pieces) {
    if (!p.live()) continue;
    any_live = true;
    if (p.status == "RECUE") return "A_VERIFIER";
    if (p.status != "ACCEPTEE") all_accepted = false;
  }
  // Without any_live, a folder with no live piece would count as complete, as nothing in it is
  // unaccepted.
  return any_live && all_accepted ? "COMPLET" : "A_COMPLETER";
}

// The pointer leads into this folder's own vector: it must not outlive the folder or a change to
// its pieces. The same holds for file() below.
const FolderPieceRow* FolderRow::piece(const std::string& piece_id) const {
  for (const auto& p : pieces)
    if (p.id == piece_id) return &p;
  return nullptr;
}

const FolderFileRow* FolderRow::file(const std::string& file_id) const {
  for (const auto& p : pieces)
    for (const auto& f : p.files)
      if (f.id == file_id) return &f;
  return nullptr;
}

std::size_t FolderRow::live_pieces() const {
  return size_t(std::count_if(pieces.begin(), pieces.end(), [](const FolderPieceRow& p) { return p.live(); }));
}

// A malformed id, an unknown one and a folder of another organisation all give the same error, so
// the answer does not tell them apart.
FolderRow load_folder(Db& db, const std::string& organization_id, const std::string& folder_id) {
  if (!is_uuid(folder_id)) throw not_found("DOSSIER_INTROUVABLE");
  auto row = read_folder(db, "id = ? AND organization_id = ?", folder_id, &organization_id);
  if (!row) throw not_found("DOSSIER_INTROUVABLE");
  // The explicit move avoids copying the whole tree, as returning *row alone would.
  return std::move(*row);
}

std::optional<FolderRow> load_folder_row(Db& db, const std::string& folder_id) {
  return read_folder(db, "id = ?", folder_id, nullptr);
}

// Set-aside files still count, because their bytes are kept; only erasing frees room.
std::int64_t folder_bytes(Db& db, const std::string& folder_id) {
  SQLite::Statement q(db,
                      "SELECT coalesce(sum(byte_size), 0) FROM folder_files WHERE folder_id = ? AND erased_at IS NULL");
  q.bind(1, folder_id);
  // A sum without grouping yields one row even when no file matches, and coalesce turns its NULL
  // into 0, so the result of the step needs no check.
  q.executeStep();
  return q.getColumn(0).getInt64();
}

std::int64_t organization_folder_bytes(Db& db, const std::string& organization_id) {
  SQLite::Statement q(
      db, "SELECT coalesce(sum(byte_size), 0) FROM folder_files WHERE organization_id = ? AND erased_at IS NULL");
  q.bind(1, organization_id);
  q.executeStep();
  return q.getColumn(0).getInt64();
}

json folder_file_json(const FolderFileRow& f) {
  auto nullable = [](const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); };
  return {{"id", f.id},
          {"seq", f.seq},
          {"source", f.source},
          {"mime", f.mime},
          {"byteSize", f.byte_size},
          {"receivedAt", format_instant(f.received_at)},
          {"setAside", f.set_aside},
          {"erased", f.erased},
          {"aiStatus", f.ai_status},
          {"aiVerdict", nullable(f.ai_verdict)},
          {"aiMotif", nullable(f.ai_motif)},
          {"canRecheck", f.can_recheck()}};
}

// Any other value falls to the last text, which is how A_COMPLETER gets its words.
const char* folder_state_text(const std::string& state) {
  if (state == "A_VERIFIER") return "À vérifier";
  if (state == "COMPLET") return "Complet";
  return "À compléter";
}

// A_DEPOSER is not named here: it gets its words from the final return, as would an unknown
// status.
const char* piece_status_text(const std::string& status) {
  if (status == "RECUE") return "Reçue, à vérifier";
  if (status == "A_REFAIRE") return "À refaire";
  if (status == "ACCEPTEE") return "Acceptée";
  if (status == "RETIREE") return "Retirée";
  return "À déposer";
}

}  // namespace pelmar

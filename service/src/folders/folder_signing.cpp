// A folder's PDF signed like any document: the file becomes (once) a signed-document record, and
// each signed version goes back into the piece as a file signed by the owner, when the piece
// still holds the file it was made from and has room for it.
#include "common/failure.h"
#include "common/ids.h"
#include "common/value_rules.h"
#include "documents/documents.h"
#include "files/file_store.h"
#include "folders/folder_limits.h"
#include "folders/folder_rows.h"
#include "folders/folders.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace folder_limits;
}  // namespace

json Folders::sign_file(const std::string& organization_id, const std::string& folder_id, const std::string& file_id) {
  struct Source {
    std::string file_id, title, client_id, sha256;
  };
  const auto source = s_.store.read([&](Db& db) {
    const auto f = load_folder(db, organization_id, folder_id);
    const auto* file = is_uuid(file_id) ? f.file(file_id) : nullptr;
    if (!file) throw not_found("FICHIER_INTROUVABLE");
    if (f.archived()) throw conflict("DOSSIER_RANGE");
    if (file->erased) throw conflict("FICHIER_EFFACE");
    if (file->set_aside) throw conflict("FICHIER_REMPLACE");
    const auto& piece = *f.piece(file->piece_id);
    if (!piece.live()) throw conflict("PIECE_RETIREE");
    if (file->mime != "application/pdf") throw Failure(FailureKind::UnsupportedType, "PAS_UN_PDF");
    return Source{file->id, piece.label, f.client_id, file->sha256};
  });
  return {{"documentId", documents_->from_folder_file(organization_id, source.file_id, source.title, source.client_id,
                                                      source.sha256)}};
}

std::string Folders::file_signed_version(const std::string& organization_id, const std::string& source_file_id,
                                         const std::string& sha256, std::int64_t byte_size) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) -> std::string {
    SQLite::Statement q(db, "SELECT folder_id FROM folder_files WHERE id = ? AND organization_id = ?");
    q.bind(1, source_file_id);
    q.bind(2, organization_id);
    if (!q.executeStep()) return "PIECE_RETIREE";
    const auto f = load_folder(db, organization_id, q.getColumn(0).getString());
    const auto* source = f.file(source_file_id);
    const auto& piece = *f.piece(source->piece_id);
    if (f.archived()) return "DOSSIER_RANGE";
    if (!piece.live()) return "PIECE_RETIREE";
    // Asked again, or a newer file came in: the signed version no longer answers the piece.
    bool newer = false;
    for (const auto& other : piece.files)
      newer = newer || (other.live() && other.seq > source->seq && other.source != "SIGNATURE");
    if (!source->live() || newer) return "FICHIER_REMPLACE";
    if (piece.live_files() >= kFilesPerPiece || folder_bytes(db, f.id) + byte_size > kFolderQuotaBytes ||
        organization_folder_bytes(db, organization_id) + byte_size > kOrgQuotaBytes)
      return "PAS_DE_PLACE";
    SQLite::Statement add(db,
                          "INSERT INTO folder_files (id, piece_id, folder_id, organization_id, seq, source, mime, "
                          "byte_size, sha256, received_at, ai_status) "
                          "VALUES (?, ?, ?, ?, ?, 'SIGNATURE', 'application/pdf', ?, ?, ?, 'SAUTEE')");
    SQLite::bind(add, new_id(), piece.id, f.id, organization_id, piece.highest_seq() + 1, byte_size, sha256,
                 to_millis(now));
    add.exec();
    FileStore::hold(db, sha256);
    return "AJOUTE";
  });
}

}  // namespace pelmar

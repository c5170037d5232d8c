#pragma once
// The stored folders as the folder modules read them, inside the caller's transaction: a folder
// with its pieces and files, what is live, the state counted from the pieces, what the folder
// and the organisation already keep against their quotas.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "store/store.h"

namespace pelmar {

struct FolderFileRow {
  std::string id, piece_id;
  std::int64_t seq = 0;
  std::string source, mime, sha256;
  std::int64_t byte_size = 0;
  std::int64_t width = 0, height = 0;
  TimePoint received_at;
  bool set_aside = false;
  bool erased = false;
  std::string ai_status;
  std::optional<std::string> ai_verdict, ai_motif;
  std::int64_t rechecks = 0;
  // A live file counts for its piece: neither set aside nor erased.
  bool live() const { return !set_aside && !erased; }
  bool can_recheck() const;
};

struct FolderPieceRow {
  std::string id;
  std::int64_t position = 0;
  std::string label, instructions, accept;
  std::vector<std::string> checks;
  std::string status;
  std::optional<std::string> redo_reason;
  std::vector<FolderFileRow> files;  // in order of arrival
  bool live() const { return status != "RETIREE"; }
  std::size_t live_files() const;
  std::int64_t highest_seq() const;
};

struct FolderRow {
  std::string id, organization_id, client_id, title;
  std::optional<std::string> quote_id, mission_id;
  TimePoint opened_at;
  std::optional<TimePoint> archived_at, first_link_shared_at, last_link_sent_at, purged_at;
  std::vector<FolderPieceRow> pieces;  // in order
  bool archived() const { return archived_at.has_value(); }
  // A_VERIFIER while a live piece waits for the owner's look; COMPLET once every live piece is
  // accepted; A_COMPLETER otherwise.
  std::string state() const;
  const FolderPieceRow* piece(const std::string& piece_id) const;
  const FolderFileRow* file(const std::string& file_id) const;
  std::size_t live_pieces() const;
};

// The folder of this organisation, with its pieces and files; 404 DOSSIER_INTROUVABLE otherwise.
FolderRow load_folder(Db& db, const std::string& organization_id, const std::string& folder_id);
// The folder a piece belongs to, whatever the organisation; nullopt when there is none.
std::optional<FolderRow> load_folder_row(Db& db, const std::string& folder_id);

// Bytes of the files that are not erased: of one folder, and of every folder of the organisation.
std::int64_t folder_bytes(Db& db, const std::string& folder_id);
std::int64_t organization_folder_bytes(Db& db, const std::string& organization_id);

// The FolderFile of the contract.
nlohmann::json folder_file_json(const FolderFileRow& f);
// The state's words shown to a person ("À compléter" …) and a piece status's.
const char* folder_state_text(const std::string& state);
const char* piece_status_text(const std::string& status);

}  // namespace pelmar

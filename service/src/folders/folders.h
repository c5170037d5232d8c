#pragma once
// Administrative folders: piece lists the owner keeps, folders opened for a client from one or
// more lists (or by themselves when a quote holding a linked article is accepted), their pieces
// and the files deposited into them, the owner's decisions, the deposit link and its e-mails,
// the automatic opinions, the archive of a folder and the erasure of old files.
//
// Piece: A_DEPOSER --deposit--> RECUE --accept--> ACCEPTEE
//                                 |  ^                |
//                                 |  +---deposit---+  |
//                                 +--redo--> A_REFAIRE <--redo--+
//        any live status --remove--> RETIREE (files kept)
#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "common/periodic.h"
#include "folders/folder_input.h"
#include "public/link_tokens.h"
#include "quotes/quotes.h"
#include "service.h"

namespace pelmar {

class Actions;
class Documents;
class FileStore;

// The stand-in's switches for the outside systems folders rely on.
struct FolderSwitches {
  std::atomic<bool> opinions{true};  // off: every opinion ends ECHEC
  std::atomic<bool> scanner{true};   // off: deposits answer 503
};

// A kept file answered as it was stored.
struct StoredFile {
  std::string bytes;
  std::string media_type;
  std::string name;  // for the download's headers
};

class Folders {
 public:
  Folders(Services& services, std::shared_ptr<Actions> actions, std::shared_ptr<FileStore> files,
          std::shared_ptr<Documents> documents);
  ~Folders();
  Folders(const Folders&) = delete;
  Folders& operator=(const Folders&) = delete;

  // Piece lists.
  nlohmann::json piece_lists(const std::string& organization_id);
  nlohmann::json create_piece_list(const std::string& organization_id, const PieceListBody& body);
  void update_piece_list(const std::string& organization_id, const std::string& list_id, const PieceListBody& body);
  void archive_piece_list(const std::string& organization_id, const std::string& list_id);

  // Folders and their pieces.
  nlohmann::json list(const std::string& organization_id, bool archived, const std::optional<std::string>& client_id,
                      const std::optional<std::string>& mission_id);
  nlohmann::json get(const std::string& organization_id, const std::string& folder_id);
  nlohmann::json open(const std::string& organization_id, const OpenFolderBody& body);
  void add_piece(const std::string& organization_id, const std::string& folder_id, const PieceTemplate& piece);
  void remove_piece(const std::string& organization_id, const std::string& folder_id, const std::string& piece_id);
  void decide(const std::string& organization_id, const std::string& folder_id, const std::string& piece_id,
              const DecisionBody& decision);
  void archive(const std::string& organization_id, const std::string& folder_id);

  // Files.
  StoredFile file(const std::string& organization_id, const std::string& folder_id, const std::string& file_id);
  void recheck(const std::string& organization_id, const std::string& folder_id, const std::string& file_id);
  void erase(const std::string& organization_id, const std::string& folder_id, const std::string& file_id);
  // `{documentId}`: the signed-document record of a PDF of the folder, made once per file.
  nlohmann::json sign_file(const std::string& organization_id, const std::string& folder_id,
                           const std::string& file_id);
  // The outcome code of filing a signed version back into the piece of the file it was made from.
  std::string file_signed_version(const std::string& organization_id, const std::string& source_file_id,
                                  const std::string& sha256, std::int64_t byte_size);
  // The folder's archive and its download name.
  struct Archive {
    std::string bytes;
    std::string name;
  };
  Archive zip(const std::string& organization_id, const std::string& folder_id);

  // The deposit link and its e-mails.
  void new_link(const std::string& organization_id, const std::string& folder_id);
  void cut_link(const std::string& organization_id, const std::string& folder_id);
  nlohmann::json link(const std::string& organization_id, const std::string& folder_id);
  nlohmann::json email_draft(const std::string& organization_id, const std::string& folder_id);
  nlohmann::json prepare_email(const std::string& organization_id, const std::string& folder_id,
                               const DepotEmailBody& body);

  // The folder an accepted quote opens for its linked articles: opened once, when `may_open`;
  // the folder already opened for it otherwise.
  std::optional<std::string> folder_for_accepted_quote(Db& db, const QuoteRecord& quote, bool may_open, TimePoint now);
  // The folders section of a client's sheet.
  nlohmann::json client_section(Db& db, const std::string& organization_id, const std::string& client_id,
                                const std::string& time_zone, std::size_t limit);
  // Files of folders stored away long ago, to be erased between `today` and `last_day`.
  nlohmann::json due_erasures(Db& db, const std::string& organization_id, const std::string& today,
                              const std::string& last_day);

  // What runs by itself: opinions waiting, reminders due, erasures due. Also run by a test hook.
  void run_due();

  const LinkTokens& link_tokens() const { return tokens_; }
  FolderSwitches& switches() { return switches_; }
  FileStore& file_store() { return *files_; }
  Services& services() const { return s_; }

 private:
  void register_email_hooks();
  void run_opinions();
  void prepare_due_reminders();
  void erase_due();

  Services& s_;
  std::shared_ptr<Actions> actions_;
  std::shared_ptr<FileStore> files_;
  std::shared_ptr<Documents> documents_;
  LinkTokens tokens_;
  FolderSwitches switches_;
  std::mutex run_mutex_;
  Periodic worker_;
};

}  // namespace pelmar

#pragma once
// Signed documents: a PDF imported once (or made from a folder's file) is never changed; each
// signing adds a version built on the imported file or on the latest version, every version
// staying downloadable while its file is kept; a document can be sent by e-mail through an
// action to approve.
//
// IMPORTE (version 0 only) --sign--> SIGNE --e-mail sent--> ENVOYE --sign--> SIGNE …
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "common/periodic.h"
#include "documents/document_input.h"
#include "service.h"

namespace pelmar {

class Actions;
class FileStore;

namespace document_limits {
inline constexpr std::size_t kMaxBytes = 10'485'760;
inline constexpr std::size_t kStoredMaxBytes = 20'971'520;
inline constexpr int kMaxPages = 50;
inline constexpr int kMaxVersions = 20;
inline constexpr std::int64_t kOrgQuotaBytes = 524'288'000;
}  // namespace document_limits

// What becomes of a folder's piece when a document made from one of its files is signed: the
// folders area files the signed version back and says how it went (AJOUTE, PAS_DE_PLACE, …).
using FolderFiling = std::function<std::string(const std::string& organization_id, const std::string& source_file_id,
                                               const std::string& sha256, std::int64_t byte_size)>;

struct DocumentFile {
  std::string bytes;
  std::string name;  // signedFileName of the version
};

class Documents {
 public:
  Documents(Services& services, std::shared_ptr<Actions> actions, std::shared_ptr<FileStore> files);
  Documents(const Documents&) = delete;
  Documents& operator=(const Documents&) = delete;

  // Handed in where the service is built, since folders sit above documents.
  void set_folder_filing(FolderFiling filing) { filing_ = std::move(filing); }

  // `{id}` of the new document.
  nlohmann::json import(const std::string& organization_id, const ImportHeaders& headers, std::string_view pdf);
  // The document of a folder's PDF file, made the first time it is asked for.
  std::string from_folder_file(const std::string& organization_id, const std::string& folder_file_id,
                               const std::string& title, const std::optional<std::string>& client_id,
                               const std::string& sha256);

  nlohmann::json list(const std::string& organization_id, bool archived, const std::string& search);
  nlohmann::json get(const std::string& organization_id, const std::string& document_id);
  DocumentFile version_file(const std::string& organization_id, const std::string& document_id, std::int64_t seq);
  // `{folder}` with the folder outcome when the document came from a folder's file, else `{}`.
  nlohmann::json sign(const std::string& organization_id, const std::string& document_id, const SignBody& body);
  void archive(const std::string& organization_id, const std::string& document_id);
  nlohmann::json email_draft(const std::string& organization_id, const std::string& document_id);
  nlohmann::json prepare_email(const std::string& organization_id, const std::string& document_id,
                               const DocumentEmailBody& body);

  nlohmann::json client_section(Db& db, const std::string& organization_id, const std::string& client_id,
                                const std::string& time_zone, std::size_t limit);
  nlohmann::json due_erasures(Db& db, const std::string& organization_id, const std::string& today,
                              const std::string& last_day);
  // Purges the versions of documents stored away 24 months ago. Also run by a test hook.
  void erase_due();

 private:
  void register_email_hooks();

  Services& s_;
  std::shared_ptr<Actions> actions_;
  std::shared_ptr<FileStore> files_;
  FolderFiling filing_;
  std::mutex erase_mutex_;
  Periodic worker_;
};

}  // namespace pelmar

#pragma once
// Stored documents and their versions as the document modules read them, inside the caller's
// transaction.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "store/store.h"

namespace pelmar {

struct DocumentVersionRow {
  std::int64_t seq = 0;
  std::optional<std::int64_t> base_seq;
  std::string sha256;
  std::int64_t byte_size = 0;
  std::int64_t placement_count = 0;
  std::optional<TimePoint> signed_at;
  bool purged = false;
};

struct DocumentRow {
  std::string id, organization_id, title;
  std::optional<std::string> client_id, folder_file_id;
  std::string state;
  std::int64_t page_count = 0;
  bool prior_signature = false;
  TimePoint created_at, updated_at;
  std::optional<TimePoint> archived_at;
  std::vector<DocumentVersionRow> versions;  // oldest first
  const DocumentVersionRow* version(std::int64_t seq) const;
  const DocumentVersionRow& latest() const { return versions.back(); }
};

// 404 DOCUMENT_INTROUVABLE for an unknown id or one of another organisation.
DocumentRow load_document(Db& db, const std::string& organization_id, const std::string& document_id);
// The row of the list, and the single read with `hasPriorSignature` and `versions`.
nlohmann::json document_json(Db& db, const DocumentRow& d, bool whole);
// Bytes of the versions still kept, of every document of the organisation.
std::int64_t organization_document_bytes(Db& db, const std::string& organization_id);

}  // namespace pelmar

#pragma once
// What the document routes read: the import's headers, the sign body and the e-mail body, each
// against its contract (400 INVALIDE with every issue).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_signing.h"

namespace pelmar {

inline constexpr std::size_t kDocumentTitleMax = 120;
inline constexpr std::size_t kDocumentSearchMax = 100;

// `x-document-title` percent-decoded as a URL component: every `%` followed by two hexadecimal
// digits, the bytes valid UTF-8; nullopt otherwise.
std::optional<std::string> percent_decoded(std::string_view encoded);

struct ImportHeaders {
  std::string title;
  std::optional<std::string> client_id;
};
// From the raw header values (absent: nullopt).
ImportHeaders read_import_headers(const std::optional<std::string>& title, const std::optional<std::string>& client_id);

struct SignBody {
  std::string expected_sha256;
  std::int64_t base_seq = 0;
  std::int64_t expected_latest_seq = 0;
  std::vector<pdf::Placement> placements;
};
SignBody read_sign_body(const nlohmann::json& body);

struct DocumentEmailBody {
  std::int64_t seq = 0;
  std::string expected_sha256, to, subject, text;
  bool save_email_on_client = false;
};
DocumentEmailBody read_document_email_body(const nlohmann::json& body);

}  // namespace pelmar

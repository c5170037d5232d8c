#pragma once
// The PDF of a signed quote: rendered the first time it is asked for, from the
// quote, the company and the settings of that moment, then kept as it is, so
// that the file downloaded, approved by its digest and attached to the e-mail
// is always the same file.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "service.h"

namespace pelmar {

class Company;

// The company identity as the setup stored it (`legalName`, address, `siret`), or null.
nlohmann::json company_identity(Db& db, const std::string& organization_id);

struct QuotePdfFile {
  std::string bytes;
  std::string sha256;
  std::string file_name;  // the attachment's name
};

class QuotePdfs {
 public:
  QuotePdfs(Services& services, std::shared_ptr<Company> company);

  // 404 DEVIS_INTROUVABLE; 409 STATUT_INCOMPATIBLE for a draft, which has no PDF.
  QuotePdfFile get(const std::string& organization_id, const std::string& quote_id);
  // The file kept for the quote, none when it was never rendered.
  std::optional<QuotePdfFile> kept(const std::string& organization_id, const std::string& quote_id);

 private:
  Services& s_;
  std::shared_ptr<Company> company_;
};

}  // namespace pelmar

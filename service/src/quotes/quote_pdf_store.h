#pragma once
// The PDF of a signed quote: rendered inside the signing transaction from the
// quote, the client block it keeps, the company and the settings of that moment,
// then kept as it is, so that the file downloaded, approved by its digest and
// attached to the e-mail is always the same file, whatever changes later.
#include <optional>
#include <string>

#include "quotes/quotes.h"
#include "service.h"

namespace pelmar {

struct QuotePdfFile {
  std::string bytes;
  std::string sha256;
  std::string file_name;  // the attachment's name
};

// Renders the signed quote and keeps its file, inside the caller's write transaction.
void keep_quote_pdf(Db& db, const QuoteRecord& quote, TimePoint now);

class QuotePdfs {
 public:
  explicit QuotePdfs(Services& services);

  // 404 DEVIS_INTROUVABLE; 409 STATUT_INCOMPATIBLE for a draft, which has no PDF.
  QuotePdfFile get(const std::string& organization_id, const std::string& quote_id);
  // The file kept for the quote, none when it was never rendered.
  std::optional<QuotePdfFile> kept(const std::string& organization_id, const std::string& quote_id);

 private:
  Services& s_;
};

}  // namespace pelmar

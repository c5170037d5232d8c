#pragma once
// The PDF of a signed quote. The signing transaction keeps what the quote prints
// (its lines and totals, the client block, the seller's identity and mentions,
// the settings' wording, the signature, the identity the stamp is drawn from);
// the file is rendered from that kept print once, outside the write lock, and
// kept as it is, so that the file downloaded, approved by its digest and attached
// to the e-mail is always the same file, whatever changes later.
#include <optional>
#include <string>

#include "documents/kept_pdfs.h"
#include "quotes/quotes.h"
#include "service.h"

namespace pelmar {

using QuotePdfFile = KeptPdf;

// Inside the signing transaction: what the signed quote prints, from the records as they stand.
void keep_quote_print(Db& db, const QuoteRecord& quote);

class QuotePdfs {
 public:
  explicit QuotePdfs(Services& services);

  // The kept file, rendered from the kept print the first time.
  // 404 DEVIS_INTROUVABLE; 409 STATUT_INCOMPATIBLE for a draft, which has no PDF.
  QuotePdfFile get(const std::string& organization_id, const std::string& quote_id);
  // The file kept for the quote, none when it was never rendered.
  std::optional<QuotePdfFile> kept(const std::string& organization_id, const std::string& quote_id);

 private:
  Services& s_;
};

}  // namespace pelmar

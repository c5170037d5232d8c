#pragma once
// The PDF of an issued invoice or credit note. The issuing transaction keeps what the document
// prints (its lines and totals, the client block, the seller's identity, the settings' wording and
// every mention the law asks for); the file is rendered from that kept print once, outside the
// write lock, and kept as it is with its SHA-256, so that it is always the same file whatever
// changes later.
#include <optional>
#include <string>

#include "documents/kept_pdfs.h"
#include "invoices/invoice_record.h"
#include "service.h"

namespace pelmar {

using InvoicePdfFile = KeptPdf;

// Inside the issuing transaction: what the issued document prints, from the records as they stand.
void keep_invoice_print(Db& db, const InvoiceRecord& issued);

class InvoicePdfs {
 public:
  explicit InvoicePdfs(Services& services);

  // The kept file, rendered from the kept print the first time.
  // 404 FACTURE_INTROUVABLE; 409 PAS_UNE_FACTURE_EMISE for a draft, which has no PDF.
  InvoicePdfFile get(const std::string& organization_id, const std::string& invoice_id);

 private:
  Services& s_;
};

}  // namespace pelmar

#pragma once
// The PDF files of documents that left the owner's hands, rendered once and kept as they are with
// their SHA-256, so that the file downloaded, approved by its digest and attached is always the same.
#include <optional>
#include <string>

#include "common/clock.h"
#include "store/store.h"

namespace pelmar {

struct KeptPdf {
  std::string bytes;
  std::string sha256;
  std::string file_name;  // the attachment's name
};

// Where one kind of document keeps its files: a table of (document id, organisation, pdf, sha256,
// file name, time), named by constants, never by input.
struct PdfShelf {
  const char* table;
  const char* document_column;
};
inline constexpr PdfShelf kQuotePdfs{"quote_pdfs", "quote_id"};
inline constexpr PdfShelf kInvoicePdfs{"invoice_pdfs", "invoice_id"};

std::optional<KeptPdf> read_kept_pdf(Db& db, const PdfShelf& shelf, const std::string& organization_id,
                                     const std::string& document_id);
// Keeps the file unless one is kept already (two first readings at once keep the first written);
// the kept one back.
KeptPdf keep_pdf(Db& db, const PdfShelf& shelf, const std::string& organization_id, const std::string& document_id,
                 const std::string& bytes, const std::string& file_name, TimePoint now);

}  // namespace pelmar

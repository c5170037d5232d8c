/*
 * Stores one PDF per document in the table a shelf names and reads it back, the first file written
 * winning over later ones.
 */
#include "documents/kept_pdfs.h"

#include <stdexcept>

#include "common/digest.h"

namespace pelmar {

std::optional<KeptPdf> read_kept_pdf(Db& db, const PdfShelf& shelf, const std::string& organization_id,
                                     const std::string& document_id) {
  // Table and column names cannot be bound as parameters, so they are concatenated from the shelf;
  // the ids are bound. Another organization's document gives no row, hence nullopt.
  SQLite::Statement q(db, std::string("SELECT pdf, sha256, file_name FROM ") + shelf.table + " WHERE " +
                              shelf.document_column + " = ? AND organization_id = ?");
  q.bind(1, document_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) return std::nullopt;
  const auto& blob = q.getColumn(0);
  return KeptPdf{std::string(static_cast<const char*>(blob.getBlob()), size_t(blob.getBytes())),
                 q.getColumn(1).getString(), q.getColumn(2).getString()};
}

KeptPdf keep_pdf(Db& db, const PdfShelf& shelf, const std::string& organization_id, const std::string& document_id,
                 const std::string& bytes, const std::string& file_name, TimePoint now) {
  // OR IGNORE leaves an existing row untouched instead of failing on it.
  SQLite::Statement q(db, std::string("INSERT OR IGNORE INTO ") + shelf.table + " (" + shelf.document_column +
                              ", organization_id, pdf, sha256, file_name, created_at) VALUES (?, ?, ?, ?, ?, ?)");
  q.bind(1, document_id);
  q.bind(2, organization_id);
  q.bind(3, bytes.data(), int(bytes.size()));
  q.bind(4, sha256_hex(bytes));
  q.bind(5, file_name);
  q.bind(6, to_millis(now));
  q.exec();
  // Read back because the insert may have been ignored: the caller must use the stored bytes,
  // digest and name, which may differ from those it passed.
  auto kept = read_kept_pdf(db, shelf, organization_id, document_id);
  if (!kept) throw std::runtime_error("the PDF just kept is not there");
  return *kept;
}

}  // namespace pelmar

// Signing a document: checked against what the owner saw (the digest of the base version and the
// latest version when the screen loaded), the blocks drawn from the saved signature and the
// company's stamp, the signed file made by the file helper as an incremental update of the base
// version, read again, then kept as a new version.
#include <set>
#include <variant>

#include "common/failure.h"
#include "common/json_text.h"
#include "common/organization_dates.h"
#include "company/company_records.h"
#include "company/stamp.h"
#include "documents/document_rows.h"
#include "documents/documents.h"
#include "files/file_helper.h"
#include "files/file_store.h"
#include "pdf/french_format.h"
#include "pdf/signature_blocks.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace document_limits;

struct Prepared {
  DocumentRow document;
  std::string base_sha256;
  pdf::BlockContent content;
};

// What a stamp needs: the company's name and address.
bool stamp_ready(const json& identity) {
  return !text_of(identity, "legalName").empty() && !text_of(identity, "addressLine1").empty() &&
         !text_of(identity, "postalCode").empty() && !text_of(identity, "city").empty();
}
}  // namespace

json Documents::sign(const std::string& organization_id, const std::string& document_id, const SignBody& body) {
  const auto now = s_.clock.now();
  bool full = false;
  for (const auto& p : body.placements) full = full || p.kind == pdf::BlockKind::Complet;

  auto prepared = s_.store.read([&](Db& db) {
    auto d = load_document(db, organization_id, document_id);
    const auto* base = d.version(body.base_seq);
    // Signing builds only on what the owner saw.
    if (!base || base->sha256 != body.expected_sha256 || d.latest().seq != body.expected_latest_seq)
      throw conflict("DOCUMENT_CHANGE");
    if (d.versions.size() >= size_t(kMaxVersions)) throw conflict("TROP_DE_VERSIONS");
    if (base->purged) throw Failure(FailureKind::Gone, "FICHIER_PURGE");
    for (const auto& p : body.placements)
      if (p.page > d.page_count) throw conflict("PAGE_INCONNUE");
    auto signature = saved_signature_png(db, organization_id);
    if (!signature) throw conflict("SIGNATURE_MANQUANTE");
    Prepared out{d, base->sha256, {*signature, {}, {}}};
    if (full) {
      const json identity = company_identity(db, organization_id);
      if (!stamp_ready(identity)) throw conflict("IDENTITE_MANQUANTE");
      out.content.stamp = stamp_lines(identity);
      out.content.date_line = "Signé le " + format_date(organization_date(db, organization_id, now));
    }
    return out;
  });

  const auto base = files_->read(prepared.base_sha256);
  if (!base) throw Failure(FailureKind::Gone, "FICHIER_PURGE");
  pdf::BlockArt art;
  std::set<pdf::BlockKind> kinds;
  for (const auto& p : body.placements) kinds.insert(p.kind);
  if (kinds.count(pdf::BlockKind::Complet)) art.complet = pdf::draw_block(pdf::BlockKind::Complet, prepared.content);
  if (kinds.count(pdf::BlockKind::Paraphe)) art.paraphe = pdf::draw_block(pdf::BlockKind::Paraphe, prepared.content);

  const auto signed_pdf = sign_pdf_apart(*base, body.placements, art, kStoredMaxBytes);
  switch (signed_pdf.outcome) {
    case SignedPdf::Outcome::Signed: break;
    case SignedPdf::Outcome::TooLarge: throw conflict("PLACE_PLEINE");
    case SignedPdf::Outcome::PageUnknown: throw conflict("PAGE_INCONNUE");
    case SignedPdf::Outcome::Unavailable: throw Failure(FailureKind::Unavailable, "INDISPONIBLE");
    case SignedPdf::Outcome::Unreadable: throw Failure(FailureKind::Unprocessable, "PDF_ILLISIBLE");
  }
  const auto size = std::int64_t(signed_pdf.bytes.size());
  s_.store.read([&](Db& db) {
    if (organization_document_bytes(db, organization_id) + size > kOrgQuotaBytes) throw conflict("PLACE_PLEINE");
  });

  std::string sha256;
  try {
    const auto pending = files_->put(signed_pdf.bytes);
    sha256 = pending.sha256();
    s_.store.write([&](Db& db) {
      // Another signing may have landed since the checks: this one then builds on nothing the owner saw.
      const auto d = load_document(db, organization_id, document_id);
      if (d.latest().seq != body.expected_latest_seq) throw conflict("DOCUMENT_CHANGE");
      if (d.versions.size() >= size_t(kMaxVersions)) throw conflict("TROP_DE_VERSIONS");
      if (organization_document_bytes(db, organization_id) + size > kOrgQuotaBytes) throw conflict("PLACE_PLEINE");
      SQLite::Statement v(db,
                          "INSERT INTO document_versions (document_id, seq, base_seq, sha256, byte_size, "
                          "placement_count, signed_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
      SQLite::bind(v, d.id, d.latest().seq + 1, body.base_seq, sha256, size, std::int64_t(body.placements.size()),
                   to_millis(now));
      v.exec();
      FileStore::hold(db, sha256);
      SQLite::Statement q(db, "UPDATE documents SET state = 'SIGNE', updated_at = ? WHERE id = ?");
      SQLite::bind(q, std::max(to_millis(now), to_millis(d.updated_at) + 1), d.id);
      q.exec();
    });
  } catch (...) {
    if (!sha256.empty()) files_->remove_if_unheld(s_.store, sha256);
    throw;
  }
  if (prepared.document.folder_file_id && filing_)
    return {{"folder", filing_(organization_id, *prepared.document.folder_file_id, sha256, size)}};
  return json::object();
}

}  // namespace pelmar

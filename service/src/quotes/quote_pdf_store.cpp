#include "quotes/quote_pdf_store.h"

#include "common/digest.h"
#include "common/failure.h"
#include "company/company.h"
#include "quotes/quote_client.h"
#include "quotes/quote_dates.h"
#include "quotes/quote_mentions.h"
#include "quotes/quote_pdf.h"
#include "quotes/quotes.h"
#include "settings/settings.h"
#include "clients/client_record.h"

namespace pelmar {

namespace {
using nlohmann::json;

std::optional<QuotePdfFile> read_kept(Db& db, const std::string& organization_id, const std::string& quote_id) {
  SQLite::Statement q(db, "SELECT pdf, sha256, file_name FROM quote_pdfs WHERE quote_id = ? AND organization_id = ?");
  q.bind(1, quote_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) return std::nullopt;
  const auto& blob = q.getColumn(0);
  return QuotePdfFile{std::string(static_cast<const char*>(blob.getBlob()), size_t(blob.getBytes())),
                      q.getColumn(1).getString(), q.getColumn(2).getString()};
}

}  // namespace

json company_identity(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db, "SELECT identity FROM company_profiles WHERE organization_id = ?");
  q.bind(1, organization_id);
  if (!q.executeStep() || q.getColumn(0).isNull()) return nullptr;
  return json::parse(q.getColumn(0).getString(), nullptr, false);
}

namespace {

struct Gathered {
  QuotePrint print;
  std::string file_name;
};

// Everything the printed quote shows, read in one go from the quote's own records.
Gathered gather(Db& db, const QuoteRecord& quote) {
  Gathered g;
  QuotePrint& p = g.print;
  p.number = quote.number.value_or("");
  if (quote.signed_at) p.signed_on = organization_date(db, quote.organization_id, *quote.signed_at);
  p.valid_until = quote.valid_until;
  const json client = quote.client_id ? find_client(db, quote.organization_id, *quote.client_id) : json(nullptr);
  const auto buyer = client_party(client);
  p.client_name = buyer.name;
  p.client_lines = buyer.lines;
  p.site = quote.site;
  for (const auto& l : quote.lines)
    p.lines.push_back({l.label, l.unit, l.qty_milli, l.unit_price_cents, l.vat_bp.value_or(0), l.line_total_cents});
  p.charges_vat = quote.charges_vat;
  for (const auto& r : quote.totals.by_rate) p.by_rate.push_back({r.vat_bp, r.base_cents, r.vat_cents});
  p.total_ht_cents = quote.totals.total_ht_cents;
  p.total_vat_cents = quote.totals.total_vat_cents;
  p.total_ttc_cents = quote.totals.total_ttc_cents;
  p.deposit_bp = quote.deposit_bp;
  p.deposit_cents = quote.deposit_cents;
  p.note = quote.note;

  const auto settings = load_quote_settings(db, quote.organization_id);
  if (!settings.payment_terms.empty()) p.payment_terms = settings.payment_terms;
  p.free_quote = settings.free_quote;
  p.legal_mentions = legal_mentions(settings, quote.charges_vat);
  const auto seller = seller_party(company_identity(db, quote.organization_id),
                                   load_invoice_settings(db, quote.organization_id));
  p.seller_name = seller.name;
  p.seller_lines = seller.lines;
  g.file_name = quote_attachment_name(quote.number);
  return g;
}
}  // namespace

QuotePdfs::QuotePdfs(Services& services, std::shared_ptr<Company> company)
    : s_(services), company_(std::move(company)) {}

QuotePdfFile QuotePdfs::get(const std::string& organization_id, const std::string& quote_id) {
  auto gathered = s_.store.read([&](Db& db) -> std::optional<Gathered> {
    const auto quote = load_quote(db, organization_id, quote_id);
    if (quote.status == "BROUILLON") throw conflict("STATUT_INCOMPATIBLE");
    if (read_kept(db, organization_id, quote_id)) return std::nullopt;
    return gather(db, quote);
  });
  if (gathered) {
    QuotePrint& p = gathered->print;
    p.signature_png = company_->signature_png(organization_id).value_or("");
    p.stamp_png = company_->stamp_png(organization_id).value_or("");
    const std::string bytes = render_quote_pdf(p);
    const auto now = s_.clock.now();
    s_.store.write([&](Db& db) {
      // Two first readings at once keep the first file written.
      SQLite::Statement q(db,
                          "INSERT OR IGNORE INTO quote_pdfs (quote_id, organization_id, pdf, sha256, file_name, "
                          "created_at) VALUES (?, ?, ?, ?, ?, ?)");
      q.bind(1, quote_id);
      q.bind(2, organization_id);
      q.bind(3, bytes.data(), int(bytes.size()));
      q.bind(4, sha256_hex(bytes));
      q.bind(5, gathered->file_name);
      q.bind(6, to_millis(now));
      q.exec();
      SQLite::Statement flag(db, "UPDATE quotes SET has_pdf = 1 WHERE id = ? AND organization_id = ?");
      flag.bind(1, quote_id);
      flag.bind(2, organization_id);
      flag.exec();
    });
  }
  auto kept_file = kept(organization_id, quote_id);
  if (!kept_file) throw not_found("DEVIS_INTROUVABLE");
  return *kept_file;
}

std::optional<QuotePdfFile> QuotePdfs::kept(const std::string& organization_id, const std::string& quote_id) {
  return s_.store.read([&](Db& db) { return read_kept(db, organization_id, quote_id); });
}

}  // namespace pelmar

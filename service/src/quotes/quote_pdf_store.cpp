/*
 * Freezes what a quote prints into a quote_prints row, then makes the PDF from that row on demand.
 * keep_quote_print runs in its caller's transaction, while QuotePdfs::get opens its own: one to
 * look for a file or a print, possibly one to write a missing print, and a last one to store the
 * rendered bytes. Calling get from inside a store transaction would therefore nest them.
 */
#include "quotes/quote_pdf_store.h"

#include "common/failure.h"
#include "common/organization_dates.h"
#include "company/company_records.h"
#include "company/stamp.h"
#include "documents/document_mentions.h"
#include "quotes/quote_pdf.h"
#include "quotes/quotes.h"
#include "settings/settings.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Everything the printed quote shows but its stamp, read in one go from the quote's own records.
QuotePrint gather(Db& db, const QuoteRecord& quote) {
  QuotePrint p;
  p.number = quote.number.value_or("");
  if (quote.signed_at) p.signed_on = organization_date(db, quote.organization_id, *quote.signed_at);
  p.valid_until = quote.valid_until;
  const auto buyer = client_party(quote_client_json(db, quote));
  p.client_name = buyer.name;
  p.client_lines = buyer.lines;
  p.site = quote.site;
  // The values are given by position, so their order has to follow the fields of PrintedLine.
  for (const auto& l : quote.lines)
    p.lines.push_back({l.label, l.unit, l.qty_milli, l.unit_price_cents, l.vat_bp, l.line_total_cents});
  p.charges_vat = quote.charges_vat;
  p.by_rate = quote.totals.by_rate;
  p.total_ht_cents = quote.totals.total_ht_cents;
  p.total_vat_cents = quote.totals.total_vat_cents;
  p.total_ttc_cents = quote.totals.total_ttc_cents;
  p.deposit_bp = quote.deposit_bp;
  p.deposit_cents = quote.deposit_cents;
  p.note = quote.note;

  const auto settings = load_quote_settings(db, quote.organization_id);
  // Empty terms stay unset, which makes the document skip the paragraph instead of printing a
  // blank one.
  if (!settings.payment_terms.empty()) p.payment_terms = settings.payment_terms;
  p.free_quote = settings.free_quote;
  p.legal_mentions = legal_mentions(settings, quote.charges_vat);
  const auto seller =
      seller_party(company_identity(db, quote.organization_id), load_invoice_settings(db, quote.organization_id));
  p.seller_name = seller.name;
  p.seller_lines = seller.lines;
  p.signature_png = saved_signature_png(db, quote.organization_id).value_or("");
  return p;
}

// The stamp is kept as the identity it is drawn from, not as an image; get draws it again before
// rendering.
struct KeptPrint {
  QuotePrint print;
  json stamp_identity;
};

// Both ids must match, so a quote id paired with another organisation finds no row.
std::optional<KeptPrint> read_print(Db& db, const std::string& organization_id, const std::string& quote_id) {
  SQLite::Statement q(db,
                      "SELECT print, signature_png, stamp_identity FROM quote_prints "
                      "WHERE quote_id = ? AND organization_id = ?");
  q.bind(1, quote_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) return std::nullopt;
  KeptPrint kept{quote_print_of(json::parse(q.getColumn(0).getString())), nullptr};
  if (!q.getColumn(1).isNull()) {
    const auto& blob = q.getColumn(1);
    // The length is passed explicitly because PNG data contains zero bytes, at which a plain C
    // string would stop.
    kept.print.signature_png.assign(static_cast<const char*>(blob.getBlob()), size_t(blob.getBytes()));
  }
  // Unlike the print above, whose parsing throws, an unreadable identity gives a discarded value.
  // That is not an object, so get renders the file without a stamp.
  if (!q.getColumn(2).isNull()) kept.stamp_identity = json::parse(q.getColumn(2).getString(), nullptr, false);
  return kept;
}
}  // namespace

void keep_quote_print(Db& db, const QuoteRecord& quote) {
  const auto print = gather(db, quote);
  const auto identity = company_identity(db, quote.organization_id);
  // With OR IGNORE, a row that conflicts with one already kept is skipped, and the earlier print
  // stays.
  SQLite::Statement q(db,
                      "INSERT OR IGNORE INTO quote_prints (quote_id, organization_id, print, signature_png, "
                      "stamp_identity) VALUES (?, ?, ?, ?, ?)");
  q.bind(1, quote.id);
  q.bind(2, quote.organization_id);
  q.bind(3, quote_print_json(print).dump());
  // bind with an index alone stores NULL, which read_print turns back into an empty signature.
  if (print.signature_png.empty()) q.bind(4);
  else q.bind(4, print.signature_png.data(), int(print.signature_png.size()));
  if (identity.is_object()) q.bind(5, identity.dump());
  else q.bind(5);
  q.exec();
}

QuotePdfs::QuotePdfs(Services& services) : s_(services) {}

QuotePdfFile QuotePdfs::get(const std::string& organization_id, const std::string& quote_id) {
  // An empty result has two meanings here: the file already exists, or no print was ever kept. The
  // code below tells them apart by asking for the file first.
  auto kept_print = s_.store.read([&](Db& db) -> std::optional<KeptPrint> {
    const auto quote = load_quote(db, organization_id, quote_id);
    if (quote.status == "BROUILLON") throw conflict("STATUT_INCOMPATIBLE");
    if (read_kept_pdf(db, kQuotePdfs, organization_id, quote_id)) return std::nullopt;
    return read_print(db, organization_id, quote_id);
  });
  if (!kept_print) {
    if (auto file = kept(organization_id, quote_id)) return *file;
    // A quote signed before prints were kept at signing: its print is what its records hold now.
    kept_print = s_.store.write([&](Db& db) {
      // The print is read back from its row, so the rendering starts from what is stored.
      keep_quote_print(db, load_quote(db, organization_id, quote_id));
      return read_print(db, organization_id, quote_id);
    });
  }
  // Rendered outside the write lock; the same print always gives the same bytes.
  QuotePrint& p = kept_print->print;
  if (kept_print->stamp_identity.is_object()) p.stamp_png = render_stamp(kept_print->stamp_identity);
  const std::string bytes = render_quote_pdf(p);
  const auto now = s_.clock.now();
  // The file and has_pdf commit together, so the flag cannot be set without its file. updated_at
  // is left alone: making the PDF does not count as a change to the quote.
  return s_.store.write([&](Db& db) {
    auto file = keep_pdf(db, kQuotePdfs, organization_id, quote_id, bytes, quote_attachment_name(p.number), now);
    SQLite::Statement flag(db, "UPDATE quotes SET has_pdf = 1 WHERE id = ? AND organization_id = ?");
    flag.bind(1, quote_id);
    flag.bind(2, organization_id);
    flag.exec();
    return file;
  });
}

std::optional<QuotePdfFile> QuotePdfs::kept(const std::string& organization_id, const std::string& quote_id) {
  return s_.store.read([&](Db& db) { return read_kept_pdf(db, kQuotePdfs, organization_id, quote_id); });
}

}  // namespace pelmar

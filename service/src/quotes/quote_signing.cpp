// Signing a quote: the owner signs what was shown (version and total), the
// quote takes its yearly number, its time, its validity end, its rates and
// its client block, and what it prints is kept: all of it for good. Its PDF
// is then rendered from that print.
#include "clients/client_record.h"
#include "common/failure.h"
#include "common/log.h"
#include "common/organization_dates.h"
#include "numbering/document_numbers.h"
#include "quotes/quote_pdf_store.h"
#include "quotes/quotes.h"

namespace pelmar {

nlohmann::json Quotes::sign(const std::string& organization_id, const std::string& quote_id,
                            const std::string& seen_updated_at, std::int64_t seen_total_ttc_cents) {
  const auto signed_at = s_.store.write([&](Db& db) {
    const auto quote = load_quote(db, organization_id, quote_id);
    if (quote.status != "BROUILLON") throw conflict("PAS_UN_BROUILLON");
    // Saved under the cap, a draft may pass it later at new rates: it is then not signed at all.
    if (quote.total_too_large) throw conflict("TOTAL_TROP_GRAND");
    // The total is compared too: new rates change it without a new version of the quote.
    const auto seen = parse_instant(seen_updated_at);
    if (!seen || to_millis(*seen) != to_millis(quote.updated_at) ||
        seen_total_ttc_cents != quote.totals.total_ttc_cents)
      throw conflict("DEVIS_CHANGE");
    const auto blockers = sign_blockers(db, quote);
    if (!blockers.empty()) throw conflict(blockers.front());

    const auto numbered = take_number(db, s_.clock, organization_id, kQuoteSeries);
    SQLite::Statement freeze(db, "UPDATE quote_lines SET vat_bp = ? WHERE quote_id = ? AND position = ?");
    for (size_t i = 0; i < quote.lines.size(); ++i) {
      // Without VAT a line keeps no rate: none is printed next to the VAT exemption.
      bind_optional(freeze, 1, quote.lines[i].vat_bp);
      freeze.bind(2, quote_id);
      freeze.bind(3, std::int64_t(i));
      freeze.exec();
      freeze.reset();
    }
    SQLite::Statement q(db,
                        "UPDATE quotes SET status = 'SIGNE', number = ?, signed_at = ?, valid_until = ?, "
                        "charges_vat = ?, signed_client = ?, updated_at = ? WHERE id = ?");
    SQLite::bind(q, numbered.number, to_millis(numbered.at), add_days(numbered.date, quote.validity_days),
                 quote.charges_vat ? 1 : 0, printed_client_block(quote_client_json(db, quote)).dump(),
                 std::max(to_millis(numbered.at), to_millis(quote.updated_at) + 1), quote_id);
    q.exec();
    // What the document prints is kept now, from the records as they stand at signing.
    keep_quote_print(db, load_quote(db, organization_id, quote_id));
    return numbered.at;
  });
  // The file is rendered from the kept print outside the write lock. The quote is signed
  // whatever happens here: a file that could not be made now is made at its first reading.
  try {
    QuotePdfs(s_).get(organization_id, quote_id);
  } catch (const std::exception& e) {
    log_line(std::string("signed quote: its PDF is left for its first reading: ") + e.what());
  }
  return s_.store.read([&](Db& db) { return quote_json(db, load_quote(db, organization_id, quote_id), signed_at); });
}

}  // namespace pelmar

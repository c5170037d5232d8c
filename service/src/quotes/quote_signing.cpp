// Signing a quote: the owner signs what was shown (version and total), the
// quote takes its yearly number, its time, its validity end, its rates and
// its client block, and its PDF is made: all of it kept from then on.
#include "common/failure.h"
#include "numbering/document_numbers.h"
#include "quotes/quote_dates.h"
#include "quotes/quote_pdf_store.h"
#include "quotes/quotes.h"

namespace pelmar {

nlohmann::json Quotes::sign(const std::string& organization_id, const std::string& quote_id,
                            const std::string& seen_updated_at, std::int64_t seen_total_ttc_cents) {
  return s_.store.write([&](Db& db) {
    const auto quote = load_quote(db, organization_id, quote_id);
    if (quote.status != "BROUILLON") throw conflict("PAS_UN_BROUILLON");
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
    q.bind(1, numbered.number);
    q.bind(2, to_millis(numbered.at));
    q.bind(3, add_days(numbered.date, quote.validity_days));
    q.bind(4, quote.charges_vat ? 1 : 0);
    q.bind(5, signed_client_block(quote_client_json(db, quote)).dump());
    q.bind(6, std::max(to_millis(numbered.at), to_millis(quote.updated_at) + 1));
    q.bind(7, quote_id);
    q.exec();
    // The document is made now, from what the records hold at signing, and never again.
    auto signed_quote = load_quote(db, organization_id, quote_id);
    keep_quote_pdf(db, signed_quote, numbered.at);
    signed_quote.has_pdf = true;
    return quote_json(db, signed_quote, numbered.at);
  });
}

}  // namespace pelmar

#pragma once
// Quotes: drafts saved from the devices (created once per device draft,
// updated against the stamp they started from, discarded as tombstones),
// then signed with their yearly number. Lifecycle moves after signing build
// on `load_quote` and `quote_json`.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/totals.h"
#include "quotes/quote_input.h"
#include "service.h"
#include "store/store.h"

namespace pelmar {

struct QuoteLine {
  std::optional<std::string> catalog_item_id;
  std::string label;
  std::string unit;
  std::int64_t qty_milli = 0;
  std::int64_t unit_price_cents = 0;
  std::string vat_category;
  std::optional<std::int64_t> vat_bp;  // frozen at signing; live from the territory before
  std::int64_t line_total_cents = 0;
};

struct QuoteRecord {
  std::string id;
  std::string organization_id;
  std::optional<std::string> number;
  std::string status;  // BROUILLON, SIGNE, ACCEPTE, REFUSE, REMPLACE, ANNULE
  std::optional<std::string> client_id;
  nlohmann::json signed_client;  // the client block as printed at signing; null on drafts
  std::optional<std::string> site, note;
  std::int64_t validity_days = 30;
  std::optional<std::int64_t> deposit_bp;
  std::vector<QuoteLine> lines;
  bool charges_vat = true;
  bool vat_known = true;
  DocumentTotals totals;
  bool total_too_large = false;  // over the cap at the rates the lines carry: the totals above are then empty
  std::optional<std::int64_t> deposit_cents;
  std::optional<TimePoint> signed_at;
  std::optional<std::string> valid_until;  // YYYY-MM-DD in the organisation's time zone
  std::optional<std::string> local_draft_id;
  std::optional<std::string> correction_of;  // the signed quote this draft corrects
  std::optional<std::string> replaced_by_quote_id;
  bool has_pdf = false;
  std::optional<std::string> last_email_to;
  std::optional<TimePoint> last_email_at;
  TimePoint edited_at;
  TimePoint updated_at;
};

// A quote of the organisation with its lines and totals (404 DEVIS_INTROUVABLE when
// unknown, of another organisation, or discarded).
QuoteRecord load_quote(Db& db, const std::string& organization_id, const std::string& quote_id);
// `BROUILLON`, `EN_ATTENTE`, `EXPIRE` (signed, past `validUntil`), or the status itself.
std::string display_state(const std::string& status, const std::optional<std::string>& valid_until,
                          const std::string& today);
// The quote record answer, with the client record (for a signed quote, the block it printed,
// with today's contact and state), the sign blockers and the service time.
nlohmann::json quote_json(Db& db, const QuoteRecord& quote, TimePoint now);
// The client record a quote answers: for a signed quote, the fields it printed come from the
// block kept at signing (`printed_client_block`), the contact details and the state from today's record.
nlohmann::json quote_client_json(Db& db, const QuoteRecord& quote);
// What prevents signing now, in the order the program lists them.
std::vector<std::string> sign_blockers(Db& db, const QuoteRecord& quote);
// Prices again, and keeps, every quote total the store marked as to price again (NULL) because
// what prices it changed: the lists read the kept totals. Runs before each write commits.
void keep_quote_totals(Db& db);

class Quotes {
 public:
  explicit Quotes(Services& services);

  // `{quotes}` as JSON text: the list is long, its entries small (JsonWriter).
  std::string list(const std::string& organization_id);
  nlohmann::json get(const std::string& organization_id, const std::string& quote_id);
  // Idempotent on the device draft: a second creation from the same draft lands on the same quote,
  // as long as no save from a version of it (an update) came in between (VERSION_PLUS_RECENTE).
  nlohmann::json create(const std::string& organization_id, const QuoteSyncBody& body);
  nlohmann::json update(const std::string& organization_id, const std::string& quote_id, const QuoteSyncBody& body);
  void discard(const std::string& organization_id, const std::string& quote_id);
  nlohmann::json sign(const std::string& organization_id, const std::string& quote_id,
                      const std::string& seen_updated_at, std::int64_t seen_total_ttc_cents);

 private:
  Services& s_;
};

}  // namespace pelmar

/*
 * Builds the quotes section of a client's sheet from the quotes that are not discarded: it lists
 * their ids first, then loads in full only those that will be shown.
 */
#include "quotes/client_quotes.h"

#include <vector>

#include "common/time_zones.h"
#include "quotes/quotes.h"

namespace pelmar {

using nlohmann::json;

json client_quotes_section(Db& db, const std::string& organization_id, const std::string& client_id,
                           const std::string& time_zone, TimePoint now, std::size_t limit) {
  SQLite::Statement q(db,
                      "SELECT id FROM quotes WHERE organization_id = ? AND client_id = ? AND discarded_at IS NULL "
                      "ORDER BY updated_at DESC, rowid DESC");
  q.bind(1, organization_id);
  q.bind(2, client_id);
  // All ids are collected because `count` covers them all: with five quotes and a limit of three,
  // the section has three lines and a count of 5.
  std::vector<std::string> ids;
  while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
  // Today's date is taken in the given time zone, so a quote's validity is judged by the local
  // day, not the UTC one.
  const auto today = calendar_date_in(now, time_zone);
  json lines = json::array();
  for (const auto& id : ids) {
    if (lines.size() == limit) break;
    const auto quote = load_quote(db, organization_id, id);
    lines.push_back({{"id", id},
                     {"label", quote.number ? json(*quote.number) : json(nullptr)},
                     {"state", display_state(quote.status, quote.valid_until, today)},
                     {"kind", nullptr},
                     {"amountCents", quote.totals.total_ttc_cents},
                     {"date", quote.signed_at ? json(calendar_date_in(*quote.signed_at, time_zone)) : json(nullptr)},
                     {"archived", false}});
  }
  return {{"key", "QUOTES"}, {"count", ids.size()}, {"lines", lines}};
}

}  // namespace pelmar

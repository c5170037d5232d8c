/*
 * Reserves the articles of an accepted quote, gives them back when it is cancelled, hands out part
 * of them on request, and builds the acceptance answer. Two records must agree: the article's own
 * reserved count, changed through record_stock_move, and one quote_reservations row per quote and
 * article. Reserving and releasing update both, whereas take_reserved touches only the row.
 * Callers run the changing functions inside their own transaction, or a failure halfway would
 * leave the two apart.
 */
#include "quotes/quote_lifecycle_stock.h"

#include <algorithm>
#include <map>

#include "catalog/stock.h"
#include "common/failure.h"
#include "common/ids.h"

namespace pelmar {

namespace {
using nlohmann::json;

std::string quote_note(const QuoteRecord& quote) { return "Devis " + quote.number.value_or(""); }

}  // namespace

std::vector<Reservation> reserve_quote_stock(Db& db, const QuoteRecord& quote, const std::string& user_id,
                                             TimePoint now) {
  // One reservation per article, in the order of its first line.
  std::vector<std::string> order;
  // Lines of 2000 A, 1000 B and 500 A give the order A, B with 2500 wanted of A. Free lines
  // without a catalog item are skipped.
  std::map<std::string, std::int64_t> wanted;
  for (const auto& l : quote.lines) {
    if (!l.catalog_item_id) continue;
    // Must come before the addition below, since operator[] creates the entry.
    if (!wanted.count(*l.catalog_item_id)) order.push_back(*l.catalog_item_id);
    wanted[*l.catalog_item_id] += l.qty_milli;
  }
  std::vector<Reservation> out;
  for (const auto& item_id : order) {
    SQLite::Statement q(db,
                        "SELECT kind, label, unit, physical_milli, reserved_milli FROM catalog_items "
                        "WHERE id = ? AND organization_id = ?");
    q.bind(1, item_id);
    q.bind(2, quote.organization_id);
    if (!q.executeStep() || q.getColumn(0).getString() != "ARTICLE") continue;  // services hold no stock
    const std::string label = q.getColumn(1).getString();
    const std::string unit = q.getColumn(2).getString();
    const std::int64_t physical = q.getColumn(3).getInt64();
    const std::int64_t reserved = q.getColumn(4).getInt64();
    const std::int64_t qty = wanted[item_id];
    // Compares by subtraction so that reserved + qty is never computed; the first test keeps the
    // right-hand side from going negative.
    if (qty > kMaxStockMilli || reserved > kMaxStockMilli - qty) throw conflict("STOCK_HORS_BORNES");
    // With 5000 in stock, 3000 reserved and 4000 wanted, 2000 are free, so 2000 are covered and
    // 2000 missing. An article already reserved beyond its stock counts as 0 free.
    const std::int64_t free_before = std::max<std::int64_t>(0, physical - reserved);
    const std::int64_t covered = std::min(qty, free_before);
    // The whole quantity is reserved, including the part not covered, so an article's reserved
    // count may exceed its physical stock.
    record_stock_move(db, {quote.organization_id, item_id, "RESERVATION", 0, qty, quote_note(quote), user_id}, now);
    SQLite::Statement r(db,
                        "INSERT INTO quote_reservations (quote_id, item_id, organization_id, label, unit, qty_milli, "
                        "covered_milli) VALUES (?, ?, ?, ?, ?, ?, ?)");
    SQLite::bind(r, quote.id, item_id, quote.organization_id, label, unit, qty, covered);
    r.exec();
    // In a Reservation, qty_milli is the covered part only, not the quantity of the quote.
    out.push_back({label, unit, covered, qty - covered});
  }
  return out;
}

void release_quote_stock(Db& db, const QuoteRecord& quote, const std::string& user_id, TimePoint now) {
  SQLite::Statement q(db,
                      "SELECT r.item_id, r.qty_milli, i.reserved_milli FROM quote_reservations r "
                      "JOIN catalog_items i ON i.id = r.item_id WHERE r.quote_id = ? AND r.organization_id = ?");
  q.bind(1, quote.id);
  q.bind(2, quote.organization_id);
  struct Held {
    std::string item_id;
    std::int64_t qty, reserved;
  };
  // All rows are read before the first move, so the query is not still running while the tables it
  // reads are changed.
  std::vector<Held> held;
  while (q.executeStep())
    held.push_back({q.getColumn(0).getString(), q.getColumn(1).getInt64(), q.getColumn(2).getInt64()});
  for (const auto& h : held) {
    // Never below zero, whatever happened to the article since.
    const std::int64_t given_back = std::min(h.qty, h.reserved);
    // A reservation of 4000 on an article that shows only 3000 reserved gives back 3000, passed as
    // -3000.
    record_stock_move(db, {quote.organization_id, h.item_id, "LIBERATION", 0, -given_back, quote_note(quote), user_id},
                      now);
  }
  SQLite::Statement d(db, "DELETE FROM quote_reservations WHERE quote_id = ? AND organization_id = ?");
  d.bind(1, quote.id);
  d.bind(2, quote.organization_id);
  d.exec();
}

// Returns what was really taken, possibly less than asked, and 0 when the quote holds nothing of
// this article. The article's reserved count is left as it is, so the caller has to lower it by
// the returned amount.
std::int64_t take_reserved(Db& db, const std::string& organization_id, const std::string& quote_id,
                           const std::string& item_id, std::int64_t qty_milli) {
  SQLite::Statement q(db,
                      "SELECT r.qty_milli, i.reserved_milli FROM quote_reservations r JOIN catalog_items i ON i.id = "
                      "r.item_id WHERE r.quote_id = ? AND r.item_id = ? AND r.organization_id = ?");
  q.bind(1, quote_id);
  q.bind(2, item_id);
  q.bind(3, organization_id);
  if (!q.executeStep()) return 0;
  const std::int64_t held = q.getColumn(0).getInt64();
  // Never more than the article still shows reserved, whatever happened to it since.
  const std::int64_t taken = std::min({qty_milli, held, q.getColumn(1).getInt64()});
  // Also stops a zero or negative request before it could enlarge the row.
  if (taken <= 0) return 0;
  if (taken == held) {
    SQLite::Statement d(db, "DELETE FROM quote_reservations WHERE quote_id = ? AND item_id = ?");
    d.bind(1, quote_id);
    d.bind(2, item_id);
    d.exec();
  } else {
    // Both right-hand sides see the old quantity. From 5000 held with 3000 covered, taking 1000
    // leaves 4000 and 3000, while taking 4000 leaves 1000 and 1000: covered never exceeds what is
    // held.
    SQLite::Statement u(db,
                        "UPDATE quote_reservations SET qty_milli = qty_milli - ?1, covered_milli = "
                        "min(covered_milli, qty_milli - ?1) WHERE quote_id = ?2 AND item_id = ?3");
    u.bind(1, taken);
    u.bind(2, quote_id);
    u.bind(3, item_id);
    u.exec();
  }
  return taken;
}

// The rowid order repeats the order in which reserve_quote_stock inserted the rows. Quantities
// taken since the acceptance no longer appear.
std::vector<Reservation> recorded_reservations(Db& db, const std::string& quote_id) {
  SQLite::Statement q(db,
                      "SELECT label, unit, covered_milli, qty_milli - covered_milli FROM quote_reservations "
                      "WHERE quote_id = ? ORDER BY rowid");
  q.bind(1, quote_id);
  std::vector<Reservation> out;
  while (q.executeStep())
    out.push_back(
        {q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getInt64(), q.getColumn(3).getInt64()});
  return out;
}

json acceptance_json(bool already_accepted, const std::vector<Reservation>& reservations,
                     const std::optional<std::string>& folder_id) {
  json reserved = json::array(), to_order = json::array();
  // An article covered in part appears in both lists; a zero part is left out.
  for (const auto& r : reservations) {
    if (r.qty_milli > 0) reserved.push_back({{"label", r.label}, {"unit", r.unit}, {"qtyMilli", r.qty_milli}});
    if (r.missing_milli > 0)
      to_order.push_back({{"label", r.label}, {"unit", r.unit}, {"missingMilli", r.missing_milli}});
  }
  return {{"alreadyAccepted", already_accepted},
          {"reserved", reserved},
          {"toOrder", to_order},
          {"folderId", folder_id ? json(*folder_id) : json(nullptr)}};
}

}  // namespace pelmar

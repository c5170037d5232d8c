/*
 * Derives an article's stock state from its two totals, and applies movements to those totals. The
 * bounds check is separate from the recording, so it has to be called first.
 */
#include "catalog/stock.h"

#include "common/ids.h"

namespace pelmar {

nlohmann::json stock_json(std::int64_t physical_milli, std::int64_t reserved_milli) {
  const std::int64_t sellable = physical_milli - reserved_milli;
  nlohmann::json stock = {{"physicalMilli", physical_milli},
                          {"reservedMilli", reserved_milli},
                          {"sellableMilli", sellable}};
  // A negative physical stock wins over the other states, whatever is reserved. With 5000 physical
  // and 7000 reserved, sellable is -2000, so the state is A_COMMANDER and missingMilli is 2000.
  if (physical_milli < 0) {
    stock["state"] = "A_VERIFIER";
  } else if (sellable < 0) {
    stock["state"] = "A_COMMANDER";
    stock["missingMilli"] = -sellable;
  } else if (sellable == 0) {
    stock["state"] = "EPUISE";
  } else {
    stock["state"] = "DISPONIBLE";
  }
  return stock;
}

void record_stock_move(Db& db, const StockMove& move, TimePoint now) {
  SQLite::Statement m(db,
                      "INSERT INTO stock_movements (id, organization_id, item_id, kind, physical_delta_milli, "
                      "reserved_delta_milli, note, user_id, user_name, at) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, (SELECT display_name FROM users WHERE id = ?), ?)");
  // The user's display name is copied into the row, so a later renaming leaves the history as it
  // was.
  m.bind(1, new_id());
  m.bind(2, move.organization_id);
  m.bind(3, move.item_id);
  m.bind(4, move.kind);
  m.bind(5, move.physical_delta_milli);
  m.bind(6, move.reserved_delta_milli);
  if (move.note.empty()) m.bind(7);
  else m.bind(7, move.note);
  m.bind(8, move.user_id);
  m.bind(9, move.user_id);
  m.bind(10, to_millis(now));
  m.exec();
  SQLite::Statement u(
      db,
      "UPDATE catalog_items SET physical_milli = physical_milli + ?, reserved_milli = reserved_milli + ?, "
      "has_movements = 1 WHERE id = ? AND organization_id = ?");
  u.bind(1, move.physical_delta_milli);
  u.bind(2, move.reserved_delta_milli);
  u.bind(3, move.item_id);
  u.bind(4, move.organization_id);
  u.exec();
}

bool physical_move_allowed(std::int64_t physical_milli, std::int64_t delta_milli) {
  // Testing the delta first keeps the sum far from overflow when the stock is itself in range.
  // From 900000000, a delta of 200000000 passes this test but would leave 1100000000 and is
  // refused below.
  if (delta_milli > kMaxStockMilli || delta_milli < -kMaxStockMilli) return false;
  const std::int64_t after = physical_milli + delta_milli;
  return after <= kMaxStockMilli && after >= -kMaxStockMilli;
}

}  // namespace pelmar

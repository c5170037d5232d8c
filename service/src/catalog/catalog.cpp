/*
 * Keeps an organization's catalogue in SQLite: listing, creating, editing and archiving items, and
 * receiving or recounting stock for those of kind ARTICLE. Each public method does its database
 * work in one store.read or store.write callback and answers with JSON. The writing methods check
 * first and throw before their own write, then read the item back so that the answer shows what is
 * stored. Stock figures are left to record_stock_move: no INSERT or UPDATE here names them. The
 * queries on items and movements all filter on the organization, so an identifier belonging to
 * another one finds nothing.
 */
#include "catalog/catalog.h"

#include "catalog/stock.h"
#include "catalog/vat_rates.h"
#include "common/failure.h"
#include "common/ids.h"
#include "common/numbers.h"
#include "common/value_rules.h"

namespace pelmar {

namespace {
using nlohmann::json;

// item_json reads these columns by position, 0 to 14, so a change of order here must be made there
// too; a new column goes last.
constexpr const char* kItemColumns =
    "id, kind, label, reference, unit, unit_price_cents, vat_category, purchase_price_cents, archived, "
    "has_movements, on_request_link, restock_days, duration_minutes, physical_milli, reserved_milli";

json nullable_int(const SQLite::Column& c) { return c.isNull() ? json(nullptr) : json(c.getInt64()); }
json nullable_text(const SQLite::Column& c) { return c.isNull() ? json(nullptr) : json(c.getString()); }

// `q` must stand on a row selected with kItemColumns. The keys written here are also read back by
// update, set_archived and stocked_item, so renaming one breaks those checks as well as the
// answer.
json item_json(SQLite::Statement& q, bool for_field_worker) {
  const std::string kind = q.getColumn(1).getString();
  json item = {{"id", q.getColumn(0).getString()},
               {"kind", kind},
               {"label", q.getColumn(2).getString()},
               {"reference", nullable_text(q.getColumn(3))},
               {"unit", q.getColumn(4).getString()},
               {"unitPriceCents", q.getColumn(5).getInt64()},
               {"vatCategory", q.getColumn(6).getString()},
               {"purchasePriceCents", nullable_int(q.getColumn(7))},
               {"archived", q.getColumn(8).getInt() != 0},
               {"hasMovements", q.getColumn(9).getInt() != 0},
               {"onRequestLink", q.getColumn(10).getInt() != 0},
               {"restockDays", nullable_int(q.getColumn(11))},
               {"durationMinutes", nullable_int(q.getColumn(12))},
               {"stock", nullptr}};
  // Other kinds keep `stock` at null, which is why stocked_item tests the kind before it reads a
  // quantity.
  if (kind == "ARTICLE") item["stock"] = stock_json(q.getColumn(13).getInt64(), q.getColumn(14).getInt64());
  // The key is removed, not set to null, so a field worker's answer does not show that a purchase
  // price exists.
  if (for_field_worker) item.erase("purchasePriceCents");
  return item;
}

// A malformed identifier, an unknown one and one from another organization all give the same
// refusal, so the caller cannot tell them apart. The answer includes the purchase price, as the
// last argument of item_json is false.
json read_item(Db& db, const std::string& organization_id, const std::string& item_id) {
  if (!is_uuid(item_id)) throw not_found("ARTICLE_INTROUVABLE");
  SQLite::Statement q(db, std::string("SELECT ") + kItemColumns +
                              " FROM catalog_items WHERE id = ? AND organization_id = ?");
  q.bind(1, item_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found("ARTICLE_INTROUVABLE");
  return item_json(q, false);
}

void check_rate_offered(Db& db, const std::string& organization_id, const std::string& category, TimePoint now) {
  if (!vat_options(db, organization_id, now).find(category)) throw conflict("TVA_INDISPONIBLE");
}

// Archived items count too, as the query does not filter on `archived`: a retired item keeps its
// label reserved, and restoring it needs no new label check. `except_id` is the item being edited,
// or empty for a new one.
void check_unique_label(Db& db, const std::string& organization_id, const std::string& label,
                        const std::string& except_id) {
  SQLite::Statement q(db,
                      "SELECT 1 FROM catalog_items WHERE organization_id = ? AND lower(label) = lower(?) AND id <> ?");
  q.bind(1, organization_id);
  q.bind(2, label);
  q.bind(3, except_id);
  if (q.executeStep()) throw conflict("NOM_EN_DOUBLE");
}

// Call this before adding an active item: it refuses once the count has reached kMaxActiveItems,
// so the item about to be added is the last that fits at kMaxActiveItems - 1. Archived items take
// no room.
void check_room(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db, "SELECT count(*) FROM catalog_items WHERE organization_id = ? AND archived = 0");
  q.bind(1, organization_id);
  // count(*) without GROUP BY gives exactly one row, even for an empty catalogue, so the result of
  // the step needs no test.
  q.executeStep();
  if (q.getColumn(0).getInt() >= kMaxActiveItems) throw conflict("CATALOGUE_PLEIN");
}

std::int64_t parsed_quantity(const std::string& text, const std::string& unit, const char* field) {
  auto parsed = parse_quantity_milli(text, unit);
  if (parsed.milli) return *parsed.milli;
  // A fraction given for a unit that takes whole numbers has its own code, so the caller can tell
  // it from text that is not a quantity; both refusals name `field`.
  if (parsed.error == "UNITE_ENTIERE") {
    throw Failure(FailureKind::Invalid, "UNITE_ENTIERE",
                  json::array({{{"path", field}, {"message", "nombre entier attendu pour cette unité"}}}));
  }
  throw invalid_field(field, "quantité invalide");
}

struct StockedItem {
  std::string unit;
  std::int64_t physical;
};

// Gate for both stock operations: the item must exist, be active and be an ARTICLE. The physical
// quantity returned is the one stored before the move, from which the callers work out their limit
// or difference.
StockedItem stocked_item(Db& db, const std::string& organization_id, const std::string& item_id) {
  const json item = read_item(db, organization_id, item_id);
  if (item["archived"].get<bool>()) throw conflict("ARTICLE_RETIRE");
  if (item["kind"] != "ARTICLE") throw invalid_field("kind", "une prestation n'a pas de stock");
  return {item["unit"].get<std::string>(), item["stock"]["physicalMilli"].get<std::int64_t>()};
}

}  // namespace

Catalog::Catalog(Services& services) : s_(services) {}

// `archived` picks one of two separate lists, active or retired items, never both together. Labels
// sort without regard to ASCII case, and the creation time settles ties.
json Catalog::items(const std::string& organization_id, bool archived, bool for_field_worker) {
  return s_.store.read([&](Db& db) {
    SQLite::Statement q(db, std::string("SELECT ") + kItemColumns +
                                " FROM catalog_items WHERE organization_id = ? AND archived = ? "
                                "ORDER BY lower(label), created_at");
    q.bind(1, organization_id);
    q.bind(2, archived ? 1 : 0);
    json list = json::array();
    while (q.executeStep()) list.push_back(item_json(q, for_field_worker));
    return json{{"items", list}};
  });
}

json Catalog::vat_categories(const std::string& organization_id) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    const auto vat = vat_options(db, organization_id, now);
    json options = json::array();
    for (const auto& o : vat.options)
      options.push_back({{"category", o.category}, {"rateBp", o.rate_bp}, {"label", o.label}});
    return json{{"confirmed", vat.confirmed}, {"chargesVat", vat.charges_vat}, {"options", options}};
  });
}

// The checks run in the same callback as the insert and come before it, so a refusal leaves no row
// behind. Columns the INSERT does not name, such as `archived` and the stock figures, take the
// defaults of the table.
json Catalog::create(const std::string& organization_id, const ItemInput& in) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    check_room(db, organization_id);
    check_unique_label(db, organization_id, in.label, "");
    check_rate_offered(db, organization_id, in.vat_category, now);
    const auto id = new_id();
    SQLite::Statement q(
        db,
        "INSERT INTO catalog_items (id, organization_id, kind, label, reference, unit, unit_price_cents, "
        "vat_category, purchase_price_cents, on_request_link, restock_days, duration_minutes, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, id);
    q.bind(2, organization_id);
    q.bind(3, in.kind);
    q.bind(4, in.label);
    bind_optional(q, 5, in.reference);
    q.bind(6, in.unit);
    q.bind(7, in.unit_price_cents);
    q.bind(8, in.vat_category);
    bind_optional(q, 9, in.purchase_price_cents);
    // A new item has no stored value to keep, so `present` is not looked at here, unlike in
    // update.
    q.bind(10, in.on_request_link.value ? 1 : 0);
    bind_optional(q, 11, in.restock_days.value);
    bind_optional(q, 12, in.duration_minutes.value);
    q.bind(13, to_millis(now));
    q.exec();
    return read_item(db, organization_id, id);
  });
}

// Replaces the item's fields, with two treatments of what the input leaves out: the request link,
// restock days and duration keep their stored value when not present, while the other fields,
// reference and purchase price included, are written just as `in` holds them.
json Catalog::update(const std::string& organization_id, const std::string& item_id, const ItemInput& in) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const json stored = read_item(db, organization_id, item_id);
    if (stored["archived"].get<bool>()) throw conflict("ARTICLE_RETIRE");
    // Movements are stored as bare numbers without a unit, so changing the kind or unit afterwards
    // would change what the past ones mean. Until the first movement both can still change.
    if (stored["hasMovements"].get<bool>() && (stored["kind"] != in.kind || stored["unit"] != in.unit))
      throw conflict("TYPE_FIGE");
    // Passing the item's own identifier lets it keep its label, or change only the case, without
    // clashing with itself.
    check_unique_label(db, organization_id, in.label, item_id);
    // Only a changed category is checked, so an item whose category is no longer offered can still
    // have its price or label edited.
    if (stored["vatCategory"] != in.vat_category) check_rate_offered(db, organization_id, in.vat_category, now);
    SQLite::Statement q(db,
                        "UPDATE catalog_items SET kind = ?, label = ?, reference = ?, unit = ?, unit_price_cents = ?, "
                        "vat_category = ?, purchase_price_cents = ?, on_request_link = ?, restock_days = ?, "
                        "duration_minutes = ? WHERE id = ? AND organization_id = ?");
    q.bind(1, in.kind);
    q.bind(2, in.label);
    bind_optional(q, 3, in.reference);
    q.bind(4, in.unit);
    q.bind(5, in.unit_price_cents);
    q.bind(6, in.vat_category);
    bind_optional(q, 7, in.purchase_price_cents);
    const bool link = in.on_request_link.present ? in.on_request_link.value : stored["onRequestLink"].get<bool>();
    q.bind(8, link ? 1 : 0);
    // Tells "not given" from "given as null". With 7 stored, an absent field keeps 7, a given 3
    // writes 3, and a field present without a value clears it.
    auto kept = [&](const Given<std::optional<std::int64_t>>& given, const char* key) {
      if (given.present) return given.value;
      return stored[key].is_null() ? std::optional<std::int64_t>() : stored[key].get<std::int64_t>();
    };
    bind_optional(q, 9, kept(in.restock_days, "restockDays"));
    bind_optional(q, 10, kept(in.duration_minutes, "durationMinutes"));
    q.bind(11, item_id);
    q.bind(12, organization_id);
    q.exec();
    return read_item(db, organization_id, item_id);
  });
}

// Asking for the state the item already has returns it unchanged, so a repeated call does no harm
// and cannot fail for lack of room.
json Catalog::set_archived(const std::string& organization_id, const std::string& item_id, bool archived) {
  return s_.store.write([&](Db& db) {
    json stored = read_item(db, organization_id, item_id);
    if (stored["archived"].get<bool>() == archived) return stored;
    // Only restoring adds to the active items, so only restoring can meet the limit.
    if (!archived) check_room(db, organization_id);
    SQLite::Statement q(db, "UPDATE catalog_items SET archived = ? WHERE id = ? AND organization_id = ?");
    q.bind(1, archived ? 1 : 0);
    q.bind(2, item_id);
    q.bind(3, organization_id);
    q.exec();
    return read_item(db, organization_id, item_id);
  });
}

// Adds a delivery to the physical stock. The quantity is read in the item's own unit, so the item
// has to be loaded before the text can be parsed.
json Catalog::reception(const std::string& organization_id, const std::string& user_id, const std::string& item_id,
                        const std::string& quantity, const std::string& note) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const auto item = stocked_item(db, organization_id, item_id);
    const auto received = parsed_quantity(quantity, item.unit, "quantity");
    if (received == 0) throw invalid_field("quantity", "quantité nulle");
    // The limit applies to the stock after the delivery, not to the delivery alone; a total of
    // exactly kMaxStockMilli is accepted.
    if (item.physical + received > kMaxStockMilli) throw conflict("SOLDE_HORS_BORNES");
    record_stock_move(db, {organization_id, item_id, "RECEPTION", received, 0, note, user_id}, now);
    return read_item(db, organization_id, item_id);
  });
}

// The caller gives the quantity found on the shelf, and the movement records the difference: with
// 12000 stored and 9500 counted, the move is -2500. Zero is a valid count, unlike in reception,
// and a count equal to the stock still records a move of 0.
json Catalog::recount(const std::string& organization_id, const std::string& user_id, const std::string& item_id,
                      const std::string& counted, const std::string& note) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    const auto item = stocked_item(db, organization_id, item_id);
    const auto value = parsed_quantity(counted, item.unit, "counted");
    record_stock_move(db, {organization_id, item_id, "RECOMPTE", value - item.physical, 0, note, user_id}, now);
    return read_item(db, organization_id, item_id);
  });
}

json Catalog::movements(const std::string& organization_id, const std::string& item_id) {
  return s_.store.read([&](Db& db) {
    // Called only for its refusal: without it an unknown item would answer with an empty list
    // instead of ARTICLE_INTROUVABLE. Archived items pass, so their history stays readable.
    read_item(db, organization_id, item_id);
    // Newest first; `rowid` orders movements that share the same millisecond, the later insertion
    // coming first.
    SQLite::Statement q(db,
                        "SELECT id, kind, physical_delta_milli, reserved_delta_milli, note, user_name, at "
                        "FROM stock_movements WHERE item_id = ? AND organization_id = ? ORDER BY at DESC, rowid DESC");
    q.bind(1, item_id);
    q.bind(2, organization_id);
    json list = json::array();
    while (q.executeStep()) {
      list.push_back({{"id", q.getColumn(0).getString()},
                      {"kind", q.getColumn(1).getString()},
                      {"physicalDeltaMilli", q.getColumn(2).getInt64()},
                      {"reservedDeltaMilli", q.getColumn(3).getInt64()},
                      {"note", nullable_text(q.getColumn(4))},
                      {"userName", nullable_text(q.getColumn(5))},
                      {"at", format_instant(from_millis(q.getColumn(6).getInt64()))}});
    }
    return json{{"movements", list}};
  });
}

}  // namespace pelmar

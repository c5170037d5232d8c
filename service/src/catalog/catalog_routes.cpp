/*
 * Connects the catalog's HTTP endpoints to Catalog. A handler reads its body, if it takes one,
 * then makes a single Catalog call and wraps the result as JSON. The organisation and the user are
 * taken from the call, never from the body. Items and VAT categories are open to any session;
 * changes and the movement history need the owner.
 */
#include "catalog/catalog_routes.h"

#include "http/body.h"

namespace pelmar {

namespace {
// Only the exact text 1 turns the flag on: archived=1 is true, while archived=true or a missing
// parameter is false.
bool flag(const Call& call, const char* name) {
  return call.request().has_param(name) && call.request().get_param_value(name) == "1";
}

void expect_empty(Call& call) {
  auto body = call.json_body();
  Fields(body, {}).done();
}

struct StockEntry {
  std::string quantity;
  std::string note;
};

// The key is a parameter because a reception sends quantity and a recount sends counted; both land
// in entry.quantity. The number stays text here, since reading it depends on the item's unit,
// which this layer does not have.
StockEntry read_stock_entry(Call& call, const char* quantity_key) {
  auto body = call.json_body();
  Fields f(body, {quantity_key, "note"});
  StockEntry entry;
  entry.quantity = f.text(quantity_key, {TextVariant::PlainLine, 1, 20});
  entry.note = f.text("note", {TextVariant::WideLine, 0, 200, false});
  f.done();
  return entry;
}
}  // namespace

// The handlers capture the shared pointer by value, so the catalog lives as long as any handler
// that uses it.
void add_catalog_routes(Api& api, std::shared_ptr<Catalog> catalog) {
  api.add("GET", "/catalog", Access::AnySession, [catalog](Call& call) {
    const bool field = call.caller().role == "FIELD";
    return Reply::json(catalog->items(call.organization_id(), flag(call, "archived"), field));
  });

  api.add("GET", "/catalog/vat-categories", Access::AnySession,
          [catalog](Call& call) { return Reply::json(catalog->vat_categories(call.organization_id())); });

  api.add("POST", "/catalog", Access::Owner, [catalog](Call& call) {
    auto input = read_item_input(call.json_body());
    return Reply::json(catalog->create(call.organization_id(), input));
  });

  api.add("PUT", "/catalog/{id}", Access::Owner, [catalog](Call& call) {
    auto input = read_item_input(call.json_body());
    return Reply::json(catalog->update(call.organization_id(), call.param("id"), input));
  });

  api.add("POST", "/catalog/{id}/archive", Access::Owner, [catalog](Call& call) {
    expect_empty(call);
    return Reply::json(catalog->set_archived(call.organization_id(), call.param("id"), true));
  });

  api.add("POST", "/catalog/{id}/restore", Access::Owner, [catalog](Call& call) {
    expect_empty(call);
    return Reply::json(catalog->set_archived(call.organization_id(), call.param("id"), false));
  });

  api.add("POST", "/catalog/{id}/reception", Access::Owner, [catalog](Call& call) {
    auto entry = read_stock_entry(call, "quantity");
    return Reply::json(catalog->reception(call.organization_id(), call.caller().user_id, call.param("id"),
                                          entry.quantity, entry.note));
  });

  api.add("POST", "/catalog/{id}/recount", Access::Owner, [catalog](Call& call) {
    auto entry = read_stock_entry(call, "counted");
    return Reply::json(
        catalog->recount(call.organization_id(), call.caller().user_id, call.param("id"), entry.quantity, entry.note));
  });

  api.add("GET", "/catalog/{id}/movements", Access::Owner,
          [catalog](Call& call) { return Reply::json(catalog->movements(call.organization_id(), call.param("id"))); });
}

}  // namespace pelmar

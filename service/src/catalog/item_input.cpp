#include "catalog/item_input.h"

#include "catalog/body_values.h"
#include "catalog/vat_rates.h"
#include "common/numbers.h"
#include "http/body.h"

namespace pelmar {

ItemInput read_item_input(const nlohmann::json& body) {
  Fields f(body, {"kind", "label", "reference", "unit", "unitPriceCents", "vatCategory", "purchasePriceCents",
                  "onRequestLink", "restockDays", "durationMinutes"});
  BodyValues v(body);
  ItemInput in;
  in.label = f.text("label", {TextVariant::WideLine, 1, 120});
  const auto reference = f.text("reference", {TextVariant::WideLine, 0, 40, false});
  if (!reference.empty()) in.reference = reference;
  in.kind = v.choice("kind", {"ARTICLE", "PRESTATION"}, false).value_or("");
  auto unit = body.find("unit");
  if (unit == body.end() || !unit->is_string() || !is_unit(unit->get_ref<const std::string&>())) {
    v.issue("unit", "unité inconnue");
  } else {
    in.unit = unit->get<std::string>();
  }
  in.unit_price_cents = v.integer("unitPriceCents", 0, kMaxPriceCents, false).value_or(0);
  auto category = body.find("vatCategory");
  if (category == body.end() || !category->is_string() || !is_vat_category(category->get_ref<const std::string&>())) {
    v.issue("vatCategory", "catégorie de TVA inconnue");
  } else {
    in.vat_category = category->get<std::string>();
  }
  in.purchase_price_cents = v.integer("purchasePriceCents", 0, kMaxPriceCents, true);
  if (v.has("onRequestLink")) in.on_request_link = {true, v.boolean("onRequestLink").value_or(false)};
  if (v.has("restockDays")) in.restock_days = {true, v.integer("restockDays", 0, 120, true)};
  if (v.has("durationMinutes")) in.duration_minutes = {true, v.integer("durationMinutes", 15, 1440, true)};
  f.done();
  v.done();
  return in;
}

}  // namespace pelmar

/*
 * Turns an item's JSON body into an ItemInput, with the same reader for creation and update.
 * Problems are recorded on the Fields object as they are found, and done() is called once, after
 * the last field.
 */
#include "catalog/item_input.h"

#include "catalog/vat_rates.h"
#include "common/numbers.h"
#include "http/body.h"

namespace pelmar {

ItemInput read_item_input(const nlohmann::json& body) {
  Fields f(body, {"kind", "label", "reference", "unit", "unitPriceCents", "vatCategory", "purchasePriceCents",
                  "onRequestLink", "restockDays", "durationMinutes"});
  ItemInput in;
  in.label = f.text("label", {TextVariant::WideLine, 1, 120});
  const auto reference = f.text("reference", {TextVariant::WideLine, 0, 40, false});
  if (!reference.empty()) in.reference = reference;
  in.kind = f.choice("kind", {"ARTICLE", "PRESTATION"}, false).value_or("");
  // The type test has to come before get_ref, which needs a string. A missing, null or non-string
  // unit gets the same issue as an unknown word.
  auto unit = body.find("unit");
  if (unit == body.end() || !unit->is_string() || !is_unit(unit->get_ref<const std::string&>())) {
    f.issue("unit", "unité inconnue");
  } else {
    in.unit = unit->get<std::string>();
  }
  in.unit_price_cents = f.integer("unitPriceCents", 0, kMaxPriceCents, false).value_or(0);
  auto category = body.find("vatCategory");
  if (category == body.end() || !category->is_string() || !is_vat_category(category->get_ref<const std::string&>())) {
    f.issue("vatCategory", "catégorie de TVA inconnue");
  } else {
    in.vat_category = category->get<std::string>();
  }
  in.purchase_price_cents = f.integer("purchasePriceCents", 0, kMaxPriceCents, true);
  // These three fields carry a present flag: restockDays of 30 gives {true, 30}, while an absent
  // key leaves {false, none}, which stays distinct from {true, none}.
  if (f.has("onRequestLink")) in.on_request_link = {true, f.boolean("onRequestLink").value_or(false)};
  if (f.has("restockDays")) in.restock_days = {true, f.integer("restockDays", 0, 120, true)};
  if (f.has("durationMinutes")) in.duration_minutes = {true, f.integer("durationMinutes", 15, 1440, true)};
  f.done();
  return in;
}

}  // namespace pelmar

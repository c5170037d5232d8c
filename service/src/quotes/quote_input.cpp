#include "quotes/quote_input.h"

#include "catalog/body_values.h"
#include "catalog/item_input.h"
#include "catalog/vat_rates.h"
#include "common/failure.h"
#include "common/numbers.h"
#include "common/value_rules.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;

// One line; its issues are reported under `lines.{index}.`.
QuoteLineInput read_line(const json& line, size_t index, json& issues, std::string* nature) {
  QuoteLineInput in;
  if (!line.is_object()) {
    issues.push_back({{"path", "lines." + std::to_string(index)}, {"message", "objet attendu"}});
    return in;
  }
  try {
    Fields f(line, nature ? std::initializer_list<const char*>{"catalogItemId", "label", "unit", "qtyMilli",
                                                               "unitPriceCents", "vatCategory", "nature"}
                          : std::initializer_list<const char*>{"catalogItemId", "label", "unit", "qtyMilli",
                                                               "unitPriceCents", "vatCategory"});
    BodyValues v(line);
    in.catalog_item_id = v.optional_checked("catalogItemId", check_uuid);
    in.label = f.text("label", {TextVariant::NormalisedBlock, 1, 200});
    auto unit = line.find("unit");
    if (unit == line.end() || !unit->is_string() || !is_unit(unit->get_ref<const std::string&>()))
      v.issue("unit", "unité inconnue");
    else
      in.unit = unit->get<std::string>();
    in.qty_milli = v.integer("qtyMilli", 1, 1'000'000'000, false).value_or(0);
    if (in.qty_milli > 0 && !in.unit.empty() && !unit_allows_fractions(in.unit) && in.qty_milli % 1000 != 0)
      v.issue("qtyMilli", "nombre entier attendu pour cette unité");
    in.unit_price_cents = v.integer("unitPriceCents", 0, kMaxPriceCents, false).value_or(0);
    auto category = line.find("vatCategory");
    if (category == line.end() || !category->is_string() ||
        !is_vat_category(category->get_ref<const std::string&>()))
      v.issue("vatCategory", "catégorie de TVA inconnue");
    else
      in.vat_category = category->get<std::string>();
    if (nature) *nature = v.choice("nature", {"BIEN", "SERVICE"}, false).value_or("");
    f.done();
    v.done();
  } catch (const Failure& failure) {
    for (auto issue : failure.issues()) {
      issue["path"] = "lines." + std::to_string(index) + "." + issue["path"].get<std::string>();
      issues.push_back(std::move(issue));
    }
  }
  return in;
}
}  // namespace

std::vector<QuoteLineInput> read_line_inputs(const json& body, BodyValues& v, std::vector<std::string>* natures) {
  std::vector<QuoteLineInput> out;
  json line_issues = json::array();
  auto lines = body.find("lines");
  if (lines == body.end() || !lines->is_array()) {
    v.issue("lines", "liste attendue");
  } else if (lines->size() > kMaxQuoteLines) {
    v.issue("lines", "200 lignes au plus");
  } else {
    for (size_t i = 0; i < lines->size(); ++i) {
      std::string nature;
      out.push_back(read_line((*lines)[i], i, line_issues, natures ? &nature : nullptr));
      if (natures) natures->push_back(nature);
    }
  }
  for (const auto& issue : line_issues) v.issue(issue["path"], issue["message"]);
  return out;
}

QuoteSyncBody read_quote_sync_body(const json& body, bool creating) {
  std::initializer_list<const char*> create_fields = {"clientId", "site",     "note",         "validityDays",
                                                      "depositBp", "lines",   "editedAt",     "baseEditedAt",
                                                      "localDraftId"};
  std::initializer_list<const char*> update_fields = {"clientId", "site",     "note",        "validityDays",
                                                      "depositBp", "lines",   "editedAt",    "baseEditedAt"};
  Fields f(body, creating ? create_fields : update_fields);
  BodyValues v(body);
  QuoteSyncBody out;
  QuoteInput& in = out.input;
  in.client_id = v.optional_checked("clientId", check_uuid);
  in.site = f.optional_text("site", {TextVariant::NormalisedBlock, 0, 300, false});
  in.note = f.optional_text("note", {TextVariant::NormalisedBlock, 0, 1000, false});
  in.validity_days = v.integer("validityDays", 1, 365, false).value_or(30);
  in.deposit_bp = v.integer("depositBp", 1, 10'000, true);

  in.lines = read_line_inputs(body, v);

  auto missing = [&](const char* key) { return !v.has(key) || body[key].is_null(); };
  auto edited = v.optional_checked("editedAt", check_instant);
  if (missing("editedAt")) v.issue("editedAt", "obligatoire");
  out.edited_at = edited.value_or("");
  out.base_edited_at = v.optional_checked("baseEditedAt", check_instant);
  if (creating) {
    out.local_draft_id = v.optional_checked("localDraftId", check_uuid);
    if (missing("localDraftId")) v.issue("localDraftId", "obligatoire");
  }
  f.done();
  v.done();
  return out;
}

}  // namespace pelmar

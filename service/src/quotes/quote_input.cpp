/*
 * Turns the JSON body of a quote's synchronisation into a QuoteSyncBody, and the lines of a quote
 * or an invoice into QuoteLineInput values. A bad field is recorded as an issue and replaced by a
 * neutral value, so reading goes on and done can report several issues together. The result may be
 * used only once done has returned. read_line_inputs leaves that call to the owner of the reader
 * it is given.
 */
#include "quotes/quote_input.h"

#include "catalog/item_input.h"
#include "catalog/vat_rates.h"
#include "common/failure.h"
#include "common/numbers.h"
#include "common/value_rules.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;

// One line of a document, read by its own reader (the caller places its issues under `lines.{index}`);
// an invoice's line also says its nature.
QuoteLineInput read_line(const json& line, std::string* nature) {
  // Thrown at once because the reader below needs an object to read from.
  if (!line.is_object()) throw invalid_field("", "objet attendu");
  QuoteLineInput in;
  // The nature pointer doubles as a switch: when it is null, the key is left out of the accepted
  // fields.
  Fields f(line, nature ? std::initializer_list<const char*>{"catalogItemId", "label", "unit", "qtyMilli",
                                                             "unitPriceCents", "vatCategory", "nature"}
                        : std::initializer_list<const char*>{"catalogItemId", "label", "unit", "qtyMilli",
                                                             "unitPriceCents", "vatCategory"});
  in.catalog_item_id = f.optional_value("catalogItemId", check_uuid);
  in.label = f.text("label", {TextVariant::NormalisedBlock, 1, 200});
  // The order of the tests matters: get_ref throws on a value that is not a string. On failure
  // in.unit stays empty, which the quantity check below relies on.
  auto unit = line.find("unit");
  if (unit == line.end() || !unit->is_string() || !is_unit(unit->get_ref<const std::string&>()))
    f.issue("unit", "unité inconnue");
  else in.unit = unit->get<std::string>();
  in.qty_milli = f.integer("qtyMilli", 1, 1'000'000'000, false).value_or(0);
  // Quantities are in thousandths: 2000 is 2 units and passes, 2500 is 2.5 and is refused for a
  // unit without fractions. The check is skipped when quantity or unit already failed, to avoid a
  // second, misleading issue.
  if (in.qty_milli > 0 && !in.unit.empty() && !unit_allows_fractions(in.unit) && in.qty_milli % 1000 != 0)
    f.issue("qtyMilli", "nombre entier attendu pour cette unité");
  in.unit_price_cents = f.integer("unitPriceCents", 0, kMaxPriceCents, false).value_or(0);
  auto category = line.find("vatCategory");
  if (category == line.end() || !category->is_string() || !is_vat_category(category->get_ref<const std::string&>()))
    f.issue("vatCategory", "catégorie de TVA inconnue");
  else in.vat_category = category->get<std::string>();
  if (nature) *nature = f.choice("nature", {"BIEN", "SERVICE"}, false).value_or("");
  f.done();
  return in;
}
}  // namespace

// Appends to natures without clearing it, so the caller passes an empty vector to have natures[i]
// match line i. An empty list of lines is accepted here.
std::vector<QuoteLineInput> read_line_inputs(const json& body, Fields& f, std::vector<std::string>* natures) {
  std::vector<QuoteLineInput> out;
  auto lines = body.find("lines");
  if (lines == body.end() || !lines->is_array()) {
    f.issue("lines", "liste attendue");
  } else if (lines->size() > kMaxQuoteLines) {
    // Beyond the limit no line is read at all.
    f.issue("lines", "200 lignes au plus");
  } else {
    for (size_t i = 0; i < lines->size(); ++i) {
      QuoteLineInput line;
      std::string nature;
      f.nested("lines." + std::to_string(i), [&] { line = read_line((*lines)[i], natures ? &nature : nullptr); });
      out.push_back(std::move(line));
      if (natures) natures->push_back(nature);
    }
  }
  return out;
}

QuoteSyncBody read_quote_sync_body(const json& body, bool creating) {
  std::initializer_list<const char*> create_fields = {"clientId",     "site",         "note",
                                                      "validityDays", "depositBp",    "lines",
                                                      "editedAt",     "baseEditedAt", "localDraftId"};
  std::initializer_list<const char*> update_fields = {"clientId",  "site",  "note",     "validityDays",
                                                      "depositBp", "lines", "editedAt", "baseEditedAt"};
  Fields f(body, creating ? create_fields : update_fields);
  QuoteSyncBody out;
  QuoteInput& in = out.input;
  in.client_id = f.optional_value("clientId", check_uuid);
  in.site = f.optional_text("site", {TextVariant::NormalisedBlock, 0, 300, false});
  in.note = f.optional_text("note", {TextVariant::NormalisedBlock, 0, 1000, false});
  in.validity_days = f.integer("validityDays", 1, 365, false).value_or(30);
  in.deposit_bp = f.integer("depositBp", 1, 10'000, true);

  in.lines = read_line_inputs(body, f);

  auto edited = f.optional_value("editedAt", check_instant);
  // optional_value lets a missing key through, so presence is checked separately; baseEditedAt
  // stays optional.
  if (!f.given("editedAt")) f.issue("editedAt", "obligatoire");
  out.edited_at = edited.value_or("");
  out.base_edited_at = f.optional_value("baseEditedAt", check_instant);
  if (creating) {
    out.local_draft_id = f.optional_value("localDraftId", check_uuid);
    if (!f.given("localDraftId")) f.issue("localDraftId", "obligatoire");
  }
  f.done();
  return out;
}

}  // namespace pelmar

/*
 * Turns the JSON bodies of the expense routes into typed structs. Each reader lists the keys it
 * accepts, records an issue for each value that breaks a rule and goes on, so several mistakes can
 * be reported together. A classification arrives either as a whole body or nested in a typed
 * entry, and both go through read_classification_fields; the entry then adds its own restrictions.
 */
#include "expenses/expense_input.h"

#include "common/local_times.h"
#include "common/value_rules.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Upper bound for each amount read here: 100 million euros, in cents.
constexpr std::int64_t kMaxCents = 10'000'000'000;

const std::initializer_list<const char*> kCategories = {"MATERIAUX",   "SOUS_TRAITANCE", "VEHICULE",    "OUTILLAGE",
                                                        "LOCAL",       "ASSURANCES",     "TELEPHONE",   "LOGICIELS",
                                                        "BANQUE",      "PUBLICITE",      "COMPTABLE",   "SALAIRES",
                                                        "FOURNITURES", "AUTRES",         "PAS_UN_FRAIS"};

// Returns nothing when no VAT is given. The caller separately reports a body that lacks the key
// altogether.
std::optional<ExpenseVat> read_vat(Fields& f, const json& body) {
  if (!f.given("vat")) return std::nullopt;
  std::optional<ExpenseVat> out;
  f.nested("vat", [&] {
    const auto& v = body["vat"];
    // The mode is read by hand first, because it decides which keys the object may have: rateBp
    // only with TAUX, cents only with MONTANT. An absent or non-string mode gives "", and the
    // choice check below then judges the field itself.
    const std::string mode = v.is_object() && v.contains("mode") && v["mode"].is_string() ? v["mode"] : "";
    Fields vf(v, mode == "TAUX"      ? std::initializer_list<const char*>{"mode", "rateBp"}
                 : mode == "MONTANT" ? std::initializer_list<const char*>{"mode", "cents"}
                                     : std::initializer_list<const char*>{"mode"});
    vf.choice("mode", {"FACTURE", "TAUX", "MONTANT", "SANS_TVA", "NON_RECUPERABLE", "INCONNUE"}, false);
    ExpenseVat vat{mode, std::nullopt, std::nullopt};
    if (mode == "TAUX") vat.rate_bp = vf.integer("rateBp", 1, 10'000, false);
    if (mode == "MONTANT") vat.cents = vf.integer("cents", 0, kMaxCents, false);
    vf.done();
    out = vat;
  });
  return out;
}

// Shared by both classification readers. The caller builds the Fields and closes it with done(),
// so it can add checks of its own in between.
void read_classification_fields(Fields& f, const json& body, ExpenseClassification& c) {
  c.category = f.choice("category", kCategories, false).value_or("");
  // The key has to be present even when there is no reason to give, so leaving it out is never
  // mistaken for an intended null.
  if (!f.has("notReason")) f.issue("notReason", "obligatoire");
  c.not_reason =
      f.choice("notReason", {"COTISATIONS_IMPOTS", "REMUNERATION_PERSO", "VIREMENT_INTERNE", "DEJA_COMPTE", "AUTRE"},
               true);
  // The reason and PAS_UN_FRAIS go together in both directions: MATERIAUX with a reason is
  // refused, and so is PAS_UN_FRAIS without one. An invalid category is skipped here, as it
  // already has its own issue.
  if (!c.category.empty() && (c.category == "PAS_UN_FRAIS") != c.not_reason.has_value())
    f.issue("notReason", "motif seulement pour « pas un frais »");
  if (!f.has("vat")) f.issue("vat", "obligatoire");
  c.vat = read_vat(f, body);
  if (!f.has("amounts")) f.issue("amounts", "obligatoire");
  if (f.given("amounts"))
    f.nested("amounts", [&] {
      Fields a(body["amounts"], {"ttcCents", "htCents"});
      c.ttc_cents = a.integer("ttcCents", 0, kMaxCents, false);
      if (!a.has("htCents")) a.issue("htCents", "obligatoire");
      c.ht_cents = a.integer("htCents", 0, kMaxCents, true);
      // Compared only when both amounts are there. HT 1000 with TTC 1200 passes, equal amounts
      // pass, HT 1300 with TTC 1200 is refused.
      if (c.ttc_cents && c.ht_cents && *c.ht_cents > *c.ttc_cents) a.issue("htCents", "HT au-dessus du TTC");
      a.done();
    });
  c.suggested_by = f.choice("suggestedBy", {"FOURNISSEUR", "MOTS", "AUCUN"}, false).value_or("");
}
}  // namespace

// Returns the name from the list, or nothing for an unknown word. The match is exact, so lower
// case is not accepted.
std::optional<std::string> expense_source_named(const std::string& word) {
  for (const char* name : {"RECUE", "BANQUE", "SAISIE"})
    if (word == name) return std::string(name);
  return std::nullopt;
}

ExpenseClassification read_expense_classification(const json& body) {
  Fields f(body, {"category", "notReason", "vat", "amounts", "suggestedBy"});
  ExpenseClassification c;
  read_classification_fields(f, body, c);
  f.done();
  return c;
}

ExpenseEntry read_expense_entry(const json& body) {
  Fields f(body, {"spentOn", "supplier", "label", "amountTtcCents", "classification"});
  ExpenseEntry e;
  const auto day = f.raw_text("spentOn");
  // Comparing as text works because year, month and day come in that order with fixed widths:
  // "1999-12-31" sorts before "2000-01-01".
  if (!day || !parse_day(*day) || *day < "2000-01-01") f.issue("spentOn", "date invalide");
  else e.spent_on = *day;
  e.supplier = f.text("supplier", {TextVariant::PlainLine, 1, 120});
  if (!f.has("label")) f.issue("label", "obligatoire");
  e.label = f.optional_text("label", {TextVariant::PlainLine, 1, 200, false});
  // Starts at 1 cent, so an entry of zero is refused, unlike the amounts inside a classification.
  if (const auto a = f.integer("amountTtcCents", 1, kMaxCents, false)) e.amount_ttc_cents = *a;
  if (!f.given("classification")) f.issue("classification", "obligatoire");
  else
    f.nested("classification", [&] {
      Fields c(body["classification"], {"category", "notReason", "vat", "amounts", "suggestedBy"});
      read_classification_fields(c, body["classification"], e.classification);
      // A typed entry has its own total and no invoice behind it, so neither VAT taken from an
      // invoice nor a second set of amounts makes sense. Testing the TTC is enough, since it is
      // required whenever amounts are given.
      if ((e.classification.vat && e.classification.vat->mode == "FACTURE") || e.classification.ttc_cents)
        c.issue("vat", "TVA de facture ou montants saisis interdits sur une saisie");
      c.done();
    });
  f.done();
  return e;
}

// Ties a bank line to one document. The document may be RECUE or SAISIE but not BANQUE, so a bank
// line cannot be linked to another bank line.
ExpenseLinkInput read_expense_link(const json& body) {
  Fields f(body, {"bankLineId", "doc"});
  ExpenseLinkInput in;
  const auto line = f.raw_text("bankLineId");
  if (!line || !is_uuid(*line)) f.issue("bankLineId", "identifiant invalide");
  else in.bank_line_id = *line;
  if (!f.given("doc")) f.issue("doc", "obligatoire");
  else
    f.nested("doc", [&] {
      Fields d(body["doc"], {"source", "id"});
      in.doc_source = d.choice("source", {"RECUE", "SAISIE"}, false).value_or("");
      const auto id = d.raw_text("id");
      if (!id || !is_uuid(*id)) d.issue("id", "identifiant invalide");
      else in.doc_id = *id;
      d.done();
    });
  f.done();
  return in;
}

}  // namespace pelmar

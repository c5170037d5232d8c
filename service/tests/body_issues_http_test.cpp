// A refused body names every field at fault in one 400, in the contract's order: unknown fields
// first (by name), then each field in the order its contract declares it, whatever order the
// reader checks them in; nested objects and list elements keep their place under their field.
#include <gtest/gtest.h>

#include "sales_http.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::ServiceProcess;

namespace {

// One expected entry of the issues list. The path joins field names and zero-based list positions
// with dots, as in lines.2.color, and the message is compared word for word.
json issue(const char* path, const char* message) { return {{"path", path}, {"message", message}}; }

const json kLine = {
    {"label", "Pose"}, {"unit", "HEURE"}, {"qtyMilli", 1000}, {"unitPriceCents", 4500}, {"vatCategory", "NORMAL"}};

// The base is taken by value, so the shared constants stay intact from one case to the next. A
// merge patch replaces or adds the keys it names and keeps the others; a null in it removes the
// key, so this helper cannot set a field to null.
json patched(json base, const json& changes) {
  base.merge_patch(changes);
  return base;
}

// A rate row with nothing at fault, sent unchanged as rates.0 so that the issues start at rates.1.
const json kRateRow = {{"tax", "TVA"},
                       {"activityType", "NORMAL"},
                       {"period", "ALL"},
                       {"rateBp", 2000},
                       {"effectiveFrom", "2014-01-01"},
                       {"verifiedOn", "2026-01-02"},
                       {"label", "TVA normale"},
                       {"sourceUrl", "https://www.impots.gouv.fr/taux"}};

// The expected order is not that of the body: nlohmann::json sorts its keys, so the quote holds
// editedAt before validityDays, yet validityDays must be reported first. A missing field is listed
// at its declared place, as paymentTerms is between validityDays and depositBp. A rule that ties
// two fields is reported on one of them: working hours from 18:00 to 08:00 put the issue on
// workHours.end.
TEST(BodyIssues, EveryFieldAtFaultInTheContractsOrder) {
  // One service and one owner token serve the whole table. Each body is meant to be refused, so no
  // case may count on data stored by an earlier one.
  ServiceProcess service;
  const auto owner = service.owner_token("patron@exemple.fr");
  struct Case {
    const char* what;
    const char* method;
    const char* path;
    json body;
    json issues;
  } cases[] = {
      {"a client: unknown field, then the fields in their declared order (email before kind)",
       "POST",
       "/clients",
       {{"name", "X"}, {"bogus", 1}, {"kind", "NOPE"}, {"email", "pas une adresse"}},
       {issue("bogus", "champ inconnu"), issue("email", "adresse email invalide"), issue("kind", "valeur inconnue")}},
      {"a client: unknown fields by name, a missing name",
       "PUT",
       "/clients/00000000-0000-4000-8000-000000000000",
       {{"zeta", true}, {"alpha", true}, {"country", "fr"}},
       {issue("alpha", "champ inconnu"), issue("zeta", "champ inconnu"), issue("name", "obligatoire"),
        issue("country", "Code pays invalide")}},
      {"a catalog item: texts, choices and numbers together",
       "POST",
       "/catalog",
       {{"kind", "OBJET"},
        {"label", ""},
        {"unit", "BOTTE"},
        {"unitPriceCents", -1},
        {"vatCategory", "NORMAL"},
        {"restockDays", 500}},
       {issue("kind", "valeur inconnue"), issue("label", "vide"), issue("unit", "unité inconnue"),
        issue("unitPriceCents", "hors limites"), issue("restockDays", "hors limites")}},
      {"a quote: its own fields around the issues of its lines, each under its line",
       "POST",
       "/quotes",
       {{"clientId", "pas-un-id"},
        {"validityDays", 0},
        {"lines", {patched(kLine, {{"unit", "BOTTE"}, {"qtyMilli", 0}}), kLine, patched(kLine, {{"color", "bleu"}})}},
        {"editedAt", "hier"}},
       {issue("clientId", "identifiant invalide"), issue("validityDays", "hors limites"),
        issue("lines.0.unit", "unité inconnue"), issue("lines.0.qtyMilli", "hors limites"),
        issue("lines.2.color", "champ inconnu"), issue("editedAt", "date et heure invalides"),
        issue("localDraftId", "obligatoire")}},
      {"quote settings",
       "PUT",
       "/quote-settings",
       {{"validityDays", "30"}, {"depositBp", 0}, {"freeQuote", nullptr}, {"insurerName", "Mutuelle\ndu Bâtiment"}},
       {issue("validityDays", "nombre entier attendu"), issue("paymentTerms", "obligatoire"),
        issue("depositBp", "hors limites"), issue("freeQuote", "booléen attendu"),
        issue("insurerName", "caractère interdit")}},
      {"invoice settings",
       "PUT",
       "/invoice-settings",
       {{"paymentDays", 61},
        {"latePenaltyText", ""},
        {"discountText", "néant"},
        {"vatNumberConfirmed", true},
        {"shareCapitalCents", 0},
        {"vatOnDebits", false}},
       {issue("paymentDays", "hors limites"), issue("latePenaltyText", "vide"),
        issue("vatNumberConfirmed", "numéro de TVA manquant"), issue("shareCapitalCents", "hors limites"),
        issue("approvedCenter", "obligatoire")}},
      {"the company identity",
       "PUT",
       "/company/identity",
       {{"siret", "123"},
        {"addressLine1", "1 rue Haute"},
        {"postalCode", "750"},
        {"city", "Paris"},
        {"legalFormCode", "1000"},
        {"source", "MANUAL"},
        {"nafCode", "43.22A"}},
       {issue("siret", "SIRET invalide"), issue("legalName", "obligatoire"),
        issue("postalCode", "Le code postal compte 5 chiffres."),
        issue("nafCode", "code d'activité et nomenclature vont ensemble")}},
      {"working habits: an offer and the hours under their fields",
       "PUT",
       "/company/memory",
       {{"tone", "FROID"},
        {"offers", {{{"label", "Pose"}, {"usualPriceCents", -5}}}},
        {"workHours", {{"start", "18:00"}, {"end", "08:00"}}}},
       {issue("offers.0.usualPriceCents", "hors limites"),
        issue("workHours.end", "l'heure de fin doit suivre l'heure de début"), issue("tone", "valeur inconnue")}},
      {"confirmed taxes: the answers' issues, then each rate row's",
       "POST",
       "/company/tax-settings",
       {{"answers", {{"territory", "LUNE"}, {"isMicro", false}, {"chargesVat", "YES"}}},
        {"rates", {kRateRow, patched(kRateRow, {{"rateBp", 10'001}, {"sourceUrl", "http://x"}}), 3}}},
       {issue("answers.territory", "valeur inconnue"), issue("rates.1.rateBp", "hors limites"),
        issue("rates.1.sourceUrl", "adresse https:// attendue"), issue("rates.2", "objet attendu")}},
  };
  for (const auto& c : cases) {
    // Only PUT is recognised here; a case with any other method is sent as a POST, so a new method
    // needs its own branch.
    const Answer a = std::string(c.method) == "PUT" ? pelmar::testing::put_json(service, c.path, c.body, owner)
                                                    : service.post(c.path, c.body, owner);
    // EXPECT lets the remaining cases run after a failure, and the case's description tells which
    // one failed.
    EXPECT_EQ(a.status, 400) << c.what;
    // The whole body is compared, and JSON arrays are equal only in the same order, so a missing,
    // extra or misplaced issue fails the case.
    EXPECT_EQ(a.body, (json{{"error", "INVALIDE"}, {"issues", c.issues}})) << c.what;
  }
}

}  // namespace

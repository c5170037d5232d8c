/*
 * Looks up establishments by SIRET in a fixed list held in memory. Both public functions go
 * through find, but they differ in what they let out: lookup_company reports the status with the
 * identity and the suggestions drawn from it, while published_identity gives an identity only when
 * the status is FOUND. Suggestions are computed at each lookup by the company rules, not stored
 * with the entries.
 */
#include "company/directory.h"

#include <vector>

#include "company/company_rules.h"

namespace pelmar {

namespace {
using nlohmann::json;

// The status and the start date point to string literals, so nothing has to free them. The date is
// null when it is not shown.
struct Establishment {
  const char* status;  // FOUND, MASKED or CLOSED
  json identity;
  const char* activity_start;
};

// Built on the first call and never changed afterwards, so the pointers that find returns stay
// valid.
const std::vector<Establishment>& establishments() {
  static const std::vector<Establishment> all = {
      {"FOUND",
       {{"siret", "81234567800013"},
        {"legalName", "Atelier Martin Rénovation"},
        {"addressLine1", "12 rue des Lilas"},
        {"addressLine2", nullptr},
        {"postalCode", "75011"},
        {"city", "Paris"},
        {"legalFormCode", "1000"},
        {"nafCode", "43.32A"},
        {"nafNomenclature", "NAFRev2"}},
       "2021-03-15"},
      {"FOUND",
       {{"siret", "90123456700013"},
        {"legalName", "Kréol Services"},
        {"addressLine1", "5 chemin des Palmiers"},
        {"addressLine2", "Bâtiment B"},
        {"postalCode", "97400"},
        {"city", "Saint-Denis"},
        {"legalFormCode", "5720"},
        {"nafCode", "96.02A"},
        {"nafNomenclature", "NAFRev2"}},
       "2025-06-01"},
      {"FOUND",
       {{"siret", "44321098700014"},
        {"legalName", "Boulangerie du Port"},
        {"addressLine1", "2 quai du Port"},
        {"addressLine2", nullptr},
        {"postalCode", "20000"},
        {"city", "Ajaccio"},
        {"legalFormCode", "5485"},
        {"nafCode", "10.71C"},
        {"nafNomenclature", "NAFRev2"}},
       "2019-09-01"},
      {"FOUND",
       {{"siret", "75192837400014"},
        {"legalName", "Conseil Lefèvre"},
        {"addressLine1", "6 avenue Foch"},
        {"addressLine2", nullptr},
        {"postalCode", "33000"},
        {"city", "Bordeaux"},
        {"legalFormCode", "5499"},
        {"nafCode", "69.20Z"},
        {"nafNomenclature", "NAFRev2"}},
       "2018-01-02"},
      // A sole trader who asked the directory to hide the address: only the town shows.
      {"MASKED", {{"siret", "52109876500014"}, {"postalCode", "69003"}, {"city", "Lyon"}}, nullptr},
      {"CLOSED",
       {{"siret", "30214567800017"},
        {"legalName", "Ancienne Menuiserie Dubois"},
        {"addressLine1", "3 rue du Bois"},
        {"addressLine2", nullptr},
        {"postalCode", "44000"},
        {"city", "Nantes"},
        {"legalFormCode", "1000"},
        {"nafCode", "16.23Z"},
        {"nafNomenclature", "NAFRev2"}},
       "2001-05-10"},
  };
  return all;
}

// Compares the text exactly, so a SIRET written with spaces finds nothing. Every entry must have a
// "siret" key, because indexing a const JSON object with a missing key is undefined.
const Establishment* find(const std::string& siret) {
  for (const auto& e : establishments())
    if (e.identity["siret"] == siret) return &e;
  return nullptr;
}
}  // namespace

json lookup_company(const std::string& siret) {
  const auto* e = find(siret);
  // An unknown SIRET gets the same five keys as a known one, with nulls, so the reader of the
  // answer needs no special shape.
  if (!e)
    return {{"status", "NOT_FOUND"},
            {"identity", nullptr},
            {"suggestedTerritory", nullptr},
            {"suggestedActivityStart", nullptr},
            {"suggestedTradePack", nullptr}};
  const auto& id = e->identity;
  // Both stay null when the entry lacks the field or the rule finds nothing. For 90123456700013,
  // 97400 gives REUNION and 96.02A gives INTERVENTION; the masked entry has a postal code but no
  // activity code, so only its territory is suggested.
  json territory = nullptr, pack = nullptr;
  if (id.contains("postalCode"))
    if (auto t = territory_of_postal_code(id["postalCode"].get<std::string>())) territory = *t;
  // An entry with an activity code must name its nomenclature too, since that key is read without
  // a check.
  if (id.contains("nafCode"))
    if (auto p = trade_pack_of_naf(id["nafCode"].get<std::string>(), id["nafNomenclature"].get<std::string>()))
      pack = *p;
  return {{"status", e->status},
          {"identity", id},
          {"suggestedTerritory", territory},
          {"suggestedActivityStart", e->activity_start ? json(e->activity_start) : json(nullptr)},
          {"suggestedTradePack", pack}};
}

std::optional<json> published_identity(const std::string& siret) {
  const auto* e = find(siret);
  // The status is wrapped in a string because comparing two char pointers would compare addresses.
  // A closed establishment is refused here although lookup_company shows its identity.
  if (!e || std::string(e->status) != "FOUND") return std::nullopt;
  return e->identity;
}

}  // namespace pelmar

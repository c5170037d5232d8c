/*
 * Picks the way an invoice goes out and lists what would be refused on the platform. The check
 * narrows step by step: client, connection, platform availability, directory. Only an invoice that
 * passes them all is run through the content rules.
 */
#include "einvoice/platform_route.h"

#include "einvoice/connection.h"

namespace pelmar {

namespace {
using nlohmann::json;

// A missing key, a non-string value and a client that is not an object all give "", so callers
// need a single empty() test.
std::string text_of(const json& client, const char* key) {
  return client.is_object() && client.contains(key) && client[key].is_string() ? client[key].get<std::string>() : "";
}
}  // namespace

std::vector<std::string> platform_problems(const InvoiceRecord& invoice, const json& client) {
  std::vector<std::string> problems;
  // EN 16931 asks the buyer's postal address (BG-8) and an invoice amount that is not negative.
  if (text_of(client, "postalCode").empty() || text_of(client, "city").empty())
    problems.emplace_back("L'adresse du client doit comporter un code postal et une ville.");
  // Zero passes. A total of -5000 is refused on a FACTURE but accepted on an AVOIR.
  if (invoice.kind != "AVOIR" && invoice.totals.total_ttc_cents < 0)
    problems.emplace_back("Le montant de la facture ne peut pas être négatif.");
  if (invoice.lines.empty()) problems.emplace_back("La facture doit comporter au moins une ligne.");
  return problems;
}

json platform_check(Db& db, const LocalPlatform& platform, const std::string& organization_id,
                    const InvoiceRecord& invoice, const json& client) {
  json out = {{"route", "EMAIL"}, {"problems", json::array()}, {"outsideDirectory", false}};
  const auto siren = text_of(client, "siren");
  if (text_of(client, "kind") != "PROFESSIONNEL" || siren.empty()) return out;
  const auto state = connection_state(db, organization_id);
  if (state != "ACTIF" && state != "A_RECONNECTER") return out;
  // Tested before the directory lookup, so that an outage is not reported as a client outside the
  // directory.
  if (platform.down()) {
    out["route"] = "A_VERIFIER";
    return out;
  }
  if (!platform.in_directory(siren)) {
    out["outsideDirectory"] = true;
    return out;
  }
  // Problems do not change the route: the answer is still PLATEFORME, with the list filled.
  for (const auto& p : platform_problems(invoice, client)) out["problems"].push_back(p);
  out["route"] = "PLATEFORME";
  return out;
}

}  // namespace pelmar

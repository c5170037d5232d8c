#pragma once
// What a printed quote says about its seller, its client and the law, decided from
// the records as they stand (the identity, the client, the settings), and what the
// company must have given before it may sign one.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "settings/settings_input.h"

namespace pelmar {

struct PrintedParty {
  std::string name;
  std::vector<std::string> lines;
};

// The seller: its name, followed by "EI" for a sole trader; its address; a company's legal
// form and capital; its SIRET; its VAT number and registration from the invoice settings.
PrintedParty seller_party(const nlohmann::json& identity, const InvoiceSettings& invoicing);
// The client: name, address, town, and the SIREN of a business.
PrintedParty client_party(const nlohmann::json& client);
// The VAT exemption of the franchise, and the professional insurance as the settings hold it.
std::vector<std::string> legal_mentions(const QuoteSettings& settings, bool charges_vat);

// The identity a quote must print: name, address, legal form and SIRET.
bool identity_complete(const nlohmann::json& identity);
// A company (any legal form but a sole trader's, an association's or one outside the list) prints
// its share capital on its invoices (Commercial code, article R123-238).
bool share_capital_required(const nlohmann::json& identity);
// Building trades (activity divisions 41 to 43) must print their insurance on every quote.
bool insurance_required(const nlohmann::json& identity);
// The insurer and the geographic cover, the least the law asks to print.
bool insurance_given(const QuoteSettings& settings);

}  // namespace pelmar

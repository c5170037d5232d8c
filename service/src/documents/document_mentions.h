#pragma once
// What printed quotes, invoices and credit notes say about their seller, their client and the
// law, decided from the records as they stand (the identity, the client, the settings), and the
// insurance a building trade must have given before it may sign a quote (company/company_setup
// says which trades must).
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

// The insurer and the geographic cover, the least the law asks to print.
bool insurance_given(const QuoteSettings& settings);

}  // namespace pelmar

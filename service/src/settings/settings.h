#pragma once
// What every new quote and invoice starts from, the legal wording documents
// carry, and the one-time starting number of the year's invoices.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "service.h"
#include "settings/settings_input.h"
#include "store/store.h"

namespace pelmar {

// The stored settings, or the defaults when none were saved yet.
QuoteSettings load_quote_settings(Db& db, const std::string& organization_id);
InvoiceSettings load_invoice_settings(Db& db, const std::string& organization_id);
// The last invoice number made elsewhere this year, from which invoice numbering continues (0 when none).
std::int64_t invoice_counter_start(Db& db, const std::string& organization_id, int year);

class Settings {
 public:
  explicit Settings(Services& services);

  nlohmann::json quote_settings(const std::string& organization_id);
  void save_quote_settings(const std::string& organization_id, const QuoteSettings& settings);
  // The settings plus `proposedVatNumber`, `counterStartOpen` and `counterYear`.
  nlohmann::json invoice_settings(const std::string& organization_id);
  void save_invoice_settings(const std::string& organization_id, const InvoiceSettings& settings);
  // Once a year, before the year's first invoice; refused after with NUMEROTATION_DEJA_COMMENCEE.
  nlohmann::json set_counter_start(const std::string& organization_id, std::int64_t last_number);

 private:
  nlohmann::json invoice_answer(Db& db, const std::string& organization_id);
  Services& s_;
};

}  // namespace pelmar

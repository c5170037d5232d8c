#pragma once
// The quote and invoice settings bodies, checked against their contracts.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pelmar {

struct QuoteSettings {
  std::int64_t validity_days = 30;
  std::string payment_terms = "Paiement à réception de facture.";
  std::optional<std::int64_t> deposit_bp;
  bool free_quote = true;
  std::optional<std::string> insurer_name, insurance_policy, insurance_area;
};

struct InvoiceSettings {
  std::int64_t payment_days = 30;
  std::string late_penalty_text = "Pénalités de retard : trois fois le taux d'intérêt légal";
  std::string discount_text = "néant";
  std::optional<std::string> vat_number;
  bool vat_number_confirmed = false;
  std::optional<std::int64_t> share_capital_cents;
  std::optional<std::string> registration;
  bool vat_on_debits = false;
  bool approved_center = false;
};

inline constexpr std::int64_t kMaxShareCapitalCents = 100'000'000'000;

QuoteSettings read_quote_settings(const nlohmann::json& body);
InvoiceSettings read_invoice_settings(const nlohmann::json& body);
// Whitespace removed and upper-cased; nullopt when empty. The form is checked by `is_vat_number`.
std::optional<std::string> normalise_vat_number(const std::string& typed);
bool is_vat_number(const std::string& normalised);
// The French VAT number of a SIREN: "FR", the two-digit key (12 + 3 × (SIREN mod 97)) mod 97, the SIREN.
std::string vat_number_of_siren(const std::string& siren);

nlohmann::json quote_settings_json(const QuoteSettings& s);
nlohmann::json invoice_settings_json(const InvoiceSettings& s);

}  // namespace pelmar

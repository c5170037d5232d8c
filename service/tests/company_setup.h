#pragma once
// A company set up the way the journey leaves it, through the service's own routes:
// identity, confirmed taxes, and a drawn signature.
#include <gtest/gtest.h>

#include <string>

#include "sales_http.h"

namespace pelmar::testing {

// A sole trader in Lyon, outside the building trades.
inline nlohmann::json sole_trader_identity() {
  return {{"siret", "73282932000074"}, {"legalName", "Atelier Dupré"}, {"addressLine1", "3 rue Haute"},
          {"addressLine2", nullptr},   {"postalCode", "69003"},        {"city", "Lyon"},
          {"legalFormCode", "1000"},   {"nafCode", nullptr},           {"nafNomenclature", nullptr},
          {"source", "MANUAL"}};
}

// A company that charges VAT (`YES`), or a micro-entrepreneur under the VAT franchise (`NO`).
inline nlohmann::json tax_answers(const std::string& charges_vat) {
  const bool micro = charges_vat == "NO";
  return {{"territory", "FR_METRO"},
          {"isMicro", micro},
          {"microActivity", micro ? nlohmann::json("SERVICES_BIC") : nlohmann::json(nullptr)},
          {"cfpCategory", micro ? nlohmann::json("ARTISAN") : nlohmann::json(nullptr)},
          {"vlOption", micro ? nlohmann::json(false) : nlohmann::json(nullptr)},
          {"activityStart", nullptr},
          {"chargesVat", charges_vat},
          {"declarationPeriod", micro ? nlohmann::json("TRIMESTRIELLE") : nlohmann::json(nullptr)},
          {"secondMicroActivity", nullptr}};
}

// A 60 × 24 stroke of dark ink on a transparent background.
inline constexpr const char* kSignaturePng =
    "iVBORw0KGgoAAAANSUhEUgAAADwAAAAYCAYAAACmwZ5SAAAAKklEQVR42u3PQQ0AQAjEQHSsf5+cieMDM0kFtAoAAGYk6U0ZPj8MAMAnD6Psyu3WMO+"
    "DAAAAAElFTkSuQmCC";

inline void save_identity(const ServiceProcess& service, const std::string& owner, const nlohmann::json& identity) {
  const Answer saved = put_json(service, "/company/identity", identity, owner);
  ASSERT_EQ(saved.status, 204) << saved.body.dump();
}

inline void confirm_taxes(const ServiceProcess& service, const std::string& owner, const std::string& charges_vat) {
  const auto answers = tax_answers(charges_vat);
  const Answer preview = service.post("/company/tax-settings/preview", answers, owner);
  ASSERT_EQ(preview.status, 200) << preview.body.dump();
  const Answer confirmed =
      service.post("/company/tax-settings", {{"answers", answers}, {"rates", preview.body["rates"]}}, owner);
  ASSERT_EQ(confirmed.status, 204) << confirmed.body.dump();
}

inline void set_up_company(const ServiceProcess& service, const std::string& owner,
                           const std::string& charges_vat = "YES",
                           const nlohmann::json& identity = sole_trader_identity()) {
  save_identity(service, owner, identity);
  confirm_taxes(service, owner, charges_vat);
  const Answer signature =
      put_json(service, "/company/signature", {{"imagePngBase64", kSignaturePng}, {"source", "DRAWN"}}, owner);
  ASSERT_EQ(signature.status, 204) << signature.body.dump();
}

}  // namespace pelmar::testing

#pragma once
// The company's connection to the e-invoicing platform: activation on the platform's own page
// (identity checked there), the directory entry that makes supplier invoices arrive here, the
// disconnection, and the reading of the platform (at most once a minute).
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "einvoice/local_platform.h"
#include "service.h"

namespace pelmar {

// The state of a company with no row yet is `AUCUN`.
std::string connection_state(Db& db, const std::string& organization_id);

class EinvoiceConnection {
 public:
  EinvoiceConnection(Services& s, std::shared_ptr<LocalPlatform> platform) : s_(s), platform_(std::move(platform)) {}

  nlohmann::json status(const std::string& organization_id);
  // The platform page's address where the owner proves the company's identity.
  std::string activate(const std::string& organization_id);
  // The platform's page ends the activation: `ACTIF`, or `NON_INSCRIT` when the company's
  // invoices still arrive elsewhere. Unknown tokens answer 404 (false).
  bool finish_by_token(const std::string& token, const std::string& outcome);
  void finish(const std::string& organization_id, const std::string& outcome);
  nlohmann::json activation_page_values(const std::string& token);
  void take_directory(const std::string& organization_id);
  void disconnect(const std::string& organization_id);
  // Checks the company may read the platform now and marks the reading; the caller pulls.
  void start_refresh(Db& db, const std::string& organization_id);

  Services& services() { return s_; }
  LocalPlatform& platform() { return *platform_; }

 private:
  Services& s_;
  std::shared_ptr<LocalPlatform> platform_;
};

}  // namespace pelmar

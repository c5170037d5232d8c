#pragma once
// What happens to a quote once signed: the client accepts it (its articles are
// reserved) or refuses it; the owner corrects it (an editable copy replaces it)
// or cancels it once accepted (the reserved stock comes back).
//
// SIGNE --accept--> ACCEPTE --cancel--> ANNULE
//   |---refuse--> REFUSE
//   +---correct-> REMPLACE (the copy starts as a BROUILLON flagged as its correction)
#include <nlohmann/json.hpp>
#include <string>

#include "service.h"

namespace pelmar {

class QuoteLifecycle {
 public:
  explicit QuoteLifecycle(Services& services);

  // `{alreadyAccepted, reserved, toOrder, folderId}`; a second acceptance changes nothing.
  nlohmann::json accept(const std::string& organization_id, const std::string& user_id, const std::string& quote_id);
  nlohmann::json refuse(const std::string& organization_id, const std::string& quote_id);
  // FACTURE_EXISTE once an invoice or an active deposit exists.
  nlohmann::json cancel(const std::string& organization_id, const std::string& user_id, const std::string& quote_id);
  // The new draft record.
  nlohmann::json correct(const std::string& organization_id, const std::string& quote_id);

 private:
  Services& s_;
};

}  // namespace pelmar

#pragma once
// What happens to a quote once signed: the client accepts it (its articles are
// reserved) or refuses it; the owner corrects it (an editable copy replaces it)
// or cancels it once accepted (the reserved stock comes back).
//
// SIGNE --accept--> ACCEPTE --cancel--> ANNULE
//   |---refuse--> REFUSE
//   +---correct-> REMPLACE (the copy starts as a BROUILLON flagged as its correction)
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "quotes/quotes.h"
#include "service.h"

namespace pelmar {

// The administrative folder an accepted quote opens when it holds an article linked to a piece
// list: opened once, in the acceptance's transaction, when `may_open`; the one opened before
// otherwise. Handed in by the folders area where the service is built.
using AcceptanceFolder =
    std::function<std::optional<std::string>(Db& db, const QuoteRecord& quote, bool may_open, TimePoint now)>;

class QuoteLifecycle {
 public:
  explicit QuoteLifecycle(Services& services, AcceptanceFolder folder = nullptr);

  // `{alreadyAccepted, reserved, toOrder, folderId}`; a second acceptance changes nothing.
  nlohmann::json accept(const std::string& organization_id, const std::string& user_id, const std::string& quote_id);
  nlohmann::json refuse(const std::string& organization_id, const std::string& quote_id);
  // FACTURE_EXISTE once an invoice or an active deposit exists.
  nlohmann::json cancel(const std::string& organization_id, const std::string& user_id, const std::string& quote_id);
  // The new draft record.
  nlohmann::json correct(const std::string& organization_id, const std::string& quote_id);

 private:
  Services& s_;
  AcceptanceFolder folder_;
};

}  // namespace pelmar

#pragma once
// The catalog: items the business sells (stocked articles and services) and
// the stock movements of articles, entered as receptions and recounts.
#include <nlohmann/json.hpp>
#include <string>

#include "catalog/item_input.h"
#include "service.h"

namespace pelmar {

inline constexpr int kMaxActiveItems = 500;

class Catalog {
 public:
  explicit Catalog(Services& services);

  // Active or withdrawn items, by label; field workers never see buying prices.
  nlohmann::json items(const std::string& organization_id, bool archived, bool for_field_worker);
  // `{confirmed, chargesVat, options}` for the organisation's territory.
  nlohmann::json vat_categories(const std::string& organization_id);
  nlohmann::json create(const std::string& organization_id, const ItemInput& input);
  nlohmann::json update(const std::string& organization_id, const std::string& item_id, const ItemInput& input);
  nlohmann::json set_archived(const std::string& organization_id, const std::string& item_id, bool archived);
  // `quantity` is the text the owner typed, read by the program's own rule for the item's unit.
  nlohmann::json reception(const std::string& organization_id, const std::string& user_id, const std::string& item_id,
                           const std::string& quantity, const std::string& note);
  nlohmann::json recount(const std::string& organization_id, const std::string& user_id, const std::string& item_id,
                         const std::string& counted, const std::string& note);
  // Newest first.
  nlohmann::json movements(const std::string& organization_id, const std::string& item_id);

 private:
  Services& s_;
};

}  // namespace pelmar

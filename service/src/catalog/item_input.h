#pragma once
// The body of an item's creation or update, checked against its contract.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pelmar {

inline constexpr std::int64_t kMaxPriceCents = 100'000'000;  // 1 000 000 €

// An optional field of an update: absent keeps the stored value.
template <class T>
struct Given {
  bool present = false;
  T value{};
};

struct ItemInput {
  std::string kind;  // ARTICLE or PRESTATION
  std::string label;
  std::optional<std::string> reference;
  std::string unit;
  std::int64_t unit_price_cents = 0;
  std::string vat_category;
  std::optional<std::int64_t> purchase_price_cents;
  Given<bool> on_request_link;
  Given<std::optional<std::int64_t>> restock_days;
  Given<std::optional<std::int64_t>> duration_minutes;
};

ItemInput read_item_input(const nlohmann::json& body);

}  // namespace pelmar

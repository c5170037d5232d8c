#include "catalog/stock.h"

namespace pelmar {

nlohmann::json stock_json(std::int64_t physical_milli, std::int64_t reserved_milli) {
  const std::int64_t sellable = physical_milli - reserved_milli;
  nlohmann::json stock = {{"physicalMilli", physical_milli},
                          {"reservedMilli", reserved_milli},
                          {"sellableMilli", sellable}};
  if (physical_milli < 0) {
    stock["state"] = "A_VERIFIER";
  } else if (sellable < 0) {
    stock["state"] = "A_COMMANDER";
    stock["missingMilli"] = -sellable;
  } else if (sellable == 0) {
    stock["state"] = "EPUISE";
  } else {
    stock["state"] = "DISPONIBLE";
  }
  return stock;
}

}  // namespace pelmar

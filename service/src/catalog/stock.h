#pragma once
// The stock of an article: what is physically there, what accepted quotes
// reserve, and the state the program shows from them.
#include <cstdint>
#include <nlohmann/json.hpp>

namespace pelmar {

// A physical stock beyond a million units (in thousandths) is refused with SOLDE_HORS_BORNES.
inline constexpr std::int64_t kMaxStockMilli = 1'000'000'000;

// `{physicalMilli, reservedMilli, sellableMilli, state, missingMilli?}`:
// A_VERIFIER when more left than was there, A_COMMANDER when reservations exceed the stock
// (missingMilli says how much), EPUISE when nothing is left to sell, else DISPONIBLE.
nlohmann::json stock_json(std::int64_t physical_milli, std::int64_t reserved_milli);

}  // namespace pelmar

#pragma once
// The stock of an article: what is physically there, what accepted quotes
// reserve, and the state the program shows from them.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "common/clock.h"
#include "store/store.h"

namespace pelmar {

// A physical stock beyond a million units (in thousandths) is refused with SOLDE_HORS_BORNES.
inline constexpr std::int64_t kMaxStockMilli = 1'000'000'000;

// `{physicalMilli, reservedMilli, sellableMilli, state, missingMilli?}`:
// A_VERIFIER when more left than was there, A_COMMANDER when reservations exceed the stock
// (missingMilli says how much), EPUISE when nothing is left to sell, else DISPONIBLE.
nlohmann::json stock_json(std::int64_t physical_milli, std::int64_t reserved_milli);

struct StockMove {
  std::string organization_id;
  std::string item_id;
  // RECEPTION, RECOMPTE, RESERVATION, LIBERATION; SORTIE_RESERVEE and SORTIE_DIRECTE when an
  // invoice is issued, RETOUR_CLIENT when a credit note takes articles back.
  const char* kind;
  std::int64_t physical_delta_milli = 0;
  std::int64_t reserved_delta_milli = 0;
  std::string note;  // empty for none
  std::string user_id;
};

// Records one movement in the article's history and applies it to the article, inside the
// caller's transaction; the caller has checked the bounds.
void record_stock_move(Db& db, const StockMove& move, TimePoint now);
// Whether a physical stock of `physical_milli` may move by `delta_milli`: neither the move nor the
// stock it leaves may go past a million units either way (STOCK_HORS_BORNES otherwise).
bool physical_move_allowed(std::int64_t physical_milli, std::int64_t delta_milli);

}  // namespace pelmar

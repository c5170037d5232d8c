#pragma once
// The stock an accepted quote holds: its articles are reserved when the
// client accepts, and the reservation is released when the quote is cancelled.
// Each move is a stock movement of the article, like receptions and recounts.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "quotes/quotes.h"
#include "store/store.h"

namespace pelmar {

struct Reservation {
  std::string label;
  std::string unit;
  std::int64_t qty_milli = 0;      // what stock covers
  std::int64_t missing_milli = 0;  // what must be ordered
};

// Reserves every stocked article of the quote's lines (quantities of one article added up),
// throwing STOCK_HORS_BORNES when a reservation would go past the stock bounds.
std::vector<Reservation> reserve_quote_stock(Db& db, const QuoteRecord& quote, const std::string& user_id,
                                             TimePoint now);
// Gives back what the quote reserved; nothing when it reserved nothing.
void release_quote_stock(Db& db, const QuoteRecord& quote, const std::string& user_id, TimePoint now);
// Inside the issuing of the quote's invoice: what the quote still reserves of an article is taken
// by what leaves the stock, at most `qty_milli`; the reservation shrinks by it and it is returned.
std::int64_t take_reserved(Db& db, const std::string& organization_id, const std::string& quote_id,
                           const std::string& item_id, std::int64_t qty_milli);
// The reservations recorded for the quote, as an acceptance answers them.
std::vector<Reservation> recorded_reservations(Db& db, const std::string& quote_id);

// `{alreadyAccepted, reserved, toOrder, folderId}`.
nlohmann::json acceptance_json(bool already_accepted, const std::vector<Reservation>& reservations,
                               const std::optional<std::string>& folder_id);

}  // namespace pelmar

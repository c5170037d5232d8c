#pragma once
// The quotes section of a client's sheet.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "common/clock.h"
#include "store/store.h"

namespace pelmar {

// The client's quotes, latest change first: number, display state, total and signing date,
// at most `limit` lines; `count` counts them all.
nlohmann::json client_quotes_section(Db& db, const std::string& organization_id, const std::string& client_id,
                                     const std::string& time_zone, TimePoint now, std::size_t limit);

}  // namespace pelmar

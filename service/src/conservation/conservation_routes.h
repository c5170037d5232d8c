#pragma once
// The erasure notices (`GET /conservation`): what the service is about to erase in the next 30
// days, grouped by day of erasure. The areas that keep files hand in their due erasures where the
// service is built, so that this one includes none of them.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "http/api.h"
#include "service.h"

namespace pelmar {

// Lines `{kind, id, label, count, purgeOn}` of what one area erases between `today` and `last_day`.
using ErasureSource = std::function<nlohmann::json(Db& db, const std::string& organization_id, const std::string& today,
                                                   const std::string& last_day)>;

// `[{id, purgeOn, lines: [{kind, id, count, label}]}]`, the nearest day first.
nlohmann::json erasure_notices(Db& db, const std::string& organization_id, TimePoint now,
                               const std::vector<ErasureSource>& sources);

void add_conservation_routes(Api& api, Services& services, std::vector<ErasureSource> sources);

}  // namespace pelmar

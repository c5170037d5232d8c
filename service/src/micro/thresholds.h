#pragma once
// `ThresholdsReport`: the year's cash against the VAT franchise limits and the micro-enterprise
// ceiling, one gauge per limit followed, with the day the limit would be passed at the recent pace.
#include <nlohmann/json.hpp>
#include <string>

#include "micro/micro_facts.h"
#include "store/store.h"

namespace pelmar {

nlohmann::json thresholds_report(Db& db, const std::string& organization_id, const MicroFacts& facts, int year);

}  // namespace pelmar

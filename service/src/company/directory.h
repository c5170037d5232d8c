#pragma once
// The stand-in's company directory: a few seeded establishments, looked up by SIRET
// the way the official directory answers (found, masked, closed, not found).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pelmar {

// `CompanyLookupResult` of a checked SIRET (never `UNAVAILABLE`: that is the caller's switch).
nlohmann::json lookup_company(const std::string& siret);
// The identity fields the directory publishes for a SIRET it shows in full, if any.
std::optional<nlohmann::json> published_identity(const std::string& siret);

}  // namespace pelmar

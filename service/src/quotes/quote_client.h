#pragma once
// The client of a quote as the quote answers carry it (the client record's shape).
#include <nlohmann/json.hpp>
#include <string>

#include "store/store.h"

namespace pelmar {

bool client_exists(Db& db, const std::string& organization_id, const std::string& client_id);
bool client_anonymized(Db& db, const std::string& organization_id, const std::string& client_id);
// The client record, or null when it is no longer there.
nlohmann::json client_record(Db& db, const std::string& organization_id, const std::string& client_id);

}  // namespace pelmar

#pragma once
// Checks of the client a quote names.
#include <string>

#include "store/store.h"

namespace pelmar {

bool client_exists(Db& db, const std::string& organization_id, const std::string& client_id);
bool client_anonymized(Db& db, const std::string& organization_id, const std::string& client_id);

}  // namespace pelmar

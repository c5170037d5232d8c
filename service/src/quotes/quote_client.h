#pragma once
// Checks of the client and the catalog items a quote or an invoice names.
#include <optional>
#include <string>
#include <vector>

#include "quotes/quote_input.h"
#include "store/store.h"

namespace pelmar {

// Refuses what the service cannot keep: a client (404 CLIENT_INTROUVABLE) or an item
// (404 ARTICLE_INTROUVABLE) that is not the organisation's.
void check_references(Db& db, const std::string& organization_id, const std::optional<std::string>& client_id,
                      const std::vector<QuoteLineInput>& lines);

bool client_exists(Db& db, const std::string& organization_id, const std::string& client_id);
bool client_anonymized(Db& db, const std::string& organization_id, const std::string& client_id);

}  // namespace pelmar

#pragma once
// A stored client as every answer shows it (the clients area's own lists and pages, and the
// quotes that carry their client).
#include <nlohmann/json.hpp>
#include <string>

#include "store/store.h"

namespace pelmar {

// The columns `client_json` reads, in its order.
extern const char* const kClientColumns;

// One row selected with kClientColumns.
nlohmann::json client_json(SQLite::Statement& row);

// The client, or null when the organisation has none with this id.
nlohmann::json find_client(Db& db, const std::string& organization_id, const std::string& client_id);

// What a document that left the owner's hands prints of its client (name, address, kind, SIREN,
// country), kept when it is signed or issued; the contact details and the state are not printed.
nlohmann::json printed_client_block(const nlohmann::json& client);
// Today's record with the printed fields of the kept block in place: how to reach the client and
// whether it is archived or anonymised stay today's.
nlohmann::json with_printed_block(nlohmann::json client, const nlohmann::json& block);

}  // namespace pelmar

#pragma once
// A stored client as every answer shows it (the clients area's own lists and pages, and the
// quotes that carry their client).
#include <nlohmann/json.hpp>
#include <string>

#include "common/json_writer.h"
#include "store/store.h"

namespace pelmar {

// The columns `client_json` reads, in its order.
extern const char* const kClientColumns;

// One row selected with kClientColumns, written as JSON text (for the lists), or as a json value.
void write_client(JsonWriter& writer, SQLite::Statement& row);
nlohmann::json client_json(SQLite::Statement& row);

// The client, or null when the organisation has none with this id.
nlohmann::json find_client(Db& db, const std::string& organization_id, const std::string& client_id);

}  // namespace pelmar

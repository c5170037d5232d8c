#pragma once
#include "store/store.h"

namespace pelmar {

// Applies, in order and each in its own transaction, every migration newer
// than the database's `user_version`. Migrations are only ever appended.
void migrate(Db& db);
int schema_version_target();

}  // namespace pelmar

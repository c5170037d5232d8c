#pragma once
// What a database of an earlier version lacks, taken away from one of today, so that the
// migrations since run again on top of what it holds.
#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

namespace pelmar::testing {

// The totals kept for the lists (migration 13) and their indexes: the schema of version 12.
inline void undo_kept_list_totals(SQLite::Database& db) {
  for (const char* trigger : {"quote_line_added", "quote_line_changed", "quote_line_removed", "quote_pricing_changed",
                              "confirmed_taxes_changed", "confirmed_taxes_added", "confirmed_taxes_removed"})
    db.exec(std::string("DROP TRIGGER ") + trigger);
  for (const char* index : {"quotes_to_price", "quotes_listed", "quotes_client_activity", "clients_listed"})
    db.exec(std::string("DROP INDEX ") + index);
  db.exec("CREATE INDEX quotes_by_organization ON quotes(organization_id, updated_at)");
  db.exec("CREATE INDEX clients_by_organization ON clients(organization_id, archived)");
  db.exec("ALTER TABLE quotes DROP COLUMN total_ttc_cents");
  db.exec("PRAGMA user_version = 12");
}

}  // namespace pelmar::testing

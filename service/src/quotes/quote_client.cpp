/*
 * Checks that the client and catalog items a quote refers to belong to the organization.
 */
#include "quotes/quote_client.h"

#include "common/failure.h"

namespace pelmar {

bool client_exists(Db& db, const std::string& organization_id, const std::string& client_id) {
  SQLite::Statement q(db, "SELECT 1 FROM clients WHERE id = ? AND organization_id = ?");
  q.bind(1, client_id);
  q.bind(2, organization_id);
  return q.executeStep();
}

bool client_anonymized(Db& db, const std::string& organization_id, const std::string& client_id) {
  SQLite::Statement q(db, "SELECT anonymized_at IS NOT NULL FROM clients WHERE id = ? AND organization_id = ?");
  q.bind(1, client_id);
  q.bind(2, organization_id);
  // An unknown client also gives false, so this does not prove that the client exists. The step
  // comes first because a column can be read only on a row.
  return q.executeStep() && q.getColumn(0).getInt() != 0;
}

void check_references(Db& db, const std::string& organization_id, const std::optional<std::string>& client_id,
                      const std::vector<QuoteLineInput>& lines) {
  if (client_id && !client_exists(db, organization_id, *client_id)) throw not_found("CLIENT_INTROUVABLE");
  SQLite::Statement q(db, "SELECT 1 FROM catalog_items WHERE id = ? AND organization_id = ?");
  for (const auto& line : lines) {
    if (!line.catalog_item_id) continue;
    q.bind(1, *line.catalog_item_id);
    q.bind(2, organization_id);
    if (!q.executeStep()) throw not_found("ARTICLE_INTROUVABLE");
    // The statement is reused for each line, and SQLite refuses new bindings until a stepped
    // statement is reset.
    q.reset();
  }
}

}  // namespace pelmar

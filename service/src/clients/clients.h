#pragma once
// The owner's clients: private persons and businesses, archived when no longer
// offered for new documents, anonymised for good when asked.
#include <nlohmann/json.hpp>
#include <string>

#include "clients/client_input.h"
#include "service.h"

namespace pelmar {

class Clients {
 public:
  explicit Clients(Services& services);

  // `{clients}` and, with the summary, `{clients, summaries}`.
  nlohmann::json list(const std::string& organization_id, bool archived, bool with_summary);
  // `{client, totals, sections}`; with a section key, only that section with all its lines.
  nlohmann::json overview(const std::string& organization_id, const std::string& client_id,
                          const std::string& section);
  nlohmann::json create(const std::string& organization_id, const ClientInput& input);
  nlohmann::json update(const std::string& organization_id, const std::string& client_id, const ClientInput& input);
  void archive(const std::string& organization_id, const std::string& client_id);
  void restore(const std::string& organization_id, const std::string& client_id);
  void anonymize(const std::string& organization_id, const std::string& client_id);

 private:
  Services& s_;
};

}  // namespace pelmar

#pragma once
// The owner's clients: private persons and businesses, archived when no longer
// offered for new documents, anonymised for good when asked.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "clients/client_input.h"
#include "service.h"

namespace pelmar {

// A section of the client's sheet kept by another area: that area's documents naming the client,
// as `{key, count, lines}` with at most `limit` lines. The areas hand theirs in where the
// service is put together, so that this one includes none of them.
struct ClientSection {
  std::string key;
  std::function<nlohmann::json(Db& db, const std::string& organization_id, const std::string& client_id,
                               const std::string& time_zone, TimePoint now, std::size_t limit)>
      read;
};

// What is due from a client, and when any of its invoices last changed.
struct ClientDue {
  std::int64_t due_cents = 0;
  std::int64_t due_count = 0;
  std::optional<std::int64_t> last_activity_ms;
};

// What the invoicing area tells of the client's invoices, handed in like the sections.
struct ClientInvoicing {
  // By client, or for the one given.
  std::function<std::map<std::string, ClientDue>(Db& db, const std::string& organization_id, const std::string& today,
                                                 const std::optional<std::string>& client_id)>
      dues;
  // Invoiced in the year, including tax, credit notes deducted.
  std::function<std::int64_t(Db& db, const std::string& organization_id, const std::string& client_id, int year)>
      invoiced;
};

class Clients {
 public:
  explicit Clients(Services& services, std::vector<ClientSection> sections = {}, ClientInvoicing invoicing = {});

  // `{clients}` and, with the summary, `{clients, summaries}`, as JSON text (JsonWriter).
  std::string list(const std::string& organization_id, bool archived, bool with_summary);
  // `{client, totals, sections}`; with a section key, only that section with all its lines.
  nlohmann::json overview(const std::string& organization_id, const std::string& client_id, const std::string& section);
  nlohmann::json create(const std::string& organization_id, const ClientInput& input);
  nlohmann::json update(const std::string& organization_id, const std::string& client_id, const ClientInput& input);
  void archive(const std::string& organization_id, const std::string& client_id);
  void restore(const std::string& organization_id, const std::string& client_id);
  void anonymize(const std::string& organization_id, const std::string& client_id);

 private:
  Services& s_;
  std::vector<ClientSection> sections_;
  ClientInvoicing invoicing_;
};

}  // namespace pelmar

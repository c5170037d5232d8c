#pragma once
// What the route sweep needs to call a route for real: how to make the record a path
// parameter names, what body a route takes, which routes are public on purpose and what
// they must answer. A new area adds a line here for each new kind of id and each body.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "service_process.h"

namespace pelmar::testing {

// Any answer, JSON or file: the sweep scans its bytes for other organisations' ids.
struct RawAnswer {
  int status = 0;  // 0 when no answer came
  std::string bytes;
  nlohmann::json json() const;  // null when the body is not JSON
};

// What a call sends: a query (with its `?`), the body, its media type and any other headers.
struct Outgoing {
  std::string query;
  std::string body = "{}";
  std::string media_type = "application/json";
  httplib::Headers headers = {};
  static Outgoing of(const nlohmann::json& body) { return {"", body.dump(), "application/json"}; }
};

// One organisation of the sweep: its owner, one paired field worker, and their calls.
class SweepOrg {
 public:
  SweepOrg(const ServiceProcess& service, std::string email, std::string name);

  const std::string& email() const { return email_; }
  const std::string& owner() const { return owner_; }
  const std::string& field_worker() const { return field_worker_; }
  // The organisation's id and its users' ids, which no other organisation may ever read.
  const std::vector<std::string>& own_ids() const { return own_ids_; }

  RawAnswer send(const std::string& method, const std::string& path, const Outgoing& out,
                 const std::string& token) const;
  // A call of the owner that must succeed (the fixtures' own steps); throws otherwise.
  nlohmann::json owner_call(const std::string& method, const std::string& path, const nlohmann::json& body = {}) const;
  // A second session of the owner, or of a newly paired field worker, for routes that end the one they run in.
  std::string new_owner_session() const;
  std::string new_field_session() const;

 private:
  const ServiceProcess& service_;
  std::string email_;
  std::string owner_;
  std::string field_worker_;
  std::vector<std::string> own_ids_;
};

// The values of the path parameters made so far for one call, by name.
using PathIds = std::map<std::string, std::string>;
// Makes in the organisation the record a path parameter names; the earlier parameters are given.
using IdMaker = std::function<std::string(const SweepOrg&, const PathIds& earlier)>;
using OutgoingMaker = std::function<Outgoing(const SweepOrg&)>;

// By the segment before the parameter and the parameter itself, as in "quotes/{id}".
const std::map<std::string, IdMaker>& id_makers();
// Path parameters that name no record of an organisation (a file format, a kind of row), with the
// value the sweep puts in, by the same key; they are not ids another organisation must be refused.
const std::map<std::string, std::string>& plain_path_values();
// By "METHOD /path"; a route not named here is sent `{}`.
const std::map<std::string, OutgoingMaker>& outgoing_by_route();

// A public route, called without a session against an organisation's address: what it must answer.
// A route whose path holds a secret of the organisation is called on the address it was given.
struct PublicRoute {
  OutgoingMaker request;
  int status;
  std::function<std::string(const SweepOrg&)> path = nullptr;
};
const std::map<std::string, PublicRoute>& public_routes();
// Routes a field worker may call, with the access they are registered with (`ANY_SESSION` or
// `FIELD_WORKER`); every other route that is not public is the owner's alone.
const std::map<std::string, std::string>& field_worker_routes();
// Routes that end the session they are called with: the sweep gives them a session of their own.
const std::set<std::string>& session_ending_routes();

// The company setup an owner goes through before signing quotes, made through its own routes.
void complete_company_setup(const SweepOrg& org);
// A new quote draft of one line for that client (or none), as a device sends it.
nlohmann::json quote_draft_body(const nlohmann::json& client_id);
// A client an invoice may be issued to (address, and private person or business), named `name`.
nlohmann::json invoiced_client_body(const std::string& name);
// An invoice draft of one line for that client (or none).
nlohmann::json invoice_draft_body(const nlohmann::json& client_id);

}  // namespace pelmar::testing

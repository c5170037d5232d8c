#pragma once
// The HTTP surface: routes with the role each needs (default deny), body
// limits checked on the headers before anything is read, CORS, and the one
// map from typed failures to statuses and `{"error": CODE}` bodies.
#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "http/cors.h"
#include "http/front.h"

namespace pelmar {

// Who may call a route. Owner routes refuse field workers with 403.
enum class Access { Public, AnySession, Owner, FieldWorker };

struct Caller {
  std::string user_id;
  std::string organization_id;
  std::string role;  // ADMIN or FIELD
  std::string token_hash;
};

class Call {
 public:
  Call(const httplib::Request& req, const std::vector<std::string>& names, std::optional<Caller> caller)
      : req_(req), names_(names), caller_(std::move(caller)) {}
  const httplib::Request& request() const { return req_; }
  // The session's user; only routes that are not public reach their handler with one.
  const Caller& caller() const { return *caller_; }
  const std::string& organization_id() const { return caller_->organization_id; }
  // A `{name}` segment of the route's path.
  std::string param(const std::string& name) const;
  // The body as a JSON object (an empty body reads as `{}`); 400 otherwise.
  nlohmann::json json_body() const;
  // The peer's address, for per-client attempt caps.
  const std::string& remote_address() const { return req_.remote_addr; }

 private:
  const httplib::Request& req_;
  const std::vector<std::string>& names_;
  std::optional<Caller> caller_;
};

struct Reply {
  int status = 200;
  nlohmann::json body;
  // A file answer: its bytes with their stored media type, never sniffed by the receiver.
  std::string bytes;
  std::string media_type;
  // Headers of the answer beyond the type (a public page's policy, a redirection's Location).
  std::vector<std::pair<std::string, std::string>> headers;
  static Reply json(nlohmann::json body, int status = 200) { return {status, std::move(body), {}, {}, {}}; }
  static Reply no_content() { return {204, nullptr, {}, {}, {}}; }
  // JSON already written as text (a long list written as it goes).
  static Reply json_text(std::string text) { return {200, nullptr, std::move(text), "application/json", {}}; }
  static Reply file(std::string bytes, std::string media_type) {
    return {200, nullptr, std::move(bytes), std::move(media_type), {}};
  }
};

inline constexpr size_t kJsonBodyLimit = 64 * 1024;

// How a route that answers pages (a public page a browser shows) answers a refusal, whether of its
// headers (a body too large) or of its handler: a page of its own instead of the JSON error body.
using RefusalPage = std::function<Reply(int status, const std::string& code)>;

// What a route accepts as body, checked on the headers before any byte is read.
struct BodyRule {
  size_t max_bytes = kJsonBodyLimit;
  bool json = true;  // false for uploads, whose handler types the bytes itself
  RefusalPage refusal_page = nullptr;
};
inline BodyRule json_body(size_t max_bytes = kJsonBodyLimit) { return {max_bytes, true, nullptr}; }
inline BodyRule raw_body(size_t max_bytes) { return {max_bytes, false, nullptr}; }
// A page route: any body up to `max_bytes` (none for a GET), refusals shown by `refusals`.
inline BodyRule page_body(size_t max_bytes, RefusalPage refusals) { return {max_bytes, false, std::move(refusals)}; }

using RouteHandler = std::function<Reply(Call&)>;

// A registered route as the table holds it, for whoever must go through every route.
struct RouteEntry {
  std::string method;
  std::string path;  // with its `{name}` segments
  Access access;
  std::vector<std::string> params;  // the `{name}` segments, in order
  BodyRule body;
};

using Authenticator = std::function<std::optional<Caller>(const std::string& token)>;

class Api {
 public:
  Api(std::vector<std::string> allowed_origins, Authenticator authenticate);

  // `path` uses `{name}` for a segment, for instance `/team/{userId}/disable`. A `{token}` segment
  // is a secret of a public address: the log shows the route's path in place of the address.
  void add(const std::string& method, const std::string& path, Access access, RouteHandler handler,
           BodyRule body = json_body());

  // Binds; false when the address is busy or unusable. Port 0 picks a free port.
  bool bind(const std::string& host, int port);
  int port() const { return front_.port(); }
  // Every route added so far, in the order of registration.
  std::vector<RouteEntry> routes() const;
  // Serves until stop(); requests under way finish first, unfinished ones are dropped.
  void run();
  void stop();

 private:
  struct Route {
    std::string method;
    std::string path;
    std::regex pattern;
    std::vector<std::string> names;
    Access access;
    BodyRule body;
    RouteHandler handler;
  };
  const Route* find(const std::string& method, const std::string& path) const;
  httplib::Server::HandlerResponse before_reading(const httplib::Request& req, httplib::Response& res) const;
  void serve(const Route& route, const httplib::Request& req, httplib::Response& res) const;

  // The library parses, routes and answers requests the front has received in full.
  struct Processor : httplib::Server {
    using httplib::Server::process_request;
  };

  Processor server_;
  Cors cors_;
  Authenticator authenticate_;
  std::vector<std::unique_ptr<Route>> routes_;
  std::vector<const Route*> secret_routes_;
  size_t largest_body_ = kJsonBodyLimit;
  Front front_;
};

// Writes `{"error": code}` (plus issues) with the status of a failure kind.
void write_failure(httplib::Response& res, int status, const std::string& code, const nlohmann::json& issues = nullptr);

}  // namespace pelmar

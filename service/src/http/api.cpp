#include "http/api.h"

#include <SQLiteCpp/Exception.h>

#include <algorithm>

#include "common/background.h"
#include "common/failure.h"
#include "common/log.h"
#include "http/refusal.h"

namespace pelmar {

namespace {
int status_of(FailureKind kind) {
  switch (kind) {
    case FailureKind::Invalid: return 400;
    case FailureKind::Unauthenticated: return 401;
    case FailureKind::Forbidden: return 403;
    case FailureKind::NotFound: return 404;
    case FailureKind::Conflict: return 409;
    case FailureKind::Gone: return 410;
    case FailureKind::TooLarge: return 413;
    case FailureKind::UnsupportedType: return 415;
    case FailureKind::Unprocessable: return 422;
    case FailureKind::TooMany: return 429;
    case FailureKind::Unavailable: return 503;
  }
  return 500;
}

// The code of an answer that no handler filled (an unknown path, a request the library could not read).
std::string default_code(int status) {
  switch (status) {
    case 400: return "INVALIDE";
    case 414: return "TROP_GROS";
    case 431: return "TROP_GROS";
    case 401: return "SESSION_INVALIDE";
    case 403: return "ACCES_REFUSE";
    case 404: return "INTROUVABLE";
    case 411: return "LONGUEUR_REQUISE";
    case 413: return "TROP_GROS";
    case 415: return "TYPE_NON_ACCEPTE";
    case 422: return "FICHIER_REFUSE";
    case 429: return "TROP_D_ESSAIS";
    case 503: return "INDISPONIBLE";
    default: return "ERREUR_INTERNE";
  }
}

std::string bearer_token(const httplib::Request& req) {
  const auto value = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  if (value.size() <= prefix.size() || value.compare(0, prefix.size(), prefix) != 0) return "";
  return value.substr(prefix.size());
}

bool has_body(const httplib::Request& req) {
  return req.has_header("Content-Length") || req.has_header("Transfer-Encoding");
}

bool is_json_type(const std::string& content_type) {
  auto base = content_type.substr(0, content_type.find(';'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (auto& c : base) c = char(std::tolower(static_cast<unsigned char>(c)));
  return base == "application/json";
}
}  // namespace

void write_failure(httplib::Response& res, int status, const std::string& code, const nlohmann::json& issues) {
  res.status = status;
  res.set_content(refusal_body(code, issues), "application/json");
}

namespace {
void write_reply(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) res.set_header(name, value);
  if (!reply.media_type.empty()) {
    res.set_content(reply.bytes, reply.media_type);
    res.set_header("X-Content-Type-Options", "nosniff");
  } else if (reply.status != 204) {
    res.set_content(reply.body.dump(), "application/json");
  }
}

// The refusal of a route, as its own page when it shows pages.
void refuse(const BodyRule& rule, httplib::Response& res, int status, const std::string& code,
            const nlohmann::json& issues = nullptr) {
  if (rule.refusal_page) write_reply(res, rule.refusal_page(status, code));
  else write_failure(res, status, code, issues);
}
}  // namespace

std::string Call::param(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return req_.matches[i + 1].str();
  throw std::logic_error("route has no parameter " + name);
}

nlohmann::json Call::json_body() const {
  if (req_.body.empty()) return nlohmann::json::object();
  auto body = nlohmann::json::parse(req_.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) throw invalid_field("", "objet JSON attendu");
  return body;
}

Api::Api(std::vector<std::string> allowed_origins, Authenticator authenticate)
    : cors_(std::move(allowed_origins)),
      authenticate_(std::move(authenticate)),
      front_({[this](httplib::Stream& stream, bool close_after, bool& client_closes) {
                // Work a handler leaves for after its answer starts once the answer is written.
                Background::Held after_the_answer;
                return server_.process_request(stream, close_after, client_closes, nullptr);
              },
              [this](const std::string& method, const std::string& path) -> std::optional<size_t> {
                const Route* route = find(method, path);
                if (!route) return std::nullopt;
                return route->body.max_bytes;
              }}) {
  // A backstop only: every route's own limit is checked on the headers first.
  server_.set_payload_max_length(kJsonBodyLimit);
  // What the answers' Keep-Alive header announces; the front keeps connections that way.
  server_.set_keep_alive_max_count(1000);
  server_.set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(front_limits::kIdle).count());
  server_.set_pre_routing_handler(
      [this](const httplib::Request& req, httplib::Response& res) { return before_reading(req, res); });
  // The library's own refusals (a request line or header it cannot read, an address too long) get the
  // program's body too; a 400 of the library names no field.
  server_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty() || res.status < 400) return;
    write_failure(res, res.status, default_code(res.status),
                  res.status == 400 ? unreadable_request("requête illisible") : nlohmann::json());
  });
  server_.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    log_line("unexpected failure while serving a request");
    write_failure(res, 500, "ERREUR_INTERNE");
  });
  // Only the method, the path without its query and the status: no header, query or body is ever
  // logged, nor the token of a public address.
  server_.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    const std::string* shown = &req.path;
    for (const Route* r : secret_routes_)
      if (r->method == req.method && std::regex_match(req.path, r->pattern)) shown = &r->path;
    log_line(req.method + " " + *shown + " " + std::to_string(res.status));
  });
}

void Api::add(const std::string& method, const std::string& path, Access access, RouteHandler handler, BodyRule body) {
  auto route = std::make_unique<Route>();
  std::string regex;
  for (size_t i = 0; i < path.size();) {
    if (path[i] == '{') {
      auto end = path.find('}', i);
      route->names.push_back(path.substr(i + 1, end - i - 1));
      regex += "([^/]+)";
      i = end + 1;
    } else {
      if (std::string(".[]()*+?^$|\\").find(path[i]) != std::string::npos) regex.push_back('\\');
      regex.push_back(path[i++]);
    }
  }
  route->method = method;
  route->path = path;
  route->pattern = std::regex(regex);
  route->access = access;
  route->body = std::move(body);
  // The library's own limit is only a backstop behind each route's: it follows the largest one.
  largest_body_ = std::max(largest_body_, route->body.max_bytes);
  server_.set_payload_max_length(largest_body_);
  route->handler = std::move(handler);
  const Route* r = route.get();
  if (std::find(r->names.begin(), r->names.end(), "token") != r->names.end()) secret_routes_.push_back(r);
  routes_.push_back(std::move(route));

  auto wrapped = [this, r](const httplib::Request& req, httplib::Response& res) { serve(*r, req, res); };
  if (method == "GET") server_.Get(regex, wrapped);
  else if (method == "POST") server_.Post(regex, wrapped);
  else if (method == "PUT") server_.Put(regex, wrapped);
  else if (method == "DELETE") server_.Delete(regex, wrapped);
  else throw std::logic_error("unsupported method " + method);
}

std::vector<RouteEntry> Api::routes() const {
  std::vector<RouteEntry> out;
  for (const auto& r : routes_) out.push_back({r->method, r->path, r->access, r->names, r->body});
  return out;
}

const Api::Route* Api::find(const std::string& method, const std::string& path) const {
  for (const auto& r : routes_)
    if (r->method == method && std::regex_match(path, r->pattern)) return r.get();
  return nullptr;
}

httplib::Server::HandlerResponse Api::before_reading(const httplib::Request& req, httplib::Response& res) const {
  using HR = httplib::Server::HandlerResponse;
  if (req.method == "OPTIONS") {
    cors_.preflight(req, res);
    return HR::Handled;
  }
  cors_.decorate(req, res);
  const Route* route = find(req.method, req.path);
  if (!route) {
    write_failure(res, 404, "INTROUVABLE");
    return HR::Handled;
  }
  if (!has_body(req)) return HR::Unhandled;
  // Refusals from the headers alone. The front gives the library a body only when the route takes
  // its size, and closes the connection after an answer given without reading the body.
  // A body whose size is not announced could be of any size: refused before any of it is read.
  if (req.has_header("Transfer-Encoding")) {
    refuse(route->body, res, 411, "LONGUEUR_REQUISE");
    return HR::Handled;
  }
  const auto length = req.get_header_value<uint64_t>("Content-Length");
  if (length > route->body.max_bytes) {
    refuse(route->body, res, 413, "TROP_GROS");
    return HR::Handled;
  }
  if (length > 0 && route->body.json && !is_json_type(req.get_header_value("Content-Type"))) {
    write_failure(res, 415, "TYPE_NON_ACCEPTE");
    return HR::Handled;
  }
  return HR::Unhandled;
}

void Api::serve(const Route& route, const httplib::Request& req, httplib::Response& res) const {
  try {
    std::optional<Caller> caller;
    if (route.access != Access::Public) {
      const auto token = bearer_token(req);
      if (!token.empty()) caller = authenticate_(token);
      if (!caller) throw unauthenticated();
      const bool allowed = route.access == Access::AnySession ||
                           (route.access == Access::Owner && caller->role == "ADMIN") ||
                           (route.access == Access::FieldWorker && caller->role == "FIELD");
      if (!allowed) throw Failure(FailureKind::Forbidden, "ACCES_REFUSE");
    }
    Call call(req, route.names, std::move(caller));
    write_reply(res, route.handler(call));
  } catch (const Failure& f) {
    const int status = status_of(f.kind());
    refuse(route.body, res, status, f.code(), f.issues());
    if (status == 429) res.set_header("Retry-After", std::to_string(std::max(1L, f.retry_after_s())));
  } catch (const SQLite::Exception& e) {
    log_line(std::string("database failure: ") + e.getErrorStr());
    refuse(route.body, res, 500, "ERREUR_INTERNE");
  } catch (const std::exception& e) {
    log_line("unexpected failure while serving a request");
    refuse(route.body, res, 500, "ERREUR_INTERNE");
  }
}

bool Api::bind(const std::string& host, int port) { return front_.bind(host, port); }

void Api::run() { front_.run(); }

void Api::stop() { front_.stop(); }

}  // namespace pelmar

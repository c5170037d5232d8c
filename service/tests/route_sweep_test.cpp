// Every route of the service's own table, called as an intruder would: without a session,
// as a field worker on owner routes, as the owner of another organisation on this
// organisation's ids. A control organisation's records must come out unchanged, and no
// answer to the other owner may hold an id of theirs. A new route is swept by being
// registered; one the fixtures cannot feed fails here until route_fixtures.cpp names how.
#include <gtest/gtest.h>

#include <set>

#include "route_fixtures.h"

using nlohmann::json;
using namespace pelmar::testing;

namespace {

struct Route {
  std::string method;
  std::string path;
  std::string access;
  std::vector<std::string> params;
  std::string key() const { return method + " " + path; }
  bool test_hook() const { return path.rfind("/_test/", 0) == 0; }
};

std::vector<Route> route_table(const ServiceProcess& service) {
  const Answer listed = service.get("/_test/routes");
  if (listed.status != 200 || !listed.body.is_array()) throw std::runtime_error("no route table");
  std::vector<Route> routes;
  for (const auto& r : listed.body) routes.push_back({r["method"], r["path"], r["access"], r["params"]});
  return routes;
}

// The fixtures name a parameter by the segment before it: "quotes/{id}" in "/quotes/{id}/pdf".
std::string id_key(const std::string& path, const std::string& param) {
  const std::string braced = "{" + param + "}";
  const auto prefix = path.substr(0, path.find(braced) + braced.size());
  const auto last = prefix.rfind('/');
  const auto before = last == 0 ? std::string::npos : prefix.rfind('/', last - 1);
  return prefix.substr(before == std::string::npos ? last + 1 : before + 1);
}

// A route's path with its parameters made in one organisation (once each when `kept` is given),
// and the same path with unknown ids in their place.
struct MadePath {
  std::string path;
  std::string unknown_path;
  std::vector<std::string> ids;  // the organisation's ids in the path
  std::string missing;           // the parameter no fixture makes
};

MadePath make_path(const Route& route, const SweepOrg& org, std::map<std::string, std::string>* kept = nullptr) {
  static const std::string kUnknownId = "0d6c8a38-7f3f-4a43-9d8e-00000000ffff";
  MadePath made{route.path, route.path, {}, ""};
  PathIds earlier;
  for (const auto& param : route.params) {
    const auto key = id_key(route.path, param);
    std::string value;
    const auto plain = plain_path_values().find(key);
    if (plain != plain_path_values().end()) {
      value = plain->second;
    } else if (kept && kept->count(key)) {
      value = kept->at(key);
    } else {
      const auto maker = id_makers().find(key);
      if (maker == id_makers().end()) return {"", "", {}, key};
      value = maker->second(org, earlier);
      if (kept) (*kept)[key] = value;
    }
    const bool id = plain == plain_path_values().end();
    earlier[param] = value;
    if (id) made.ids.push_back(value);
    const std::string braced = "{" + param + "}";
    made.path.replace(made.path.find(braced), braced.size(), value);
    made.unknown_path.replace(made.unknown_path.find(braced), braced.size(), id ? kUnknownId : value);
  }
  return made;
}

Outgoing outgoing_for(const Route& route, const SweepOrg& org) {
  const auto named = outgoing_by_route().find(route.key());
  return named == outgoing_by_route().end() ? Outgoing{} : named->second(org);
}

// What an owner reads, without what changes by itself (the service's clock).
std::string readable(RawAnswer answer) {
  auto body = answer.json();
  if (body.is_null()) return std::to_string(answer.status) + " " + answer.bytes;
  std::function<void(json&)> strip = [&](json& v) {
    if (v.is_object()) v.erase("serverTime");
    if (v.is_structured())
      for (auto& child : v) strip(child);
  };
  strip(body);
  return std::to_string(answer.status) + " " + body.dump();
}

class RouteSweep : public ::testing::Test {
 protected:
  ServiceProcess service;
  std::vector<Route> routes = route_table(service);
  SweepOrg victim{service, "victime@exemple.fr", "Atelier Victime"};
  SweepOrg intruder{service, "intrus@exemple.fr", "Atelier Intrus"};
  SweepOrg control{service, "temoin@exemple.fr", "Atelier Témoin"};
  std::map<std::string, std::string> control_ids;
  // Every answer the intruder got, and the ids it must never read.
  std::vector<std::pair<std::string, std::string>> intruder_answers;
  std::set<std::string> foreign_ids;

  void SetUp() override {
    for (const auto* org : {&victim, &intruder, &control}) complete_company_setup(*org);
    for (const auto* org : {&victim, &control}) foreign_ids.insert(org->own_ids().begin(), org->own_ids().end());
  }

  // Every GET the control's owner may make, on records made once.
  std::map<std::string, std::string> control_view() {
    std::map<std::string, std::string> view;
    for (const auto& r : routes) {
      if (r.method != "GET" || r.test_hook() || r.access == "PUBLIC" || r.access == "FIELD_WORKER") continue;
      const auto made = make_path(r, control, &control_ids);
      if (!made.missing.empty()) continue;  // reported by the sweep itself
      foreign_ids.insert(made.ids.begin(), made.ids.end());
      view[r.key()] = readable(control.send("GET", made.path, outgoing_for(r, control), control.owner()));
    }
    return view;
  }

  // The session a caller sweeps a route with: a fresh one where the route ends it.
  std::string session_for(const Route& r, const SweepOrg& org, bool field) const {
    if (session_ending_routes().count(r.key())) return field ? org.new_field_session() : org.new_owner_session();
    return field ? org.field_worker() : org.owner();
  }

  void sweep(const Route& r) {
    SCOPED_TRACE(r.key() + " (" + r.access + ")");
    // Default deny: a route is the owner's unless declared public or open to field workers.
    const auto open = field_worker_routes().find(r.key());
    const std::string expected = public_routes().count(r.key())        ? "PUBLIC"
                                 : open == field_worker_routes().end() ? "OWNER"
                                                                       : open->second;
    if (r.access != expected) {
      ADD_FAILURE() << r.key() << " is registered " << r.access << " but declared " << expected
                    << " (field_worker_routes() of service/tests/route_fixtures.cpp)";
      return;
    }
    const auto made = make_path(r, victim);
    if (!made.missing.empty()) {
      ADD_FAILURE() << r.key() << ": no fixture makes \"" << made.missing
                    << "\" of this route; name how in id_makers() of service/tests/route_fixtures.cpp";
      return;
    }
    foreign_ids.insert(made.ids.begin(), made.ids.end());
    const auto out = outgoing_for(r, victim);

    EXPECT_EQ(victim.send(r.method, made.path, out, "").status, 401) << "answered without a session";
    EXPECT_EQ(victim.send(r.method, made.path, out, "pas-une-session").status, 401) << "answered an unknown token";

    const bool field_route = r.access == "FIELD_WORKER";
    if (r.access == "OWNER")
      EXPECT_EQ(victim.send(r.method, made.path, out, victim.field_worker()).status, 403)
          << "a field worker got through";
    if (field_route)
      EXPECT_EQ(victim.send(r.method, made.path, out, victim.owner()).status, 403) << "an owner got through";
    if (r.access == "ANY_SESSION") {
      const int status = victim.send(r.method, made.path, out, session_for(r, victim, true)).status;
      EXPECT_TRUE(status != 401 && status != 403 && status > 0 && status < 500) << "a field worker got " << status;
    }

    const auto intruder_out = made.ids.empty() ? outgoing_for(r, intruder) : out;
    const auto intruded = intruder.send(r.method, made.path, intruder_out, session_for(r, intruder, field_route));
    intruder_answers.emplace_back(r.key(), intruded.bytes);
    if (!made.ids.empty()) {
      EXPECT_EQ(intruded.status, 404) << "another organisation's owner got " << intruded.status << " "
                                      << intruded.bytes;
      // Exactly as for an id that does not exist, so that the answer tells nothing of the other organisation.
      const auto unknown =
          intruder.send(r.method, made.unknown_path, intruder_out, session_for(r, intruder, field_route));
      EXPECT_EQ(intruded.status, unknown.status) << "another organisation's id answers unlike an unknown one";
      EXPECT_EQ(intruded.bytes, unknown.bytes) << "another organisation's id answers unlike an unknown one";
    } else {
      // On its own records: a call the fixtures feed with a valid body, which the service must handle.
      EXPECT_TRUE(intruded.status != 400 && intruded.status > 0 && intruded.status < 500)
          << intruded.status << " " << intruded.bytes
          << (intruded.status == 400 ? "; name a valid body in outgoing_by_route() of service/tests/route_fixtures.cpp"
                                     : "");
      return;
    }

    // The same call by the organisation itself reaches the record, so the 404 above was the other owner's.
    const auto own = victim.send(r.method, made.path, out, session_for(r, victim, field_route));
    EXPECT_TRUE(own.status != 404 && own.status != 400 && own.status > 0 && own.status < 500)
        << "the organisation's own call got " << own.status << " " << own.bytes
        << (own.status == 400 ? "; name a valid body in outgoing_by_route() of service/tests/route_fixtures.cpp" : "")
        << (own.status == 404 ? "; the id maker does not make what this route reads" : "");
  }

  void check_public(const Route& r) {
    SCOPED_TRACE(r.key());
    const auto declared = public_routes().find(r.key());
    if (declared == public_routes().end()) {
      ADD_FAILURE() << r.key() << " answers without a session but is not declared public in public_routes() "
                    << "of service/tests/route_fixtures.cpp";
      return;
    }
    const auto path = declared->second.path ? declared->second.path(control) : r.path;
    const auto a = control.send(r.method, path, declared->second.request(control), "");
    EXPECT_EQ(a.status, declared->second.status) << a.bytes;
  }
};

TEST_F(RouteSweep, EveryRouteKeepsOrganisationsAndRolesApart) {
  // The first reading renders what is kept once rendered (a signed quote's PDF); the second is the reference.
  control_view();
  const auto before = control_view();

  std::set<std::string> seen;
  for (const auto& r : routes) {
    if (r.test_hook()) continue;
    seen.insert(r.key());
    if (r.access == "PUBLIC") check_public(r);
    else sweep(r);
  }
  for (const auto& [key, _] : public_routes())
    EXPECT_TRUE(seen.count(key)) << key << " is declared public but not registered";
  for (const auto& [key, _] : field_worker_routes())
    EXPECT_TRUE(seen.count(key)) << key << " is declared open to field workers but not registered";

  const auto after = control_view();
  for (const auto& [key, reading] : before)
    EXPECT_EQ(after.at(key), reading) << "the control organisation's " << key << " changed";
  for (const auto& [key, bytes] : intruder_answers)
    for (const auto& id : foreign_ids)
      EXPECT_EQ(bytes.find(id), std::string::npos) << key << " showed the other owner an id of another organisation";
}

TEST(RouteTable, TestHooksAreUnknownWithoutTheOption) {
  ServiceProcess hooked;
  ServiceProcess plain(std::vector<std::string>{});
  size_t hooks = 0;
  for (const auto& r : route_table(hooked)) {
    if (!r.test_hook()) continue;
    ++hooks;
    httplib::Client c("127.0.0.1", plain.port());
    httplib::Request req;
    req.method = r.method;
    req.path = r.path;
    if (r.method != "GET") {
      req.body = "{}";
      req.headers.emplace("Content-Type", "application/json");
    }
    auto res = c.send(req);
    ASSERT_TRUE(res) << r.key();
    EXPECT_EQ(res->status, 404) << r.key() << " answers without --test-hooks";
  }
  EXPECT_GT(hooks, 5u);
}

}  // namespace

/*
 * Binds the HTTP addresses of missions, planning and agenda feed to the objects that do the work.
 * A handler reads its input from the call, takes the organisation from the call rather than from
 * the body, hands both on and wraps the answer. Refusals leave as exceptions, so a handler has no
 * error answer of its own. The handlers hold their shared pointers by copy, which keeps those
 * objects alive as long as the routes; `s` is held by reference and must outlive the Api.
 */
#include "field/field_routes.h"

#include "common/failure.h"
#include "common/local_times.h"
#include "field/planning_week.h"
#include "http/body.h"

namespace pelmar {

namespace {
// For actions that take no input: no field name is declared to Fields, so done() has nothing to
// accept in the body.
void expect_empty(Call& call) {
  auto body = call.json_body();
  Fields(body, {}).done();
}

// An absent parameter reads as an empty string, so callers refuse a missing value and an empty one
// in the same way.
std::string query(const Call& call, const char* name) {
  return call.request().has_param(name) ? call.request().get_param_value(name) : "";
}
}  // namespace

void add_field_routes(Api& api, Services& s, std::shared_ptr<Missions> missions, std::shared_ptr<Calendars> calendars,
                      std::shared_ptr<AgendaFeed> feed) {
  api.add("GET", "/missions", Access::Owner, [missions](Call& call) {
    const auto state = query(call, "state");
    // The parameter is required. Past this check the value is one of two, so the single comparison
    // with OPEN below is enough to tell them apart.
    if (state != "OPEN" && state != "CLOSED") throw invalid_field("state", "valeur inconnue");
    // The list comes back as JSON text already written, so it is sent as it is instead of through
    // Reply::json.
    return Reply::json_text(missions->list(call.organization_id(), state == "OPEN"));
  });

  api.add("GET", "/missions/{id}", Access::Owner,
          [missions](Call& call) { return Reply::json(missions->get(call.organization_id(), call.param("id"))); });

  api.add("POST", "/missions", Access::Owner, [missions](Call& call) {
    const auto input = read_mission_input(call.json_body());
    return Reply::json(missions->create(call.organization_id(), input));
  });

  api.add("PUT", "/missions/{id}", Access::Owner, [missions](Call& call) {
    const auto input = read_mission_input(call.json_body());
    return Reply::json(missions->update(call.organization_id(), call.param("id"), input));
  });

  api.add("POST", "/missions/{id}/status", Access::Owner, [missions](Call& call) {
    const auto body = call.json_body();
    Fields f(body, {"to"});
    // This checks only that the word is a known status; whether the mission may go there depends
    // on its present status and is decided in Missions::move.
    const auto to = f.choice("to", {"A_FAIRE", "COMMENCEE", "TERMINEE", "ANNULEE"}, false);
    f.done();
    return Reply::json(missions->move(call.organization_id(), call.param("id"), *to));
  });

  api.add("POST", "/missions/{id}/delay-notice", Access::Owner, [missions](Call& call) {
    expect_empty(call);
    return Reply::json(missions->delay_notice(call.organization_id(), call.param("id")));
  });

  api.add("GET", "/quotes/{id}/mission-draft", Access::Owner,
          [missions](Call& call) { return Reply::json(missions->draft(call.organization_id(), call.param("id"))); });

  api.add("GET", "/planning/week", Access::Owner, [&s, calendars](Call& call) {
    const auto start = parse_day(query(call, "start"));
    if (!start) throw invalid_field("start", "date invalide");
    const auto now = s.clock.now();
    auto week = s.store.read([&](Db& db) { return planning_week(db, call.organization_id(), *start, now); });
    // The week has already been read, so what this refresh brings cannot be in this answer, only
    // in a later one.
    calendars->refresh_stale_later(call.organization_id());
    return Reply::json(std::move(week));
  });

  api.add("GET", "/agenda/feed", Access::Owner,
          [feed](Call& call) { return Reply::json(feed->state(call.organization_id())); });

  api.add("PUT", "/agenda/feed", Access::Owner, [feed](Call& call) {
    const auto body = call.json_body();
    Fields f(body, {"showTitles"});
    const auto show = f.boolean("showTitles", true);
    f.done();
    return Reply::json(feed->show_titles(call.organization_id(), *show));
  });

  api.add("POST", "/agenda/feed/renew", Access::Owner, [feed](Call& call) {
    expect_empty(call);
    return Reply::json(feed->renew(call.organization_id()));
  });

  api.add("POST", "/agenda/feed/revoke", Access::Owner, [feed](Call& call) {
    expect_empty(call);
    return Reply::json(feed->revoke(call.organization_id()));
  });

  // Public: the calendar programs of the owner subscribe to it without a session.
  api.add("GET", "/agenda/{token}.ics", Access::Public, [feed](Call& call) {
    // No organisation is read from the call here: the token alone finds the feed, and a token
    // without one answers 404.
    auto text = feed->published(call.param("token"));
    if (!text) throw not_found();
    return Reply::file(std::move(*text), "text/calendar; charset=utf-8");
  });
}

}  // namespace pelmar

/*
 * Connects HTTP routes to the planning settings, the linked calendars and, for tests, a settable
 * calendar source. The settings handlers go through the store's read and write calls, while the
 * calendar handlers pass the caller's organization id to one shared Calendars object. Handlers
 * that take a body check it before they change anything.
 */
#include "planning/planning_routes.h"

#include "http/body.h"
#include "planning/planning_settings.h"

namespace pelmar {

namespace {
void expect_empty(Call& call) {
  auto body = call.json_body();
  Fields(body, {}).done();
}

// An iCalendar text set for the tests may be larger than any calendar the service reads.
constexpr size_t kTestCalendarBodyLimit = 16 * 1024 * 1024;
}  // namespace

// The handlers outlive this call: they hold `s` by reference, so the Services object must last as
// long as the Api, and each calendar handler keeps its own share of `calendars`.
void add_planning_routes(Api& api, Services& s, std::shared_ptr<Calendars> calendars) {
  api.add("GET", "/planning/settings", Access::Owner, [&s](Call& call) {
    return Reply::json(s.store.read(
        [&](Db& db) { return planning_settings_json(load_planning_settings(db, call.organization_id())); }));
  });

  api.add("PUT", "/planning/settings", Access::Owner, [&s](Call& call) {
    const auto settings = read_planning_settings(call.json_body());
    // The body is already read when the write starts. Saving and loading in the same write makes
    // the reply show what is now stored, not an echo of the request.
    return Reply::json(s.store.write([&](Db& db) {
      save_planning_settings(db, call.organization_id(), settings);
      return planning_settings_json(load_planning_settings(db, call.organization_id()));
    }));
  });

  api.add("GET", "/planning/calendars", Access::Owner,
          [calendars](Call& call) { return Reply::json(calendars->list(call.organization_id())); });

  api.add("POST", "/planning/calendars", Access::Owner, [calendars](Call& call) {
    const auto body = call.json_body();
    Fields f(body, {"url", "label"});
    const auto url = f.text("url", {TextVariant::PlainLine, 1, 2048});
    const auto label = f.optional_text("label", {TextVariant::WideLine, 1, 40, false});
    f.done();
    calendars->add(call.organization_id(), url, label);
    return Reply::no_content();
  });

  api.add("POST", "/planning/calendars/{id}/remove", Access::Owner, [calendars](Call& call) {
    expect_empty(call);
    calendars->remove(call.organization_id(), call.param("id"));
    return Reply::no_content();
  });

  api.add("POST", "/planning/calendars/{id}/refresh", Access::Owner, [calendars](Call& call) {
    expect_empty(call);
    calendars->refresh(call.organization_id(), call.param("id"));
    return Reply::no_content();
  });
}

void add_calendar_test_hooks(Api& api, std::shared_ptr<CalendarSource> source) {
  api.add(
      "POST", "/_test/calendars", Access::Public,
      [source](Call& call) {
        const auto body = call.json_body();
        Fields f(body, {"url", "text", "failure"});
        const auto url = f.text("url", {TextVariant::PlainLine, 1, 2048});
        const auto failure = f.choice("failure", {"INJOIGNABLE", "TROP_LENT", "ADRESSE_REFUSEE"}, true);
        const bool has_text = body.contains("text") && body["text"].is_string();
        // The two sides are equal when both or neither are given, and either case is an issue.
        // Past done() exactly one holds, so `*failure` is read only when it has a value. A `text`
        // that is not a string counts as absent.
        if (has_text == failure.has_value()) f.issue("text", "text ou failure attendu");
        f.done();
        source->set(url, has_text ? CalendarAnswer{body["text"].get<std::string>(), ""}
                                  : CalendarAnswer{std::nullopt, *failure});
        return Reply::no_content();
      },
      json_body(kTestCalendarBodyLimit));
}

}  // namespace pelmar

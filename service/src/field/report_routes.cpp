#include "field/report_routes.h"

#include "common/failure.h"
#include "http/body.h"

namespace pelmar {

namespace {
std::string header_text(const Call& call, const char* name) {
  return call.request().has_header(name) ? call.request().get_header_value(name) : "";
}

// `{status?, text}` of a hearing given by a test: FAITE by default.
Hearing read_hearing(const nlohmann::json& body) {
  Fields f(body, {"status", "text"});
  const auto status = f.choice("status", {"FAITE", "ECHEC", "EN_ATTENTE"}, true);
  const auto text = f.optional_text("text", {TextVariant::NormalisedBlock, 1, 10'000});
  f.done();
  const std::string s = status.value_or("FAITE");
  return {s, s == "FAITE" ? text : std::nullopt};
}
}  // namespace

void add_report_routes(Api& api, Services& s, std::shared_ptr<Reports> reports,
                       std::shared_ptr<Transcriber> transcriber) {
  api.add("GET", "/field/missions", Access::FieldWorker,
          [reports](Call& call) { return Reply::json(reports->field_missions(call.caller())); });
  api.add("GET", "/field/missions/{id}", Access::FieldWorker,
          [reports](Call& call) { return Reply::json(reports->field_mission(call.caller(), call.param("id"))); });

  // The body is the file itself; what it is comes from its bytes, never from its content-type.
  api.add(
      "POST", "/missions/{id}/reports", Access::FieldWorker,
      [reports](Call& call) {
        const auto headers = read_report_headers(header_text(call, "x-report-id"), header_text(call, "x-captured-at"),
                                                 header_text(call, "x-duration-ms"));
        reports->receive(call.caller(), call.param("id"), headers, call.request().body);
        return Reply::no_content();
      },
      raw_body(report_limits::kMaxBytes));

  api.add("GET", "/missions/{id}/reports", Access::Owner,
          [reports](Call& call) { return Reply::json(reports->list(call.organization_id(), call.param("id"))); });
  api.add("GET", "/missions/{id}/reports/{reportId}/content", Access::Owner, [reports](Call& call) {
    auto file = reports->content(call.organization_id(), call.param("id"), call.param("reportId"));
    return Reply::file(std::move(file.bytes), std::move(file.media_type));
  });
  api.add("POST", "/missions/{id}/reports/{reportId}/transcript/retry", Access::Owner, [reports](Call& call) {
    Fields(call.json_body(), {}).done();
    reports->retry_transcript(call.organization_id(), call.param("id"), call.param("reportId"));
    return Reply::no_content();
  });

  api.add("POST", "/missions/{id}/suggestions/{suggestionId}/apply", Access::Owner, [reports](Call& call) {
    const auto body = call.json_body();
    Fields f(body, {"action"});
    const auto action = f.choice("action", {"MARQUER_TERMINEE", "MARQUER_COMMENCEE", "NOTER"}, false);
    f.done();
    return Reply::json(
        reports->apply_suggestion(call.organization_id(), call.param("id"), call.param("suggestionId"), *action));
  });
  api.add("POST", "/missions/{id}/suggestions/{suggestionId}/dismiss", Access::Owner, [reports](Call& call) {
    Fields(call.json_body(), {}).done();
    return Reply::json(
        reports->dismiss_suggestion(call.organization_id(), call.param("id"), call.param("suggestionId")));
  });

  if (!s.options.test_hooks) return;
  // What the organisation's next audio (a voice note or a dictation) is heard as.
  api.add("POST", "/_test/assistant/transcripts", Access::Owner, [transcriber](Call& call) {
    transcriber->queue(call.organization_id(), read_hearing(call.json_body()));
    return Reply::no_content();
  });
  // Ends a transcript under way as the assistant would.
  api.add("POST", "/_test/assistant/transcripts/{reportId}", Access::Owner, [reports](Call& call) {
    reports->finish_transcript(call.organization_id(), call.param("reportId"), read_hearing(call.json_body()));
    return Reply::no_content();
  });
  // Erases a report's file as the 90 days' erasure does; the report and its text stay.
  api.add("POST", "/_test/assistant/files/{reportId}/purge", Access::Owner, [reports](Call& call) {
    reports->purge(call.organization_id(), call.param("reportId"));
    return Reply::no_content();
  });
  // `{on}`: off, voice notes are not understood and dictation is unavailable.
  api.add("POST", "/_test/assistant/switch", Access::Owner, [transcriber](Call& call) {
    const auto body = call.json_body();
    Fields f(body, {"on"});
    const auto on = f.boolean("on", true);
    f.done();
    transcriber->switch_on(call.organization_id(), *on);
    return Reply::no_content();
  });
}

}  // namespace pelmar

#include "testing/test_hooks.h"

#include "common/digest.h"
#include "common/failure.h"
#include "common/value_rules.h"
#include "http/body.h"

namespace pelmar {

namespace {
const char* access_name(Access access) {
  switch (access) {
    case Access::Public: return "PUBLIC";
    case Access::AnySession: return "ANY_SESSION";
    case Access::Owner: return "OWNER";
    case Access::FieldWorker: return "FIELD_WORKER";
  }
  return "";
}
}  // namespace

void add_test_hooks(Api& api, Services& s, std::function<void()> clock_moved) {
  // The route table as registered when asked, so the route sweep finds every route by itself.
  api.add("GET", "/_test/routes", Access::Public, [&api](Call&) {
    auto out = nlohmann::json::array();
    for (const auto& r : api.routes())
      out.push_back({{"method", r.method},
                     {"path", r.path},
                     {"access", access_name(r.access)},
                     {"params", r.params},
                     {"maxBodyBytes", r.body.max_bytes},
                     {"json", r.body.json}});
    return Reply::json(out);
  });

  api.add("GET", "/_test/health", Access::Public, [](Call&) { return Reply::json({{"ok", true}}); });

  // Mail written after an answer (a sign-in code) is waited for, so a test reads it right after its request.
  api.add("GET", "/_test/mail/last", Access::Public, [&s](Call& call) {
    s.later.wait_idle();
    // Read as the sign-in forms send it: trimmed and lower-cased.
    const auto typed = call.request().get_param_value("to");
    auto mail = s.mail.last_to(check_email(typed).value.value_or(typed));
    if (!mail) throw not_found();
    auto attachments = nlohmann::json::array();
    for (const auto& a : mail->attachments)
      attachments.push_back(
          {{"name", a.name}, {"mediaType", a.media_type}, {"size", a.bytes.size()}, {"sha256", sha256_hex(a.bytes)}});
    return Reply::json({{"to", mail->to},
                        {"replyTo", mail->reply_to ? nlohmann::json(*mail->reply_to) : nlohmann::json(nullptr)},
                        {"subject", mail->subject},
                        {"text", mail->text},
                        {"attachments", attachments}});
  });

  // The bytes of one attachment of that latest mail (`index`, 0 when absent).
  api.add("GET", "/_test/mail/last/attachment", Access::Public, [&s](Call& call) {
    s.later.wait_idle();
    const auto typed = call.request().get_param_value("to");
    auto mail = s.mail.last_to(check_email(typed).value.value_or(typed));
    const auto index_text = call.request().get_param_value("index");
    if (index_text.size() > 3 || index_text.find_first_not_of("0123456789") != std::string::npos) throw not_found();
    const size_t index = index_text.empty() ? 0 : size_t(std::stoi(index_text));
    if (!mail || index >= mail->attachments.size()) throw not_found();
    const auto& a = mail->attachments[index];
    return Reply::file(a.bytes, a.media_type);
  });

  // The clock stays between 1970 and 9999, where every date of the service is written alike.
  api.add("POST", "/_test/clock", Access::Public, [&s, clock_moved = std::move(clock_moved)](Call& call) {
    static const TimePoint earliest = from_millis(0);
    static const TimePoint latest = *parse_instant("9999-12-31T23:59:59.999Z");
    auto body = call.json_body();
    Fields v(body, {"now", "advanceMs"});
    const auto advance = v.integer("advanceMs", -to_millis(latest), to_millis(latest), true);
    v.done();
    TimePoint target;
    const char* field = "now";
    if (body.contains("now") && body["now"].is_string()) {
      auto t = parse_instant(body["now"].get<std::string>());
      if (!t) throw invalid_field("now", "date et heure invalides");
      target = *t;
    } else if (advance && !body.contains("now")) {
      target = s.clock.now() + std::chrono::milliseconds(*advance);
      field = "advanceMs";
    } else {
      throw invalid_field("", "now ou advanceMs attendu");
    }
    if (target < earliest || target > latest) throw invalid_field(field, "hors limites");
    s.clock.set_now(target);
    if (clock_moved) clock_moved();
    return Reply::json({{"now", format_instant(s.clock.now())}});
  });
}

}  // namespace pelmar

#include "testing/test_hooks.h"

#include "common/failure.h"
#include "common/value_rules.h"

namespace pelmar {

void add_test_hooks(Api& api, Services& s) {
  api.add("GET", "/_test/health", Access::Public, [](Call&) { return Reply::json({{"ok", true}}); });

  api.add("GET", "/_test/mail/last", Access::Public, [&s](Call& call) {
    // Read as the sign-in forms send it: trimmed and lower-cased.
    const auto typed = call.request().get_param_value("to");
    auto mail = s.mail.last_to(check_email(typed).value.value_or(typed));
    if (!mail) throw not_found();
    return Reply::json({{"to", mail->to}, {"subject", mail->subject}, {"text", mail->text}});
  });

  api.add("POST", "/_test/clock", Access::Public, [&s](Call& call) {
    auto body = call.json_body();
    if (body.contains("now") && body["now"].is_string()) {
      auto t = parse_instant(body["now"].get<std::string>());
      if (!t) throw invalid_field("now", "date et heure invalides");
      s.clock.set_now(*t);
    } else if (body.contains("advanceMs") && body["advanceMs"].is_number_integer()) {
      s.clock.advance(std::chrono::milliseconds(body["advanceMs"].get<int64_t>()));
    } else {
      throw invalid_field("", "now ou advanceMs attendu");
    }
    return Reply::json({{"now", format_instant(s.clock.now())}});
  });
}

}  // namespace pelmar

/*
 * Opens the two ways into Dictation, a JSON text and a raw recording. Each handler checks the form
 * of its input and passes on the organisation of the call; the budget, the audio type and the
 * duration are left to Dictation. The handlers share ownership of the Dictation object, which
 * lives as long as they do.
 */
#include "assistant/dictation_routes.h"

#include "common/failure.h"
#include "common/value_rules.h"
#include "http/body.h"

namespace pelmar {

void add_dictation_routes(Api& api, std::shared_ptr<Dictation> dictation) {
  api.add("POST", "/quotes/dictation", Access::Owner, [dictation](Call& call) {
    const auto body = call.json_body();
    Fields f(body, {"text", "suggestionId"});
    const auto text = f.text("text", {TextVariant::NormalisedBlock, 1, dictation_limits::kMaxTextChars});
    const auto suggestion = f.optional_value("suggestionId", check_uuid);
    f.done();
    return Reply::json(dictation->from_text(call.organization_id(), text, suggestion));
  });

  api.add(
      "POST", "/quotes/dictation/audio", Access::Owner,
      [dictation](Call& call) {
        const auto& req = call.request();
        // Problems are gathered before anything is thrown, so a bad suggestion and a bad length
        // are reported in one answer.
        nlohmann::json issues = nlohmann::json::array();
        std::optional<std::string> suggestion;
        if (req.has_param("suggestionId")) {
          suggestion = req.get_param_value("suggestionId");
          if (!is_uuid(*suggestion)) issues.push_back({{"path", "suggestionId"}, {"message", "identifiant invalide"}});
        }
        const auto seconds = req.get_header_value("x-audio-seconds");
        // One to six digits and nothing else, which is what lets std::stoll below run without
        // throwing: signs, spaces and overlong numbers stop here.
        if (seconds.empty() || seconds.size() > 6 || seconds.find_first_not_of("0123456789") != std::string::npos)
          issues.push_back({{"path", "x-audio-seconds"}, {"message", "nombre entier attendu"}});
        if (!issues.empty()) throw Failure(FailureKind::Invalid, "INVALIDE", issues);
        return Reply::json(dictation->from_audio(call.organization_id(), req.body, std::stoll(seconds), suggestion));
      },
      raw_body(dictation_limits::kMaxAudioBytes));
}

}  // namespace pelmar

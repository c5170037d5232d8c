#pragma once
// Quotes prepared from what the owner said or wrote: the text understood against the catalog and
// the clients becomes a draft through the quotes' own creation, paid from the monthly budget.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "assistant/transcriber.h"
#include "quotes/quotes.h"
#include "service.h"

namespace pelmar {

namespace dictation_limits {
inline constexpr std::size_t kMaxAudioBytes = 8 * 1024 * 1024;
inline constexpr std::int64_t kMaxAudioSeconds = 300;
inline constexpr std::size_t kMaxTextChars = 2'000;
inline constexpr std::int64_t kTextCentimes = 2;
inline constexpr std::int64_t kAudioCentimes = 10;
}  // namespace dictation_limits

// Marks the suggestion a dictation came from as done, in the dictation's transaction; handed in
// by the field area.
using SuggestionUse =
    std::function<void(Db&, const std::string& organization_id, const std::string& suggestion_id, TimePoint now)>;

class Dictation {
 public:
  Dictation(Services& services, std::shared_ptr<Quotes> quotes, std::shared_ptr<Transcriber> transcriber,
            SuggestionUse use_suggestion);

  // `{quoteId, heard, unmatchedLines, clientHeard}`. Refusals: DICTEE_INCOMPRISE (422),
  // DICTEE_EN_PAUSE (429 until the next month), DICTEE_INDISPONIBLE (503).
  nlohmann::json from_text(const std::string& organization_id, const std::string& text,
                           const std::optional<std::string>& suggestion_id);
  // Also PAS_UN_AUDIO (415) and TROP_LONG (422) over five minutes by the header or the container.
  nlohmann::json from_audio(const std::string& organization_id, std::string_view bytes, std::int64_t seconds,
                            const std::optional<std::string>& suggestion_id);

 private:
  void check_available(const std::string& organization_id);
  nlohmann::json draft(const std::string& organization_id, const std::string& text, std::int64_t centimes,
                       const std::optional<std::string>& suggestion_id);

  Services& s_;
  std::shared_ptr<Quotes> quotes_;
  std::shared_ptr<Transcriber> transcriber_;
  SuggestionUse use_suggestion_;
};

}  // namespace pelmar

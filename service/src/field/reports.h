#pragma once
// Field reports: the photos and voice notes field workers send from a mission (checked on their
// bytes, kept once per report id), the owner's list of them with each voice note's transcript
// and the suggestion drawn from it, their files, and the owner's decisions on suggestions.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "assistant/transcriber.h"
#include "field/missions.h"
#include "files/file_store.h"
#include "http/api.h"
#include "http/attempts.h"
#include "service.h"

namespace pelmar {

namespace report_limits {
inline constexpr std::size_t kMaxBytes = 2 * 1024 * 1024;
inline constexpr int kMaxPhotoSide = 1600;
inline constexpr std::int64_t kMaxVoiceMs = 120'000;
inline constexpr int kPerMinute = 60;
}  // namespace report_limits

// What the upload's headers say of a report.
struct ReportHeaders {
  std::string id;
  TimePoint captured_at;
  std::optional<std::int64_t> duration_ms;
};
// 400 INVALIDE naming each header at fault.
ReportHeaders read_report_headers(const std::string& id, const std::string& captured_at, const std::string& duration);

class Reports {
 public:
  Reports(Services& services, std::shared_ptr<Missions> missions, std::shared_ptr<FileStore> files,
          std::shared_ptr<Transcriber> transcriber);

  // The field worker's open missions (`GET /field/missions`) and one of theirs, whatever its status.
  nlohmann::json field_missions(const Caller& worker);
  nlohmann::json field_mission(const Caller& worker, const std::string& mission_id);

  // Refusals: INTROUVABLE (404), FERMEE, CONFLIT (409), FICHIER_INVALIDE (415, 422), PHOTO_TROP_GRANDE,
  // TROP_LONG, TROP_ANCIENNE, HEURE_FUTURE (422), TROP_D_ENVOIS (429). The same report sent again
  // with the same content is received again.
  void receive(const Caller& worker, const std::string& mission_id, const ReportHeaders& headers,
               std::string_view bytes);

  nlohmann::json list(const std::string& organization_id, const std::string& mission_id);
  struct Content {
    std::string bytes, media_type;
  };
  // 404 when unknown, 410 EFFACE when the file was erased.
  Content content(const std::string& organization_id, const std::string& mission_id, const std::string& report_id);
  // Once per voice note whose transcript failed: PAS_EN_ECHEC, DEJA_RELANCE (409).
  void retry_transcript(const std::string& organization_id, const std::string& mission_id,
                        const std::string& report_id);

  // `{mission?, suggestion}`; DEJA_DECIDEE once decided, TRANSITION_INTERDITE for a move the status table refuses.
  nlohmann::json apply_suggestion(const std::string& organization_id, const std::string& mission_id,
                                  const std::string& suggestion_id, const std::string& action);
  nlohmann::json dismiss_suggestion(const std::string& organization_id, const std::string& mission_id,
                                    const std::string& suggestion_id);
  // A quote dictated from a suggestion marks it done, in the dictation's own transaction; false when
  // the organisation has no such suggestion.
  static bool use_suggestion(Db& db, const std::string& organization_id, const std::string& suggestion_id,
                             TimePoint now);

  // What the test hooks do: end a transcript under way, erase a report's file.
  void finish_transcript(const std::string& organization_id, const std::string& report_id, const Hearing& hearing);
  void purge(const std::string& organization_id, const std::string& report_id);

 private:
  void transcribe(Db& db, const std::string& organization_id, const std::string& report_id, const Hearing& hearing);

  Services& s_;
  std::shared_ptr<Missions> missions_;
  std::shared_ptr<FileStore> files_;
  std::shared_ptr<Transcriber> transcriber_;
  AttemptCap sends_;
};

}  // namespace pelmar

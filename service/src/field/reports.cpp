/*
 * Receives photos and voice notes from field workers, turns voice notes into text and a
 * suggestion, and lets the owner read and decide on them. `receive` stores the bytes, then writes
 * the report's row; for a voice note it goes on to `transcribe`, which may add a suggestion in
 * state PROPOSEE. A suggestion leaves that state once, through `apply_suggestion`,
 * `dismiss_suggestion` or `use_suggestion`. Rows refer to files by SHA-256, and `purge` gives up
 * the file while the row stays. Workers reach a mission through their assignment, the owner
 * through the organisation.
 */
#include "field/reports.h"

#include "assistant/understanding.h"
#include "common/digest.h"
#include "common/failure.h"
#include "common/ids.h"
#include "common/value_rules.h"
#include "field/jpeg_size.h"
#include "field/mission_status.h"
#include "field/mission_words.h"
#include "files/report_media.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;
using std::chrono::milliseconds;

// Bounds on the capture time against the time of receipt: 30 days back, 10 minutes ahead. The
// first is 2,592,000,000 ms, more than a 32-bit int holds, hence the LL.
constexpr auto kOldest = milliseconds(30LL * 24 * 3600 * 1000);
constexpr auto kAhead = milliseconds(10LL * 60 * 1000);

Failure unprocessable(const char* code) { return {FailureKind::Unprocessable, code}; }

// These three helpers keep SQL NULL as JSON null, so that an absent value differs from an empty
// text or a zero. The statement must stand on a row.
json instant_or_null(SQLite::Statement& q, int i) {
  if (q.isColumnNull(i)) return nullptr;
  return format_instant(from_millis(q.getColumn(i).getInt64()));
}
json text_or_null(SQLite::Statement& q, int i) {
  if (q.isColumnNull(i)) return nullptr;
  return q.getColumn(i).getString();
}
json integer_or_null(SQLite::Statement& q, int i) {
  if (q.isColumnNull(i)) return nullptr;
  return q.getColumn(i).getInt64();
}

// Archived items are left out, so a new suggestion cannot point to one. The order by creation,
// then id, is the same from one call to the next.
std::vector<KnownItem> catalog_of(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT id, label, unit, vat_category, unit_price_cents FROM catalog_items "
                      "WHERE organization_id = ? AND archived = 0 ORDER BY created_at, id");
  q.bind(1, organization_id);
  std::vector<KnownItem> items;
  while (q.executeStep())
    items.push_back({q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                     q.getColumn(3).getString(), q.getColumn(4).getInt64()});
  return items;
}

// The mission as its assigned worker reaches it: its status, or 404 when it is not theirs.
std::string worker_mission_status(Db& db, const Caller& worker, const std::string& mission_id) {
  // A malformed id gets the same 404 as an unknown one, without a query.
  if (!is_uuid(mission_id)) throw not_found();
  SQLite::Statement q(db,
                      "SELECT m.status FROM missions m JOIN mission_assignees a ON a.mission_id = m.id "
                      "WHERE m.id = ? AND m.organization_id = ? AND a.user_id = ?");
  q.bind(1, mission_id);
  q.bind(2, worker.organization_id);
  q.bind(3, worker.user_id);
  if (!q.executeStep()) throw not_found();
  return q.getColumn(0).getString();
}

// Returns nothing: it passes or throws a 404. The owner's methods that call it do so before they
// touch reports, so another organisation's mission looks unknown.
void owner_mission(Db& db, const std::string& organization_id, const std::string& mission_id) {
  if (!is_uuid(mission_id)) throw not_found();
  SQLite::Statement q(db, "SELECT 1 FROM missions WHERE id = ? AND organization_id = ?");
  q.bind(1, mission_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found();
}

// Ends inside its WHERE clause: callers append a condition starting with AND, or an ORDER BY.
// `field_mission_json` reads the columns by position, so a new one belongs at the end. The LEFT
// JOIN keeps missions that have no client.
constexpr const char* kFieldMissionQuery =
    "SELECT m.id, m.title, m.status, c.name, m.scheduled_on, m.place, m.contact_name, m.contact_phone, m.steps, "
    "m.instructions, m.starts_at, m.duration_minutes, m.ends_on, o.trade_pack "
    "FROM missions m JOIN mission_assignees a ON a.mission_id = m.id "
    "JOIN organizations o ON o.id = m.organization_id LEFT JOIN clients c ON c.id = m.client_id "
    "WHERE m.organization_id = ? AND a.user_id = ? ";

// Filters on the author, so a worker does not see here what a colleague sent for the same mission.
// A purged report stays in the list, marked as such.
json my_reports(Db& db, const Caller& worker, const std::string& mission_id) {
  SQLite::Statement q(db,
                      "SELECT id, kind, captured_at, duration_ms, received_at, purged_at FROM mission_reports "
                      "WHERE mission_id = ? AND author_id = ? ORDER BY captured_at DESC, id");
  q.bind(1, mission_id);
  q.bind(2, worker.user_id);
  json list = json::array();
  while (q.executeStep())
    list.push_back({{"id", q.getColumn(0).getString()},
                    {"kind", q.getColumn(1).getString()},
                    {"capturedAt", instant_or_null(q, 2)},
                    {"durationMs", integer_or_null(q, 3)},
                    {"receivedAt", instant_or_null(q, 4)},
                    {"purged", !q.isColumnNull(5)}});
  return list;
}

// Reads the current row of a statement built on `kFieldMissionQuery`, without stepping it, and
// runs one more query for the worker's own reports.
json field_mission_json(Db& db, const Caller& worker, SQLite::Statement& q) {
  const std::string id = q.getColumn(0).getString();
  // The heading above the title: the client's name, else what the trade calls a mission.
  std::optional<std::string> trade;
  if (!q.isColumnNull(13)) trade = q.getColumn(13).getString();
  const json label = q.isColumnNull(3) ? json(mission_words(trade).singular) : json(q.getColumn(3).getString());
  // With exceptions turned off, unreadable JSON gives a discarded value, which is not an array.
  // Such text and any other non-array therefore both become an empty list of steps.
  auto steps = json::parse(q.getColumn(8).getString(), nullptr, false);
  if (!steps.is_array()) steps = json::array();
  return {{"id", id},
          {"label", label},
          {"title", q.getColumn(1).getString()},
          {"status", q.getColumn(2).getString()},
          {"scheduledOn", text_or_null(q, 4)},
          {"place", text_or_null(q, 5)},
          {"contactName", text_or_null(q, 6)},
          {"contactPhone", text_or_null(q, 7)},
          {"steps", steps},
          {"instructions", text_or_null(q, 9)},
          {"startsAt", instant_or_null(q, 10)},
          {"durationMinutes", integer_or_null(q, 11)},
          {"endsOn", text_or_null(q, 12)},
          {"myReports", my_reports(db, worker, id)}};
}

// Eight columns that `suggestion_json` reads in this order. A query that uses them must name the
// suggestions table `g` and the catalogue table `i`.
constexpr const char* kSuggestionColumns =
    "g.id, g.intent, g.summary, g.status_hint, g.incident, g.catalog_item_id, i.label, g.state";

// `at` is the position of `g.id` in the row: 0 in `load_suggestion`, 11 in `Reports::list`, after
// that query's columns 0 to 10. A null id there means that the LEFT JOIN found no suggestion for
// the report.
json suggestion_json(SQLite::Statement& q, int at) {
  if (q.isColumnNull(at)) return nullptr;
  return {{"id", q.getColumn(at).getString()},
          {"intent", q.getColumn(at + 1).getString()},
          {"summary", q.getColumn(at + 2).getString()},
          {"statusHint", text_or_null(q, at + 3)},
          {"incident", q.getColumn(at + 4).getInt() != 0},
          {"catalogItemId", text_or_null(q, at + 5)},
          {"catalogItemLabel", text_or_null(q, at + 6)},
          {"state", q.getColumn(at + 7).getString()}};
}

// The mission is part of the condition, so a suggestion asked for under another mission is a 404
// even within the same organisation.
json load_suggestion(Db& db, const std::string& organization_id, const std::string& mission_id,
                     const std::string& suggestion_id) {
  if (!is_uuid(suggestion_id)) throw not_found();
  SQLite::Statement q(db, std::string("SELECT ") + kSuggestionColumns +
                              " FROM mission_suggestions g LEFT JOIN catalog_items i ON i.id = g.catalog_item_id "
                              "WHERE g.id = ? AND g.organization_id = ? AND g.mission_id = ?");
  q.bind(1, suggestion_id);
  q.bind(2, organization_id);
  q.bind(3, mission_id);
  if (!q.executeStep()) throw not_found();
  return suggestion_json(q, 0);
}

// Moves a proposed suggestion to its decision; DEJA_DECIDEE when it was decided already.
void decide(Db& db, const std::string& suggestion_id, const char* state, TimePoint now) {
  SQLite::Statement q(db,
                      "UPDATE mission_suggestions SET state = ?, decided_at = ? WHERE id = ? AND state = 'PROPOSEE'");
  q.bind(1, state);
  q.bind(2, to_millis(now));
  q.bind(3, suggestion_id);
  // The state is tested in the UPDATE itself, so of two decisions the second changes no row. An
  // unknown id would change none either, which is why callers load the suggestion first.
  if (q.exec() == 0) throw conflict("DEJA_DECIDEE");
}
}  // namespace

// Collects the problems of all three headers before throwing, so that the sender learns of them in
// one reply.
ReportHeaders read_report_headers(const std::string& id, const std::string& captured_at, const std::string& duration) {
  json issues = json::array();
  ReportHeaders h;
  if (!is_uuid(id)) issues.push_back({{"path", "x-report-id"}, {"message", "identifiant invalide"}});
  h.id = id;
  if (const auto at = parse_instant(captured_at)) h.captured_at = *at;
  else issues.push_back({{"path", "x-captured-at"}, {"message", "instant invalide"}});
  // An empty text means that the header was absent, which is allowed.
  if (!duration.empty()) {
    // Digits alone, at most nine: the largest value is 999,999,999, which `stoll` reads without
    // overflow. "-5" and "1.5" are refused for their sign and point.
    if (duration.size() > 9 || duration.find_first_not_of("0123456789") != std::string::npos)
      issues.push_back({{"path", "x-duration-ms"}, {"message", "nombre entier attendu"}});
    else h.duration_ms = std::stoll(duration);
  }
  if (!issues.empty()) throw Failure(FailureKind::Invalid, "INVALIDE", issues);
  return h;
}

Reports::Reports(Services& services, std::shared_ptr<Missions> missions, std::shared_ptr<FileStore> files,
                 std::shared_ptr<Transcriber> transcriber)
    : s_(services),
      missions_(std::move(missions)),
      files_(std::move(files)),
      transcriber_(std::move(transcriber)),
      sends_("report", report_limits::kPerMinute, std::chrono::minutes(1)) {}

// Lists the worker's missions still to do or started. SQLite sorts NULL first, so missions without
// a day come before dated ones.
json Reports::field_missions(const Caller& worker) {
  return s_.store.read([&](Db& db) {
    SQLite::Statement q(db, std::string(kFieldMissionQuery) +
                                "AND m.status IN ('A_FAIRE','COMMENCEE') ORDER BY m.scheduled_on, m.id");
    q.bind(1, worker.organization_id);
    q.bind(2, worker.user_id);
    json list = json::array();
    while (q.executeStep()) list.push_back(field_mission_json(db, worker, q));
    return list;
  });
}

// Has no condition on the status, so a worker can still open a finished or cancelled mission by
// its id although the list above omits it.
json Reports::field_mission(const Caller& worker, const std::string& mission_id) {
  if (!is_uuid(mission_id)) throw not_found();
  return s_.store.read([&](Db& db) {
    SQLite::Statement q(db, std::string(kFieldMissionQuery) + "AND m.id = ?");
    q.bind(1, worker.organization_id);
    q.bind(2, worker.user_id);
    q.bind(3, mission_id);
    if (!q.executeStep()) throw not_found();
    return field_mission_json(db, worker, q);
  });
}

// The steps run from cheap to lasting: count the send, look for an earlier copy, check the
// content, store the bytes, insert the row. `now` is taken once, so the rate limit, the age checks
// and `received_at` agree.
void Reports::receive(const Caller& worker, const std::string& mission_id, const ReportHeaders& h,
                      std::string_view bytes) {
  const auto now = s_.clock.now();
  // Counted in a write of its own, ahead of the other checks, so an upload refused further down
  // has still used up one send. One refused here is not counted.
  s_.store.write([&](Db& db) {
    if (const long wait = sends_.wait_seconds(db, worker.user_id, now); wait > 0)
      throw Failure(FailureKind::TooMany, "TROP_D_ENVOIS", nullptr, wait);
    sends_.count(db, worker.user_id, now);
  });
  // Identifies the content: it is compared with the row already kept, and `content` later reads
  // the file by it.
  const auto sha256 = sha256_hex(bytes);
  // A report received already: the same one sent again succeeds again, another content is a conflict.
  const auto same_as_kept = [&](Db& db) -> std::optional<bool> {
    // Looks the id up across organisations, then compares. No row gives nullopt, the same report
    // true; a different organisation, mission, author or content gives false, which ends as
    // CONFLIT.
    SQLite::Statement q(db, "SELECT organization_id, mission_id, author_id, sha256 FROM mission_reports WHERE id = ?");
    q.bind(1, h.id);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString() == worker.organization_id && q.getColumn(1).getString() == mission_id &&
           q.getColumn(2).getString() == worker.user_id && q.getColumn(3).getString() == sha256;
  };
  // A mission that is not the worker's is unknown, whatever report id comes with it.
  const auto kept = s_.store.read([&](Db& db) {
    const auto status = worker_mission_status(db, worker, mission_id);
    const auto same = same_as_kept(db);
    // A closed mission refuses new reports but not the repeat of one it has. A phone that missed
    // the first reply can thus send again after the mission is finished and get a success.
    if (!same && !is_open_status(status)) throw conflict("FERMEE");
    return same;
  });
  // Settled before the content and age checks, so a repeat sent more than 30 days after the
  // capture still succeeds.
  if (kept) {
    if (!*kept) throw conflict("CONFLIT");
    return;
  }

  const auto media = report_media_of(bytes);
  if (!media) throw Failure(FailureKind::UnsupportedType, "FICHIER_INVALIDE");
  std::optional<std::int64_t> duration_ms;
  if (*media == ReportMedia::Jpeg) {
    // The bytes were recognised as JPEG, yet their dimensions may not be readable. The code is the
    // same as above, but the failure kind is Unprocessable instead of UnsupportedType.
    const auto size = jpeg_size(bytes);
    if (!size) throw unprocessable("FICHIER_INVALIDE");
    if (size->width > report_limits::kMaxPhotoSide || size->height > report_limits::kMaxPhotoSide)
      throw unprocessable("PHOTO_TROP_GRANDE");
  } else {
    // Both the header's length and the file's own are held to the limit, so a short header does
    // not let a long recording through. The header's value is the one stored: 60000 announced
    // against 61000 in the file keeps 60000. With neither known, the length stays null. For a
    // photo the header is ignored.
    const auto announced = container_duration_ms(*media, bytes);
    if ((h.duration_ms && *h.duration_ms > report_limits::kMaxVoiceMs) ||
        (announced && *announced > report_limits::kMaxVoiceMs))
      throw unprocessable("TROP_LONG");
    duration_ms = h.duration_ms ? h.duration_ms : announced;
  }
  // The bounds themselves pass: a capture exactly 30 days old or 10 minutes ahead is accepted.
  if (h.captured_at < now - kOldest) throw unprocessable("TROP_ANCIENNE");
  if (h.captured_at > now + kAhead) throw unprocessable("HEURE_FUTURE");

  // The bytes go to the file store before the row that refers to them is written.
  const auto pending = files_->put(bytes);
  const bool voice = is_audio(*media);
  // Repeats the checks made earlier, since the assignment, the status or the report id may have
  // changed while the file was examined. Returns nullopt after an insert, false when the same
  // report is already there, true when the id holds something else.
  const auto conflicting = s_.store.write([&](Db& db) -> std::optional<bool> {
    const auto status = worker_mission_status(db, worker, mission_id);
    if (const auto same = same_as_kept(db)) return !*same;  // sent twice at once: the first one stays
    if (!is_open_status(status)) throw conflict("FERMEE");
    SQLite::Statement q(db,
                        "INSERT INTO mission_reports (id, organization_id, mission_id, author_id, kind, media_type, "
                        "sha256, byte_size, captured_at, duration_ms, received_at, transcript_status) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, h.id);
    q.bind(2, worker.organization_id);
    q.bind(3, mission_id);
    q.bind(4, worker.user_id);
    q.bind(5, voice ? "VOCAL" : "PHOTO");
    q.bind(6, report_media_type(*media));
    q.bind(7, sha256);
    q.bind(8, static_cast<std::int64_t>(bytes.size()));
    q.bind(9, to_millis(h.captured_at));
    // `bind` with an index alone binds NULL.
    if (duration_ms) q.bind(10, *duration_ms);
    else q.bind(10);
    q.bind(11, to_millis(now));
    // Photos keep a null transcript status, which `list` shows as no transcript at all.
    if (voice) q.bind(12, "EN_ATTENTE");
    else q.bind(12);
    q.exec();
    // The hold is taken in the same write as the row it stands for; `purge` releases it.
    FileStore::hold(db, sha256);
    // Must follow the insert, because `transcribe` updates the row by its id. What is heard may
    // replace EN_ATTENTE at once.
    if (voice) transcribe(db, worker.organization_id, h.id, transcriber_->hear(worker.organization_id));
    return std::nullopt;
  });
  // A false here is a repeat that arrived during this call, and ends as a success.
  if (conflicting && *conflicting) throw conflict("CONFLIT");
}

// Records a hearing on a report, inside the caller's write. It serves the first hearing, the retry
// and `finish_transcript` alike, and overwrites the status and text that were there.
void Reports::transcribe(Db& db, const std::string& organization_id, const std::string& report_id,
                         const Hearing& hearing) {
  SQLite::Statement q(db,
                      "UPDATE mission_reports SET transcript_status = ?, transcript_text = ? "
                      "WHERE id = ? AND organization_id = ? AND kind = 'VOCAL'");
  q.bind(1, hearing.status);
  if (hearing.text) q.bind(2, *hearing.text);
  else q.bind(2);
  q.bind(3, report_id);
  q.bind(4, organization_id);
  // No row changed means an unknown report or a photo. A hearing that is pending, failed or
  // without text is recorded but gives no suggestion.
  if (q.exec() == 0 || hearing.status != "FAITE" || !hearing.text) return;
  // The catalogue lets the suggestion name an item. Text from which nothing is drawn leaves the
  // transcript without one.
  const auto heard = suggestion_of(*hearing.text, catalog_of(db, organization_id));
  if (!heard) return;
  // Organisation, mission and report id are copied from the report's row, so they cannot disagree
  // with it. Parameters 2 to 6 come from the hearing and 7 picks the report. With OR IGNORE, a
  // clash with a uniqueness rule keeps the existing row and raises no error.
  SQLite::Statement add(db,
                        "INSERT OR IGNORE INTO mission_suggestions (id, organization_id, mission_id, report_id, "
                        "intent, summary, status_hint, incident, catalog_item_id, state) "
                        "SELECT ?, organization_id, mission_id, id, ?, ?, ?, ?, ?, 'PROPOSEE' FROM mission_reports "
                        "WHERE id = ?");
  add.bind(1, new_id());
  add.bind(2, heard->intent);
  add.bind(3, heard->summary);
  if (heard->status_hint) add.bind(4, *heard->status_hint);
  else add.bind(4);
  add.bind(5, heard->incident ? 1 : 0);
  if (heard->catalog_item_id) add.bind(6, *heard->catalog_item_id);
  else add.bind(6);
  add.bind(7, report_id);
  add.exec();
}

json Reports::list(const std::string& organization_id, const std::string& mission_id) {
  return s_.store.read([&](Db& db) {
    // Makes an unknown mission a 404; without it the reply would be an empty list.
    owner_mission(db, organization_id, mission_id);
    SQLite::Statement q(db, std::string("SELECT r.id, r.kind, r.captured_at, r.duration_ms, r.received_at, "
                                        "r.purged_at, r.author_id, u.display_name, r.transcript_status, "
                                        "r.transcript_text, r.transcript_retried, ") +
                                kSuggestionColumns +
                                " FROM mission_reports r JOIN users u ON u.id = r.author_id "
                                "LEFT JOIN mission_suggestions g ON g.report_id = r.id "
                                "LEFT JOIN catalog_items i ON i.id = g.catalog_item_id "
                                "WHERE r.mission_id = ? AND r.organization_id = ? ORDER BY r.captured_at DESC, r.id");
    q.bind(1, mission_id);
    q.bind(2, organization_id);
    json list = json::array();
    while (q.executeStep()) {
      const bool purged = !q.isColumnNull(5);
      json transcript = nullptr;
      if (!q.isColumnNull(8)) {
        const auto status = q.getColumn(8).getString();
        // `canRetry` mirrors the checks of `retry_transcript`: failed, not yet retried, file still
        // there. Change the two together.
        transcript = {{"status", status},
                      {"text", text_or_null(q, 9)},
                      {"canRetry", status == "ECHEC" && q.getColumn(10).getInt() == 0 && !purged}};
      }
      list.push_back({{"id", q.getColumn(0).getString()},
                      {"kind", q.getColumn(1).getString()},
                      {"capturedAt", instant_or_null(q, 2)},
                      {"durationMs", integer_or_null(q, 3)},
                      {"receivedAt", instant_or_null(q, 4)},
                      {"purged", purged},
                      {"authorId", q.getColumn(6).getString()},
                      {"authorName", q.getColumn(7).getString()},
                      {"transcript", transcript},
                      {"suggestion", suggestion_json(q, 11)}});
    }
    return list;
  });
}

Reports::Content Reports::content(const std::string& organization_id, const std::string& mission_id,
                                  const std::string& report_id) {
  if (!is_uuid(report_id)) throw not_found();
  const auto found = s_.store.read([&](Db& db) {
    owner_mission(db, organization_id, mission_id);
    SQLite::Statement q(db,
                        "SELECT sha256, media_type, purged_at FROM mission_reports "
                        "WHERE id = ? AND mission_id = ? AND organization_id = ?");
    q.bind(1, report_id);
    q.bind(2, mission_id);
    q.bind(3, organization_id);
    if (!q.executeStep()) throw not_found();
    // The row outlives its file, so an erased report answers Gone where an unknown one answers
    // 404.
    if (!q.isColumnNull(2)) throw Failure(FailureKind::Gone, "EFFACE");
    return std::pair(q.getColumn(0).getString(), q.getColumn(1).getString());
  });
  // Read after the query has ended; the file may have gone since, or be missing from the store,
  // and that gives the same answer as a purge.
  auto bytes = files_->read(found.first);
  if (!bytes) throw Failure(FailureKind::Gone, "EFFACE");
  return {std::move(*bytes), found.second};
}

// Allows one new hearing of a failed voice note. A photo does not match the query and is a 404.
void Reports::retry_transcript(const std::string& organization_id, const std::string& mission_id,
                               const std::string& report_id) {
  if (!is_uuid(report_id)) throw not_found();
  s_.store.write([&](Db& db) {
    owner_mission(db, organization_id, mission_id);
    SQLite::Statement q(db,
                        "SELECT transcript_status, transcript_retried, purged_at FROM mission_reports "
                        "WHERE id = ? AND mission_id = ? AND organization_id = ? AND kind = 'VOCAL'");
    q.bind(1, report_id);
    q.bind(2, mission_id);
    q.bind(3, organization_id);
    if (!q.executeStep()) throw not_found();
    if (!q.isColumnNull(2)) throw Failure(FailureKind::Gone, "EFFACE");
    if (q.getColumn(0).getString() != "ECHEC") throw conflict("PAS_EN_ECHEC");
    if (q.getColumn(1).getInt() != 0) throw conflict("DEJA_RELANCE");
    // Marked whatever the new hearing gives: if it fails too, the status is ECHEC again, but the
    // next call ends in DEJA_RELANCE.
    SQLite::Statement mark(db, "UPDATE mission_reports SET transcript_retried = 1 WHERE id = ?");
    mark.bind(1, report_id);
    mark.exec();
    transcribe(db, organization_id, report_id, transcriber_->hear(organization_id));
  });
}

// Runs in three steps: read the suggestion, move the mission, record the decision. NOTER skips the
// move and returns a null mission, yet the suggestion still ends as FAITE.
json Reports::apply_suggestion(const std::string& organization_id, const std::string& mission_id,
                               const std::string& suggestion_id, const std::string& action) {
  const auto now = s_.clock.now();
  const auto before =
      s_.store.read([&](Db& db) { return load_suggestion(db, organization_id, mission_id, suggestion_id); });
  // Tested before the move, so that a suggestion already decided does not change the mission's
  // status.
  if (before["state"] != "PROPOSEE") throw conflict("DEJA_DECIDEE");
  json mission = nullptr;
  // A move that the status table refuses throws here, before the decision is written, and the
  // suggestion stays open to another choice. Any action other than NOTER and MARQUER_TERMINEE
  // means COMMENCEE, so the caller must have checked the value.
  if (action != "NOTER")
    mission = missions_->move(organization_id, mission_id, action == "MARQUER_TERMINEE" ? "TERMINEE" : "COMMENCEE");
  auto suggestion = s_.store.write([&](Db& db) {
    decide(db, suggestion_id, "FAITE", now);
    // Loaded again so that the reply carries the new state.
    return load_suggestion(db, organization_id, mission_id, suggestion_id);
  });
  return {{"mission", std::move(mission)}, {"suggestion", std::move(suggestion)}};
}

json Reports::dismiss_suggestion(const std::string& organization_id, const std::string& mission_id,
                                 const std::string& suggestion_id) {
  const auto now = s_.clock.now();
  return s_.store.write([&](Db& db) {
    // Called for its 404: `decide` looks at the suggestion's id alone, not at its organisation or
    // mission.
    load_suggestion(db, organization_id, mission_id, suggestion_id);
    decide(db, suggestion_id, "ECARTEE", now);
    return load_suggestion(db, organization_id, mission_id, suggestion_id);
  });
}

// Takes the caller's `Db`, so the decision belongs to the same write as whatever the suggestion is
// used for. Unlike `decide` it does not throw: false covers a suggestion already decided, unknown
// or of another organisation.
bool Reports::use_suggestion(Db& db, const std::string& organization_id, const std::string& suggestion_id,
                             TimePoint now) {
  SQLite::Statement q(db,
                      "UPDATE mission_suggestions SET state = 'FAITE', decided_at = ? "
                      "WHERE id = ? AND organization_id = ? AND state = 'PROPOSEE'");
  q.bind(1, to_millis(now));
  q.bind(2, suggestion_id);
  q.bind(3, organization_id);
  return q.exec() > 0;
}

// Does not ask whether a hearing was under way; an unknown report id or a photo changes nothing
// and raises no error.
void Reports::finish_transcript(const std::string& organization_id, const std::string& report_id,
                                const Hearing& hearing) {
  s_.store.write([&](Db& db) { transcribe(db, organization_id, report_id, hearing); });
}

void Reports::purge(const std::string& organization_id, const std::string& report_id) {
  // Gives the hash to clean up, or nullopt when the report is unknown or already purged. The test
  // on `purged_at` makes a second call do nothing, so one report's hold is not released twice.
  const auto released = s_.store.write([&](Db& db) -> std::optional<std::string> {
    SQLite::Statement q(
        db, "SELECT sha256 FROM mission_reports WHERE id = ? AND organization_id = ? AND purged_at IS NULL");
    q.bind(1, report_id);
    q.bind(2, organization_id);
    if (!q.executeStep()) return std::nullopt;
    auto sha256 = q.getColumn(0).getString();
    SQLite::Statement mark(db, "UPDATE mission_reports SET purged_at = ? WHERE id = ?");
    mark.bind(1, to_millis(s_.clock.now()));
    mark.bind(2, report_id);
    mark.exec();
    FileStore::release(db, sha256);
    return sha256;
  });
  // Done after the write, once the hold is released. Two reports with identical bytes share one
  // hash, so the file may go only when no other report holds it.
  if (released) files_->remove_if_unheld(s_.store, *released);
}

}  // namespace pelmar

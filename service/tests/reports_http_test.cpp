// Field reports and dictated quotes on the running binary: each refusal of an upload with its
// status, a report sent twice, the owner's reports with their files, transcripts and suggestions,
// the one retry of a failed transcript, the cap on sends, and dictation with its budget.
#include <gtest/gtest.h>

#include <functional>

#include "image_fixtures.h"
#include "raw_exchange.h"
#include "report_fixtures.h"
#include "sales_http.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::ServiceProcess;
namespace fixtures = pelmar::testing;

namespace {

// The instant the service's clock is set to before each test body, and the default capture time of
// an upload. The age limits and the wait until the next month are worked out from it by hand, so
// changing it means changing those dates too.
constexpr const char* kNow = "2026-12-21T10:00:00.000Z";

// Posts the bytes untouched under the media type given, whether or not the two agree. When no
// answer comes back, the `Answer` is returned as constructed, so the caller's check on the status
// reports the failure.
Answer raw_post(const ServiceProcess& service, const std::string& path, const std::string& bytes,
                const std::string& media_type, const std::string& token, httplib::Headers headers = {}) {
  httplib::Client c("127.0.0.1", service.port());
  c.set_read_timeout(30);
  headers.emplace("Authorization", "Bearer " + token);
  auto res = c.Post(path.c_str(), headers, bytes, media_type.c_str());
  Answer a;
  if (!res) return a;
  a.status = res->status;
  a.headers = res->headers;
  a.text = res->body;
  // With exceptions turned off, a body that is not JSON comes back as a discarded value. It is
  // replaced by null so that file contents or an empty 204 can be read through the same `Answer`.
  a.body = json::parse(res->body, nullptr, false);
  if (a.body.is_discarded()) a.body = nullptr;
  return a;
}

// A body that is not an object gives an empty string, so comparing it with an expected code fails
// the check instead of throwing.
std::string code_of(const Answer& a) { return a.body.is_object() ? a.body.value("error", "") : ""; }

// Gives each test its own service with an owner, a paired worker and a mission assigned to that
// worker. The fields are initialised in the order they are declared and each calls the service
// through the ones above it, so `service`, `owner`, `worker` and `mission` must keep this order.
// All of this happens in the constructor, before `SetUp` moves the clock to `kNow`.
class Reports : public ::testing::Test {
 protected:
  ServiceProcess service;
  std::string owner = service.owner_token("patron@exemple.fr");
  std::string worker = paired("Louis Martin");
  std::string mission = open_mission({worker_id(worker)});
  int ids = 0;

  void SetUp() override { ASSERT_EQ(service.post("/_test/clock", {{"now", kNow}}).status, 200); }

  // The owner adds the person and gets a code, which is then exchanged without any token for the
  // worker's own. If either answer lacks its field, converting null to a string throws and the
  // test stops there.
  std::string paired(const std::string& name) const {
    auto added = service.post("/team/field-users", {{"displayName", name}}, owner);
    return service.post("/auth/pair", {{"code", added.body["code"]}}).body["token"];
  }
  // Pairing returns only a token here, so the id that assignments need is asked of the service
  // with that token.
  std::string worker_id(const std::string& token) const { return service.get("/me", token).body["user"]["id"]; }
  // An empty list makes a mission that `worker` is not on, which the 404 checks rely on. The
  // status check is an EXPECT because ASSERT cannot be used in a function that returns a value.
  std::string open_mission(const std::vector<std::string>& assignees) const {
    const Answer a = service.post("/missions", {{"title", "Salle de bain"}, {"assignees", assignees}}, owner);
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body.value("id", "");
  }
  // The fixed part is 24 characters and the counter fills 12, so the id is 36 long and the buffer
  // needs 37 with the final zero. The first id of a test ends in 000000000001.
  std::string new_report_id() {
    char id[37];
    std::snprintf(id, sizeof id, "7a1e5c2b-3d4f-4a6b-8c9d-%012d", ++ids);
    return id;
  }
  // Filled by position in `photo`, `voice` and the tests, so the order of the fields matters.
  // Giving only an id and bytes makes a JPEG captured at `kNow`; an empty `duration` means the
  // duration header is not sent.
  struct Upload {
    std::string id, bytes, type = "image/jpeg", captured_at = kNow, duration;
  };
  Upload photo() { return {new_report_id(), fixtures::jpeg_image(1200, 1600)}; }
  // The length in the file and the one in the header agree here; tests that need them to differ
  // change one of the two afterwards.
  Upload voice(std::int64_t ms = 3000) {
    return {new_report_id(), fixtures::ogg_opus_audio(ms), "audio/ogg", kNow, std::to_string(ms)};
  }
  // An empty token stands for `worker` and an empty `to` for `mission`, because a default argument
  // cannot name a field of the object. Passing an empty id by mistake therefore posts to the
  // fixture's mission.
  Answer send(const Upload& u, const std::string& token = "", const std::string& to = "") const {
    httplib::Headers h = {{"x-report-id", u.id}, {"x-captured-at", u.captured_at}};
    if (!u.duration.empty()) h.emplace("x-duration-ms", u.duration);
    return raw_post(service, "/missions/" + (to.empty() ? mission : to) + "/reports", u.bytes, u.type,
                    token.empty() ? worker : token, h);
  }
  json reports() const {
    const Answer a = service.get("/missions/" + mission + "/reports", owner);
    EXPECT_EQ(a.status, 200) << a.text;
    return a.body;
  }
  // Queues what the assistant will hear, so it has to be called before the voice note or dictation
  // is sent. A failed ASSERT leaves only this helper: the test goes on and fails later on the
  // missing text.
  void hear(const json& hearing) const {
    ASSERT_EQ(service.post("/_test/assistant/transcripts", hearing, owner).status, 204);
  }
};

// Each case alters a photo that would otherwise be received, or only the mission it goes to, so
// the refusal can be put down to that change. The last lines send files right at the limits to
// show that the limits themselves are allowed.
TEST_F(Reports, EachRefusalWithAStatusTheOutboxHoldsFinal) {
  const std::string closed = open_mission({worker_id(worker)});
  ASSERT_EQ(service.post("/missions/" + closed + "/status", {{"to", "ANNULEE"}}, owner).status, 200);
  const std::string not_mine = open_mission({});

  struct Case {
    const char* name;
    std::function<Upload(Upload)> change;
    int status;
    const char* code;
    // Left empty, the upload goes to the fixture's own mission, through the default in `send`.
    std::string to = "";
  };
  const Case cases[] = {
      {"a report id that is no UUID",
       [](Upload u) {
         u.id = "photo-1";
         return u;
       },
       400, "INVALIDE"},
      {"a capture time that is no instant",
       [](Upload u) {
         u.captured_at = "hier";
         return u;
       },
       400, "INVALIDE"},
      {"a PNG sent as a JPEG",
       [](Upload u) {
         u.bytes = fixtures::png_image(20, 20);
         return u;
       },
       415, "FICHIER_INVALIDE"},
      {"a JPEG cut before its frame header",
       [](Upload u) {
         // Thirty bytes still begin as a JPEG, so the status expected is 422, against 415 for the
         // PNG above; the code is the same for both.
         u.bytes = u.bytes.substr(0, 30);
         return u;
       },
       422, "FICHIER_INVALIDE"},
      {"a side over 1600 pixels",
       [](Upload u) {
         u.bytes = fixtures::jpeg_image(1601, 1000);
         return u;
       },
       422, "PHOTO_TROP_GRANDE"},
      {"a voice note announced over two minutes",
       [](Upload u) {
         // The media type still says image/jpeg, yet the refusal expected is the one for length:
         // the bytes decide that this is a voice note. The file itself lasts 3 seconds, so only
         // the header, one millisecond over, can cause it.
         u.bytes = fixtures::ogg_opus_audio(3000);
         u.duration = "120001";
         return u;
       },
       422, "TROP_LONG"},
      {"an Ogg stream whose granules say over two minutes",
       [](Upload u) {
         // The reverse of the case above: the header claims 3 seconds and the last granule, 312 +
         // 5,784,000, says 120.5. A length over the limit in either place is enough.
         u.bytes = fixtures::ogg_opus_audio(120'500);
         u.duration = "3000";
         return u;
       },
       422, "TROP_LONG"},
      {"an MP4 whose mvhd says over two minutes, without the header",
       [](Upload u) {
         // `photo` sets no duration, so the 125 seconds can come only from the file.
         u.bytes = fixtures::mp4_audio(125'000);
         return u;
       },
       422, "TROP_LONG"},
      {"taken more than 30 days ago",
       [](Upload u) {
         // Thirty days before `kNow` is 21 November at 10:00:00, and this is one second earlier.
         // The clock only moves forward during the cases, so the date stays outside the limit.
         u.captured_at = "2026-11-21T09:59:59.000Z";
         return u;
       },
       422, "TROP_ANCIENNE"},
      {"more than 10 minutes ahead of the service",
       [](Upload u) {
         // A minute past the limit: the service's clock runs on from its setting while the cases run.
         u.captured_at = "2026-12-21T10:11:00.000Z";
         return u;
       },
       422, "HEURE_FUTURE"},
      {"a closed mission", [](Upload u) { return u; }, 409, "FERMEE", closed},
      {"a mission the worker is not on", [](Upload u) { return u; }, 404, "INTROUVABLE", not_mine},
      {"an unknown mission", [](Upload u) { return u; }, 404, "INTROUVABLE", "0d6c8a38-7f3f-4a43-9d8e-00000000ffff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // `photo` makes a new id for each case, so none can be answered as a report already sent.
    const Answer a = send(c.change(photo()), worker, c.to);
    EXPECT_EQ(a.status, c.status) << a.text;
    EXPECT_EQ(code_of(a), c.code);
  }
  // Over 2 MiB, refused on its announced size before any byte of it is read.
  const auto big =
      fixtures::raw_exchange(service.port(), "POST /missions/" + mission +
                                                 "/reports HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + worker +
                                                 "\r\nContent-Type: image/jpeg\r\n"
                                                 "Content-Length: 2097153\r\n\r\n");
  // The announced size is 2,097,152 + 1 bytes. Searching from position 0 backwards matches only at
  // the very start, so 0 means the answer opens with this status; an empty answer after a timeout
  // fails the check.
  EXPECT_EQ(big.rfind("HTTP/1.1 413", 0), 0u) << big;
  EXPECT_NE(big.find("\"error\":\"TROP_GROS\""), std::string::npos) << big;
  // What came within the limits is received: a photo of 1600 pixels, a voice note of two minutes.
  EXPECT_EQ(send({new_report_id(), fixtures::jpeg_image(1600, 1200)}).status, 204);
  // The file ends at granule 5,760,312. If the 312 samples of pre-skip were not taken off, it
  // would count as 120,006.5 ms and go over the limit.
  EXPECT_EQ(send(voice(120'000)).status, 204);
  // Two reports, the ones just received: none of the refused uploads left anything on the mission.
  EXPECT_EQ(service.get("/missions/" + mission + "/reports", owner).body.size(), 2u);
}

// A phone that got no answer sends again under the same id, so the repeat must succeed without
// adding a report. The id alone is not enough: other bytes or another author under it is a
// conflict.
TEST_F(Reports, SentTwiceIsReceivedOnceAndAnotherContentConflicts) {
  const auto first = photo();
  ASSERT_EQ(send(first).status, 204);
  EXPECT_EQ(send(first).status, 204) << "the same report sent again";
  auto other = first;
  other.bytes = fixtures::jpeg_image(1000, 800);
  EXPECT_EQ(code_of(send(other)), "CONFLIT");
  const auto colleague = paired("Inès");
  // Puts the colleague on the mission first; otherwise the answer would be the 404 for a mission
  // they are not on, and the conflict would go untested.
  ASSERT_EQ(fixtures::put_json(service, "/missions/" + mission,
                               {{"title", "Salle de bain"}, {"assignees", {worker_id(worker), worker_id(colleague)}}},
                               owner)
                .status,
            200);
  EXPECT_EQ(code_of(send(first, colleague)), "CONFLIT") << "the same id from another worker";
  // Once the mission is closed, a report it had received is still received again; a new one is refused.
  ASSERT_EQ(service.post("/missions/" + mission + "/status", {{"to", "ANNULEE"}}, owner).status, 200);
  EXPECT_EQ(send(first).status, 204);
  EXPECT_EQ(code_of(send(photo())), "FERMEE");
  // The accepted repeats, the two conflicts and the refused new photo have added nothing to the
  // first report.
  EXPECT_EQ(reports().size(), 1u);
}

TEST_F(Reports, TheOwnerSeesFilesTranscriptsAndSuggestions) {
  const auto picture = photo();
  ASSERT_EQ(send(picture).status, 204);
  hear({{"text", "Le chantier est terminé, on a tout rangé."}});
  auto note = voice(4200);
  // Sent after the photo but captured two minutes before it, so a list ordered by latest arrival
  // would put the note first and fail the checks below.
  note.captured_at = "2026-12-21T09:58:00.000Z";
  ASSERT_EQ(send(note).status, 204);

  const auto list = reports();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["id"], picture.id) << "newest capture first";
  EXPECT_EQ(list[0]["kind"], "PHOTO");
  EXPECT_EQ(list[0]["transcript"], nullptr);
  EXPECT_EQ(list[0]["authorName"], "Louis Martin");
  EXPECT_EQ(list[1]["kind"], "VOCAL");
  EXPECT_EQ(list[1]["durationMs"], 4200);
  EXPECT_EQ(list[1]["capturedAt"], "2026-12-21T09:58:00.000Z");
  // The whole object is compared, so an extra or missing field fails as well as a wrong value.
  EXPECT_EQ(list[1]["transcript"],
            json({{"status", "FAITE"}, {"text", "Le chantier est terminé, on a tout rangé."}, {"canRetry", false}}));
  EXPECT_EQ(list[1]["suggestion"]["intent"], "STATUT");
  EXPECT_EQ(list[1]["suggestion"]["statusHint"], "TERMINEE");
  EXPECT_EQ(list[1]["suggestion"]["state"], "PROPOSEE");
  const auto m = service.get("/missions/" + mission, owner).body;
  EXPECT_EQ(m["reportCount"], 2);
  // Expected true while a suggestion is still waiting; the test of suggestions below expects false
  // once both of its own are decided.
  EXPECT_EQ(m["toReview"], true);

  // The file as it came, with the type its bytes gave.
  const std::string path = "/missions/" + mission + "/reports/";
  const Answer file = service.get(path + picture.id + "/content", owner);
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.header("Content-Type"), "image/jpeg");
  // EXPECT_TRUE on the comparison keeps a failure from printing both images as text.
  EXPECT_TRUE(file.text == picture.bytes);
  EXPECT_EQ(service.get(path + note.id + "/content", owner).header("Content-Type"), "audio/ogg");

  // The worker sees their own reports on the mission; the list holds open missions only.
  const auto mine = service.get("/field/missions/" + mission, worker).body;
  EXPECT_EQ(mine["myReports"].size(), 2u);
  EXPECT_EQ(mine["label"], "Mission");
  EXPECT_EQ(mine["steps"], json::array());
  EXPECT_EQ(service.get("/field/missions", worker).body.size(), 1u);
  EXPECT_EQ(service.get("/field/missions/" + open_mission({}), worker).status, 404);

  // An erased file leaves the report and its text.
  ASSERT_EQ(service.post("/_test/assistant/files/" + note.id + "/purge", json::object(), owner).status, 204);
  // An erased file answers 410, while an id that was never received answers 404 at the end of the
  // test.
  const Answer gone = service.get(path + note.id + "/content", owner);
  EXPECT_EQ(gone.status, 410);
  EXPECT_EQ(code_of(gone), "EFFACE");
  const auto after = reports();
  EXPECT_EQ(after[1]["purged"], true);
  EXPECT_EQ(after[1]["transcript"]["text"], "Le chantier est terminé, on a tout rangé.");
  EXPECT_EQ(service.get(path + "0d6c8a38-7f3f-4a43-9d8e-00000000ffff/content", owner).status, 404);
}

// Takes one note through failed, retried and pending, then failed again. A retry is refused for
// two different reasons on the way: while the transcript is pending, and once the single retry is
// spent.
TEST_F(Reports, AFailedTranscriptIsRetriedOnce) {
  const auto note = voice();
  ASSERT_EQ(send(note).status, 204);  // nothing queued: not understood
  EXPECT_EQ(reports()[0]["transcript"], json({{"status", "ECHEC"}, {"text", nullptr}, {"canRetry", true}}));
  const std::string retry = "/missions/" + mission + "/reports/" + note.id + "/transcript/retry";
  // Queues a pending result for the retry, so that the transcript stays in that state long enough
  // to try a second retry against it.
  hear({{"status", "EN_ATTENTE"}});
  ASSERT_EQ(service.post(retry, json::object(), owner).status, 204);
  EXPECT_EQ(reports()[0]["transcript"]["status"], "EN_ATTENTE");
  EXPECT_EQ(code_of(service.post(retry, json::object(), owner)), "PAS_EN_ECHEC");
  // Sets the result of this note directly, by its id, instead of queueing one: the retry is
  // already under way and has taken what was queued.
  ASSERT_EQ(service.post("/_test/assistant/transcripts/" + note.id, {{"status", "ECHEC"}}, owner).status, 204);
  EXPECT_EQ(reports()[0]["transcript"]["canRetry"], false);
  const Answer again = service.post(retry, json::object(), owner);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(code_of(again), "DEJA_RELANCE");

  // Despite its name this holds the whole upload; its `id` field goes into the path.
  const auto photo_id = photo();
  ASSERT_EQ(send(photo_id).status, 204);
  EXPECT_EQ(service
                .post("/missions/" + mission + "/reports/" + photo_id.id + "/transcript/retry", json::object(), owner)
                .status,
            404)
      << "a photo has no transcript";
}

// One photo is sent over and over, so the test also shows that repeats of a received report count
// towards the cap. The 61st send within the minute is the one refused.
TEST_F(Reports, SixtySendsAMinutePerWorker) {
  const auto first = photo();
  for (int i = 0; i < 60; ++i) ASSERT_EQ(send(first).status, 204) << "send " << i + 1;
  const Answer capped = send(first);
  EXPECT_EQ(capped.status, 429);
  EXPECT_EQ(code_of(capped), "TROP_D_ENVOIS");
  EXPECT_FALSE(capped.header("Retry-After").empty());
  // The colleague is not on this mission, so 404 is the normal refusal; getting it instead of 429
  // shows that the count is kept per worker.
  EXPECT_EQ(send(photo(), paired("Inès"), open_mission({})).status, 404) << "another worker is not held back";
  // Moves the service's clock a full minute on, so the test does not have to wait for the cap to
  // lift.
  service.advance_clock_ms(60'000);
  EXPECT_EQ(send(first).status, 204);
}

TEST_F(Reports, SuggestionsAreAppliedOrDismissedOnce) {
  hear({{"text", "C'est terminé pour aujourd'hui."}});
  ASSERT_EQ(send(voice()).status, 204);
  hear({{"text", "Le client voudrait un devis pour la terrasse."}});
  ASSERT_EQ(send(voice()).status, 204);
  const auto list = reports();
  // Both notes carry the capture time `kNow`, so this relies on tied reports being listed in the
  // order they were sent, which is also the order of their ids.
  const std::string done = list[0]["suggestion"]["id"], chance = list[1]["suggestion"]["id"];
  const std::string path = "/missions/" + mission + "/suggestions/";

  const Answer applied = service.post(path + done + "/apply", {{"action", "MARQUER_TERMINEE"}}, owner);
  ASSERT_EQ(applied.status, 200) << applied.text;
  EXPECT_EQ(applied.body["mission"]["status"], "TERMINEE");
  EXPECT_EQ(applied.body["suggestion"]["state"], "FAITE");
  // A decided suggestion refuses a different action too, not just a repeat of the first one.
  EXPECT_EQ(code_of(service.post(path + done + "/apply", {{"action", "NOTER"}}, owner)), "DEJA_DECIDEE");
  EXPECT_EQ(code_of(service.post(path + done + "/dismiss", json::object(), owner)), "DEJA_DECIDEE");
  const Answer dismissed = service.post(path + chance + "/dismiss", json::object(), owner);
  EXPECT_EQ(dismissed.body["state"], "ECARTEE");
  EXPECT_EQ(dismissed.body["intent"], "OPPORTUNITE");
  EXPECT_EQ(service.get("/missions/" + mission, owner).body["toReview"], false);
  // This suggestion is already decided, yet the answer expected is 400: an action the service does
  // not accept is invalid input whatever the state.
  EXPECT_EQ(service.post(path + done + "/apply", {{"action", "SUPPRIMER"}}, owner).status, 400);
}

// Builds on `Reports` for its service and owner, and for `hear`, `send` and `reports`, which the
// tests by voice and from a suggestion need.
class Dictation : public Reports {
 protected:
  std::string item(const std::string& label, const std::string& unit, int cents) const {
    return service
        .post("/catalog",
              {{"kind", "PRESTATION"},
               {"label", label},
               {"reference", nullptr},
               {"unit", unit},
               {"unitPriceCents", cents},
               {"vatCategory", "NORMAL"},
               {"purchasePriceCents", nullptr}},
              owner)
        .body["id"];
  }
  // The key is left out of the body when no suggestion is given, instead of being sent as null.
  Answer dictate(const std::string& text, const json& suggestion = nullptr) const {
    json body = {{"text", text}};
    if (!suggestion.is_null()) body["suggestionId"] = suggestion;
    return service.post("/quotes/dictation", body, owner);
  }
  // The media type is audio/webm whatever the bytes are. The seconds are text so that a test can
  // send an empty header.
  Answer dictate_audio(const std::string& bytes, const std::string& seconds, const std::string& query = "") const {
    return raw_post(service, "/quotes/dictation/audio" + query, bytes, "audio/webm", owner,
                    {{"x-audio-seconds", seconds}});
  }
};

// Three pieces of work are dictated and the catalogue holds only the first, so two lines are left
// unmatched. Those stay in the draft at a price of 0 for the owner to fill in.
TEST_F(Dictation, ADraftPricedFromTheCatalogWithWhatWasNotFound) {
  const auto pose = item("Pose de carrelage", "M2", 4500);
  const std::string zoruv = service.post("/clients", {{"name", "Zoruv"}}, owner).body["id"];
  const Answer a = dictate("12 mètres carrés de pose de carrelage chez Mme Zoruv, 2 heures de nettoyage et 3 plinthes");
  ASSERT_EQ(a.status, 200) << a.text;
  EXPECT_EQ(a.body["unmatchedLines"], 2);
  // Null because the name was matched to the client created above; the dictation for M. Dubreuil,
  // who is not a client, gets the name back as heard.
  EXPECT_EQ(a.body["clientHeard"], nullptr);
  EXPECT_EQ(a.body["heard"],
            "12 mètres carrés de pose de carrelage chez Mme Zoruv, 2 heures de nettoyage et 3 plinthes");
  const auto quote = service.get("/quotes/" + a.body["quoteId"].get<std::string>(), owner).body;
  EXPECT_EQ(quote["status"], "BROUILLON");
  EXPECT_EQ(quote["client"]["id"], zoruv);
  ASSERT_EQ(quote["lines"].size(), 3u);
  EXPECT_EQ(quote["lines"][0]["catalogItemId"], pose);
  // Quantities are in thousandths: 12 square metres is 12000.
  EXPECT_EQ(quote["lines"][0]["qtyMilli"], 12000);
  EXPECT_EQ(quote["lines"][0]["unitPriceCents"], 4500);
  EXPECT_EQ(quote["lines"][1]["label"], "Nettoyage");
  EXPECT_EQ(quote["lines"][1]["unitPriceCents"], 0);
  EXPECT_EQ(quote["lines"][2]["unit"], "FORFAIT");

  const Answer unknown = dictate("un déplacement pour M. Dubreuil");
  EXPECT_EQ(unknown.body["clientHeard"], "M. Dubreuil");
  struct Case {
    std::string text;
    int status;
    const char* code;
  };
  // The first text names a client but no work, so it is well formed and still gives no quote: 422.
  // The blank and the overlong texts are refused as input with 400.
  const Case refused[] = {{"chez Mme Zoruv", 422, "DICTEE_INCOMPRISE"},
                          {"   ", 400, "INVALIDE"},
                          {std::string(2001, 'a'), 400, "INVALIDE"}};
  for (const auto& c : refused) {
    const Answer r = dictate(c.text);
    EXPECT_EQ(r.status, c.status) << c.text.substr(0, 20);
    EXPECT_EQ(code_of(r), c.code);
  }
}

// The refusals run before anything is queued with `hear`, because the last of them needs the
// assistant to hear nothing. Moving `hear` above the loop would break that case.
TEST_F(Dictation, ByVoiceFromTheHeardText) {
  item("Nettoyage", "HEURE", 3500);
  struct Case {
    const char* name;
    std::string bytes, seconds;
    int status;
    const char* code;
  };
  // The limit is 300 seconds. The WebM fixture carries no length, so its header decides; the MP4
  // announces 300.5 seconds and is refused although its header says 4.
  const Case refused[] = {
      {"not an audio", fixtures::jpeg_image(10, 10), "4", 415, "PAS_UN_AUDIO"},
      {"over five minutes by the header", fixtures::webm_audio(), "301", 422, "TROP_LONG"},
      {"over five minutes by the container", fixtures::mp4_audio(300'500), "4", 422, "TROP_LONG"},
      {"no length", fixtures::webm_audio(), "", 400, "INVALIDE"},
      {"nothing heard", fixtures::webm_audio(), "4", 503, "DICTEE_INDISPONIBLE"},
  };
  for (const auto& c : refused) {
    const Answer r = dictate_audio(c.bytes, c.seconds);
    EXPECT_EQ(r.status, c.status) << c.name << " " << r.text;
    EXPECT_EQ(code_of(r), c.code) << c.name;
  }
  hear({{"text", "3 heures de nettoyage"}});
  const Answer a = dictate_audio(fixtures::webm_audio(), "4");
  ASSERT_EQ(a.status, 200) << a.text;
  EXPECT_EQ(a.body["heard"], "3 heures de nettoyage");
  // The item created at the start has the label that is heard, so the only line finds its price.
  EXPECT_EQ(a.body["unmatchedLines"], 0);
  EXPECT_EQ(dictate_audio(fixtures::webm_audio(), "4", "?suggestionId=nope").status, 400);
}

// The voice note yields a suggestion, and the dictation that names it creates the quote. The test
// reads the report again to see the suggestion closed without any call to apply it.
TEST_F(Dictation, FromASuggestionMarksItDone) {
  hear({{"text", "Le client voudrait un devis pour la terrasse."}});
  ASSERT_EQ(send(voice()).status, 204);
  const std::string suggestion = reports()[0]["suggestion"]["id"];
  ASSERT_EQ(dictate("Pour la terrasse : 20 m2 de dallage", suggestion).status, 200);
  EXPECT_EQ(reports()[0]["suggestion"]["state"], "FAITE");
}

TEST_F(Dictation, SpendsTheMonthlyBudgetAndPausesUntilTheFirst) {
  // Asks the service again at each call, so the checks see the amount as it stands then.
  const auto used = [&] { return service.get("/ai/budget", owner).body["usedCentimes"].get<long long>(); };
  ASSERT_EQ(used(), 0);
  ASSERT_EQ(dictate("2 heures de pose").status, 200);
  EXPECT_GT(used(), 0) << "kept in the store";
  // Sets the amount spent directly, so that the pause can be reached without hundreds of
  // dictations.
  ASSERT_EQ(service.post("/_test/ai/budget", {{"usedCentimes", 50'000}}, owner).status, 204);
  const Answer paused = dictate("2 heures de pose");
  EXPECT_EQ(paused.status, 429);
  EXPECT_EQ(code_of(paused), "DICTEE_EN_PAUSE");
  // 10:00 UTC on 21 December is 11:00 in Paris: 10 days and 13 hours to 1 January.
  EXPECT_EQ(paused.header("Retry-After"), std::to_string((10 * 24 + 13) * 3600));
  // Midnight UTC is 01:00 in Paris, so the new month has begun by either clock.
  ASSERT_EQ(service.post("/_test/clock", {{"now", "2027-01-01T00:00:00.000Z"}}).status, 200);
  EXPECT_EQ(dictate("2 heures de pose").status, 200) << "a new month";
  // The dictation just before succeeded, so the 503 comes from the switch and not from the budget,
  // whose pause answers 429.
  ASSERT_EQ(service.post("/_test/assistant/switch", {{"on", false}}, owner).status, 204);
  const Answer off = dictate("2 heures de pose");
  EXPECT_EQ(off.status, 503);
  EXPECT_EQ(code_of(off), "DICTEE_INDISPONIBLE");
}

}  // namespace

// Missions on the running binary: their refusals by code, the status table, their lists, the
// draft a signed quote gives, and the delay e-mail prepared once a day.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "company_setup.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::ServiceProcess;

namespace {

// The framework builds a new fixture for each test, so each one has its own process and starts
// without missions. The member service must stay declared before owner, since members are
// initialised in that order and the owner's token is asked of the running service. The helpers are
// short calls made as the owner.
class Missions : public ::testing::Test {
 protected:
  ServiceProcess service;
  std::string owner = service.owner_token("patron@exemple.fr");

  // Moves the service's clock through its test hook. It returns void because ASSERT needs that,
  // and a failure here ends this function but not the test that called it.
  void set_clock(const std::string& now) const {
    const Answer a = service.post("/_test/clock", {{"now", now}});
    ASSERT_EQ(a.status, 200) << a.body.dump();
  }
  // An empty token stands for the owner, so just a call made as someone else has to give one.
  Answer put(const std::string& path, const json& body, const std::string& token = "") const {
    return pelmar::testing::put_json(service, path, body, token.empty() ? owner : token);
  }
  // The e-mail is sent as null when none is given, which makes a client who cannot be written to.
  // The status is not checked, but a refused creation has no id, and turning that into a string
  // throws and fails the test.
  std::string client(const std::string& name, const json& email = nullptr) const {
    return service.post("/clients", {{"name", name}, {"email", email}}, owner).body["id"];
  }
  // A refused creation marks the test as failed and returns an empty id instead of throwing, so
  // the refusal's body is printed.
  std::string create(json body) const {
    const Answer a = service.post("/missions", body, owner);
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body.value("id", "");
  }
  // Reads the mission afresh from the service, so a check made on it concerns what was stored and
  // not what an earlier call answered. The status is not checked.
  json mission(const std::string& id) const { return service.get("/missions/" + id, owner).body; }
  // A field worker of the organisation: its id, paired on a device.
  std::string worker(const std::string& name) const {
    // The id returned is the one that a mission's assignees take.
    return service.post("/team/field-users", {{"displayName", name}}, owner).body["userId"];
  }
  // Hands back the answer unchecked, because a refused move is a result that tests look for. On
  // success its body is the moved mission.
  Answer move(const std::string& id, const std::string& to) const {
    return service.post("/missions/" + id + "/status", {{"to", to}}, owner);
  }
  // A signed quote for the client, of the given line labels.
  mutable int drafts = 0;
  // Creates a draft quote and signs it, returning its id; the caller sets up the company first.
  // The counter is mutable because the helper is const, and it ends the local draft id so that two
  // quotes of a test do not share one. It fills a single digit, which is enough for nine quotes in
  // a test.
  std::string signed_quote(const json& client_id, const std::vector<std::string>& labels, const json& site) const {
    json lines = json::array();
    for (const auto& label : labels)
      lines.push_back({{"catalogItemId", nullptr},
                       {"label", label},
                       {"unit", "HEURE"},
                       {"qtyMilli", 1000},
                       {"unitPriceCents", 1000},
                       {"vatCategory", "NORMAL"}});
    const Answer draft =
        service.post("/quotes",
                     {{"clientId", client_id},
                      {"site", site},
                      {"note", nullptr},
                      {"validityDays", 30},
                      {"depositBp", nullptr},
                      {"lines", lines},
                      {"editedAt", "2026-12-21T08:00:00.000Z"},
                      {"baseEditedAt", nullptr},
                      {"localDraftId", "5e0f2a3c-1b7d-4e8a-9c6f-00000000000" + std::to_string(++drafts)}},
                     owner);
    EXPECT_EQ(draft.status, 200) << draft.body.dump();
    // The signature sends back the updatedAt and the total that the draft's answer gave, so it
    // refers to the quote as it was just created. An edit between the two calls would need these
    // values to be read again.
    const Answer signed_ =
        service.post("/quotes/" + draft.body["id"].get<std::string>() + "/sign",
                     {{"updatedAt", draft.body["updatedAt"]}, {"totalTtcCents", draft.body["totalTtcCents"]}}, owner);
    EXPECT_EQ(signed_.status, 200) << signed_.body.dump();
    return draft.body["id"];
  }
};

// Prepares two organisations in the same service, then checks refusals one by one. The foreign
// client, worker and mission really exist, so what refuses them is the organisation they belong to
// and not an unknown id.
TEST_F(Missions, EachRefusalByItsCode) {
  const ServiceProcess& s = service;
  const auto other = s.owner_token("autre@exemple.fr", "Autre atelier");
  const std::string foreign_client = s.post("/clients", {{"name", "Client d'ailleurs"}}, other).body["id"];
  const std::string foreign_worker = s.post("/team/field-users", {{"displayName", "Zoé"}}, other).body["userId"];
  const std::string foreign_mission = s.post("/missions", {{"title", "Ailleurs"}}, other).body["id"];
  const std::string gone = worker("Paul");
  // The worker is created and then disabled, so the id is a real one of this organisation and its
  // state alone is the reason for the refusal.
  ASSERT_EQ(s.post("/team/" + gone + "/disable", json::object(), owner).status, 204);
  const std::string me = s.get("/me", owner).body["user"]["id"];
  const std::string open = create({{"title", "Ouverte"}});
  const std::string closed = create({{"title", "Close"}});
  // The mission has to be closed before the table runs, as two of its cases rest on that.
  ASSERT_EQ(move(closed, "TERMINEE").status, 200);

  // The call is kept as a function so that it is made in the loop, in the order of the table, and
  // not while the table is being built.
  struct Case {
    const char* name;
    std::function<Answer()> call;
    int status;
    const char* code;
  };
  const Case cases[] = {
      {"a body that breaks its contract",
       [&] {
         // An empty title breaks the contract and is answered with 400. The cases after it that
         // send a well-formed body with a link or a worker that does not fit are answered with
         // 409.
         return s.post("/missions", {{"title", ""}}, owner);
       },
       400, "INVALIDE"},
      {"another organisation's client",
       [&] {
         return s.post("/missions", {{"title", "T"}, {"clientId", foreign_client}}, owner);
       },
       409, "LIEN_INVALIDE"},
      {"an unknown quote",
       [&] {
         return s.post("/missions", {{"title", "T"}, {"quoteId", "0d6c8a38-7f3f-4a43-9d8e-00000000ffff"}}, owner);
       },
       409, "LIEN_INVALIDE"},
      {"another organisation's worker",
       [&] {
         return s.post("/missions", {{"title", "T"}, {"assignees", {foreign_worker}}}, owner);
       },
       409, "SALARIE_INVALIDE"},
      {"a disabled worker",
       [&] {
         // This is an edit and not a creation: it carries a new title along with the refused
         // worker, and the check after the loop makes sure that the title was not written either.
         return put("/missions/" + open, {{"title", "T"}, {"assignees", {gone}}});
       },
       409, "SALARIE_INVALIDE"},
      {"the owner as a worker",
       [&] {
         // The owner belongs to the organisation but is not a field worker, so being a member is
         // not enough to be assigned.
         return s.post("/missions", {{"title", "T"}, {"assignees", {me}}}, owner);
       },
       409, "SALARIE_INVALIDE"},
      {"editing a closed mission",
       [&] {
         // The content of a closed mission is fixed. It would have to be reopened first, which the
         // status table allows from TERMINEE to COMMENCEE.
         return put("/missions/" + closed, {{"title", "T"}});
       },
       409, "FERMEE"},
      {"a move the table has not", [&] { return move(closed, "ANNULEE"); }, 409, "TRANSITION_INTERDITE"},
      {"a status that does not exist", [&] { return move(open, "EN_COURS"); }, 400, "INVALIDE"},
      {"another organisation's mission", [&] { return s.get("/missions/" + foreign_mission, owner); }, 404,
       "INTROUVABLE"},
      {"another organisation's mission, edited",
       [&] {
         return put("/missions/" + foreign_mission, {{"title", "T"}});
       },
       404, "INTROUVABLE"},
      {"a list of no state", [&] { return s.get("/missions?state=ALL", owner); }, 400, "INVALIDE"},
      {"a field worker", [&] { return s.get("/missions?state=OPEN", pelmar::testing::field_worker_token(s, owner)); },
       403, "ACCES_REFUSE"},
  };
  for (const auto& c : cases) {
    const Answer a = c.call();
    EXPECT_EQ(a.status, c.status) << c.name << " " << a.body.dump();
    // Reads the code with an empty default, so an answer without an error fails the comparison and
    // does not throw in the middle of the table.
    EXPECT_EQ(a.body.value("error", ""), c.code) << c.name;
  }
  EXPECT_EQ(mission(open)["title"], "Ouverte") << "a refused edit changed the mission";
}

// 60 days after 1 January 2027 is 2 March: 30 days lead to 31 January, 28 more to 28 February and
// 2 more to 2 March. One day later is refused.
TEST_F(Missions, TheLastDayMayBe60DaysAfterTheFirstNot61) {
  EXPECT_EQ(service
                .post("/missions", {{"title", "Long"}, {"scheduledOn", "2027-01-01"}, {"endsOn", "2027-03-02"}}, owner)
                .status,
            200);
  const Answer refused =
      service.post("/missions", {{"title", "Trop long"}, {"scheduledOn", "2027-01-01"}, {"endsOn", "2027-03-03"}},
                   owner);
  EXPECT_EQ(refused.status, 400);
  // The whole list is compared, so the refusal must name endsOn and nothing else.
  EXPECT_EQ(refused.body["issues"], json::array({{{"path", "endsOn"}, {"message", "dernier jour hors limites"}}}));
}

// Tries the sixteen pairs of statuses against the service. An accepted move changes the mission,
// so each pair gets a new one, brought to its starting status first.
TEST_F(Missions, TheWholeStatusTable) {
  // The order of this list is shared: the same index picks the status here, the way to reach it in
  // paths, and the row or column in allowed.
  const char* statuses[] = {"A_FAIRE", "COMMENCEE", "TERMINEE", "ANNULEE"};
  // How to bring a new mission to each status.
  const std::vector<std::vector<const char*>> paths = {{}, {"COMMENCEE"}, {"TERMINEE"}, {"ANNULEE"}};
  // Rows are the status left and columns the one asked for. The diagonal is false: moving to the
  // status a mission already has is refused. TERMINEE leads back to COMMENCEE alone, while ANNULEE
  // may also return to A_FAIRE.
  const bool allowed[4][4] = {{false, true, true, true},
                              {false, false, true, true},
                              {false, true, false, false},
                              {true, true, false, false}};
  for (int from = 0; from < 4; ++from)
    for (int to = 0; to < 4; ++to) {
      const auto id = create({{"title", "Table"}});
      // A new mission is already A_FAIRE, so the path for that status is empty and the loop does
      // nothing.
      for (const char* step : paths[size_t(from)]) ASSERT_EQ(move(id, step).status, 200);
      const Answer a = move(id, statuses[to]);
      EXPECT_EQ(a.status, allowed[from][to] ? 200 : 409) << statuses[from] << " → " << statuses[to];
      // Read again after the move, so a refusal has to leave the stored status as it was and not
      // merely answer 409.
      EXPECT_EQ(mission(id)["status"], allowed[from][to] ? statuses[to] : statuses[from]);
      if (allowed[from][to]) EXPECT_EQ(a.body["status"], statuses[to]) << "the answer is the moved mission";
    }
}

// Follows the two times through a start, a close, a reopening and a second close, one hour apart
// from 08:00 to 11:00. startedAt keeps the first start, closedAt takes the latest close.
TEST_F(Missions, StartedOnceClosedEachTime) {
  set_clock("2027-01-04T08:00:00.000Z");
  const auto id = create({{"title", "Suivi"}});
  EXPECT_TRUE(mission(id)["startedAt"].is_null());
  move(id, "COMMENCEE");
  service.advance_clock_ms(3'600'000);
  move(id, "TERMINEE");
  service.advance_clock_ms(3'600'000);
  move(id, "COMMENCEE");
  service.advance_clock_ms(3'600'000);
  const json last = move(id, "ANNULEE").body;
  // Compared to the minute, the first sixteen characters, so that seconds passing between the
  // calls cannot fail the test.
  EXPECT_EQ(last["startedAt"].get<std::string>().substr(0, 16), "2027-01-04T08:00");
  // The first close was at 09:00 and the reopening at 10:00. 11:00 shows that the second close
  // replaced the first, and that cancelling counts as a close too.
  EXPECT_EQ(last["closedAt"].get<std::string>().substr(0, 16), "2027-01-04T11:00");
  const json reopened = move(id, "COMMENCEE").body;
  // The mission is started again at a later time than its first start, and that must not overwrite
  // what is stored.
  EXPECT_EQ(reopened["startedAt"], last["startedAt"]);
  EXPECT_EQ(reopened["closedAt"], last["closedAt"]) << "the last close stays known";
}

TEST_F(Missions, StartsAtInTheOrganisationsZone) {
  // The day and time entered are local, and startsAt is the same moment in UTC. In winter the zone
  // is one hour ahead, so 09:30 becomes 08:30; in summer it is two, so 07:30. The last two cases
  // fall on the nights when the clocks change.
  struct {
    const char* day;
    const char* time;
    const char* starts_at;
  } cases[] = {
      {"2027-01-04", "09:30", "2027-01-04T08:30:00.000Z"},
      {"2027-07-05", "09:30", "2027-07-05T07:30:00.000Z"},
      {"2027-03-28", "02:30", "2027-03-28T01:00:00.000Z"},  // skipped by the clock: moves on to 03:00
      {"2027-10-31", "02:30", "2027-10-31T00:30:00.000Z"},  // lived twice: the first time
  };
  for (const auto& c : cases) {
    const auto id = create({{"title", "Heure"}, {"scheduledOn", c.day}, {"startTime", c.time}});
    const json m = mission(id);
    EXPECT_EQ(m["startsAt"], c.starts_at) << c.day << " " << c.time;
    // Even the time skipped in March is given back as 02:30: the adjustment touches startsAt
    // alone.
    EXPECT_EQ(m["startTime"], c.time) << "the time as entered";
  }
}

// Creates the missions out of order, so that the expected list cannot come from the order of
// creation. Days come first, then within a day the mission without a start time before those with
// one, and the undated mission last, although it was created first.
TEST_F(Missions, ListsByDayTimeAndCreationWithTheNamesJoined) {
  const auto lea = worker("Léa");
  const auto hugo = worker("Hugo");
  const auto dupont = client("Dupont");
  set_clock("2027-01-04T08:00:00.000Z");
  const auto undated = create({{"title", "Sans date"}});
  const auto afternoon = create({{"title", "Après-midi"}, {"scheduledOn", "2027-01-05"}, {"startTime", "14:00"}});
  const auto whole_day = create({{"title", "Journée"}, {"scheduledOn", "2027-01-05"}, {"clientId", dupont}});
  const auto morning =
      create({{"title", "Matin"}, {"scheduledOn", "2027-01-05"}, {"startTime", "08:00"}, {"assignees", {hugo, lea}}});
  const auto earlier = create({{"title", "Lundi"}, {"scheduledOn", "2027-01-04"}});
  // This mission has the earliest day. It would head the open list if closing it did not move it
  // to the other one.
  const auto done = create({{"title", "Finie"}, {"scheduledOn", "2027-01-01"}});
  move(done, "TERMINEE");

  const Answer open = service.get("/missions?state=OPEN", owner);
  ASSERT_EQ(open.status, 200);
  std::vector<std::string> order;
  for (const auto& m : open.body) order.push_back(m["id"]);
  EXPECT_EQ(order, (std::vector<std::string>{earlier, whole_day, morning, afternoon, undated}));
  // Index 2 is the morning mission, by the order just checked.
  const auto& m = open.body[2];
  EXPECT_EQ(m["assignees"], json::array({{{"id", hugo}, {"name", "Hugo"}}, {{"id", lea}, {"name", "Léa"}}}));
  EXPECT_EQ(open.body[1]["clientName"], "Dupont");
  EXPECT_EQ(m["reportCount"], 0);
  EXPECT_EQ(m["toReview"], false);
  const Answer closed = service.get("/missions?state=CLOSED", owner);
  ASSERT_EQ(closed.body.size(), 1u);
  EXPECT_EQ(closed.body[0]["id"], done);
  const Answer reports = service.get("/missions/" + morning + "/reports", owner);
  EXPECT_EQ(reports.status, 200);
  // A mission without reports answers an empty list and not an error.
  EXPECT_EQ(reports.body, json::array());
}

// An edit replaces the mission as a whole: what its body leaves out is emptied and not kept. A
// form that edits one field therefore has to send the others back with it.
TEST_F(Missions, AnEditReplacesTheFieldsAndTheAssignees) {
  const auto lea = worker("Léa");
  const auto hugo = worker("Hugo");
  const auto id = create({{"title", "Avant"},
                          {"scheduledOn", "2027-01-05"},
                          {"startTime", "08:00"},
                          {"durationMinutes", 90},
                          {"assignees", {lea}},
                          {"steps", {"Un"}}});
  const Answer a =
      put("/missions/" + id, {{"title", "Après"}, {"scheduledOn", "2027-01-06"}, {"assignees", {hugo, hugo}}});
  // The repeated worker is not an error: the edit is accepted and the worker is assigned once.
  ASSERT_EQ(a.status, 200) << a.body.dump();
  // An edit answers just the id, so the new content is read with a separate request.
  EXPECT_EQ(a.body, json({{"id", id}}));
  const json m = mission(id);
  EXPECT_EQ(m["title"], "Après");
  EXPECT_TRUE(m["startTime"].is_null());
  // startsAt is derived from the day and the start time. The new day alone does not give one, so
  // it is emptied together with the time.
  EXPECT_TRUE(m["startsAt"].is_null());
  EXPECT_TRUE(m["durationMinutes"].is_null());
  EXPECT_EQ(m["steps"], json::array());
  EXPECT_EQ(m["assignees"], json::array({{{"id", hugo}, {"name", "Hugo"}}}));
}

// A quote may hold more lines, and longer ones, than a mission accepts. The draft has to be cut to
// the mission's limits, and posting it back as it came shows that it fits them.
TEST_F(Missions, TheDraftOfASignedQuoteMeetsTheInputRules) {
  pelmar::testing::set_up_company(service, owner);
  const std::string id = service
                             .post("/clients",
                                   {{"name", "Martine Lefèvre"},
                                    {"phone", "06 12 34 56 78"},
                                    {"addressLine1", "4 place du Marché"},
                                    {"addressLine2", "Bât. B"},
                                    {"postalCode", "38000"},
                                    {"city", "Grenoble"}},
                                   owner)
                             .body["id"];
  std::vector<std::string> labels;
  // Fourteen labels of more than 150 characters on two lines go beyond both limits checked below:
  // twelve steps, and 120 characters a step.
  for (int i = 0; i < 14; ++i)
    labels.push_back("Étape " + std::to_string(i + 1) + " : " + std::string(150, 'x') + "\nsur deux lignes");
  // A label short enough to escape the cut, so that the line break turned into a space can be
  // compared exactly.
  labels[1] = "Pose du carrelage\navec joints";
  const auto quote = signed_quote(id, labels, nullptr);
  const Answer draft = service.get("/quotes/" + quote + "/mission-draft", owner);
  ASSERT_EQ(draft.status, 200) << draft.body.dump();
  EXPECT_EQ(draft.body["quoteId"], quote);
  EXPECT_EQ(draft.body["clientId"], id);
  EXPECT_EQ(draft.body["place"], "4 place du Marché, Bât. B, 38000 Grenoble");
  EXPECT_EQ(draft.body["contactName"], "Martine Lefèvre");
  EXPECT_EQ(draft.body["contactPhone"], "06 12 34 56 78");
  ASSERT_EQ(draft.body["steps"].size(), 12u);
  EXPECT_EQ(draft.body["steps"][1], "Pose du carrelage avec joints");
  for (const auto& step : draft.body["steps"]) {
    // A reference to the text inside the JSON value: the begin and end used for the count must
    // come from the same string, which two separate copies would not give.
    const auto& text = step.get_ref<const std::string&>();
    // Counts characters and not bytes: in UTF-8 the bytes after the first of a character have the
    // form 10xxxxxx and are skipped. The É of "Étape" is two bytes but counts once.
    EXPECT_LE(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }), 120);
  }
  // Ten bytes for nine characters, again because É takes two.
  EXPECT_EQ(draft.body["title"].get<std::string>().substr(0, 10), "Étape 1 :");

  // The form sends what it took unchanged.
  json body = draft.body;
  const Answer made = service.post("/missions", body, owner);
  ASSERT_EQ(made.status, 200) << made.body.dump();
  // The link to the quote has to survive the trip through the draft: the mission made from it
  // shows the quote's number.
  EXPECT_EQ(mission(made.body["id"])["quoteNumber"], service.get("/quotes/" + quote, owner).body["number"]);

  // The quote's site, when it has one, is the place rather than the client's address.
  const auto with_site = signed_quote(id, {"Réparation"}, "Chantier :\n12 rue Haute, Lyon");
  const json site = service.get("/quotes/" + with_site + "/mission-draft", owner).body;
  // The site is taken as written, with its line break, whereas the client's address above was
  // joined with commas.
  EXPECT_EQ(site["place"], "Chantier :\n12 rue Haute, Lyon");
  EXPECT_EQ(site["title"], "Réparation");
  EXPECT_EQ(service.get("/quotes/0d6c8a38-7f3f-4a43-9d8e-00000000ffff/mission-draft", owner).status, 404);
}

// Each mission has at most one delay e-mail for a given day, and asking again returns the one that
// exists, whatever became of it. The e-mail is an action waiting for approval.
TEST_F(Missions, TheDelayNoticeIsOneEmailAMissionADay) {
  set_clock("2027-01-05T07:00:00.000Z");
  const auto with_email = client("Dupont", "dupont@exemple.fr");
  const auto without_email = client("Martin");
  const auto today =
      create({{"title", "Fuite"}, {"scheduledOn", "2027-01-05"}, {"startTime", "09:30"}, {"clientId", with_email}});
  // Runs from 4 to 6 January, so it can be late on the 5th and again on the 6th. It serves below
  // to show that a new day gives a new e-mail.
  const auto span = create(
      {{"title", "Salle de bains"}, {"scheduledOn", "2027-01-04"}, {"endsOn", "2027-01-06"}, {"clientId", with_email}});
  const auto tomorrow = create({{"title", "Demain"}, {"scheduledOn", "2027-01-06"}, {"clientId", with_email}});
  const auto undated = create({{"title", "Sans date"}, {"clientId", with_email}});
  const auto no_email = create({{"title", "Sans email"}, {"scheduledOn", "2027-01-05"}, {"clientId", without_email}});
  const auto no_client = create({{"title", "Sans client"}, {"scheduledOn", "2027-01-05"}});
  const auto closed = create({{"title", "Finie"}, {"scheduledOn", "2027-01-05"}, {"clientId", with_email}});
  move(closed, "TERMINEE");
  auto notice = [&](const std::string& id) {
    return service.post("/missions/" + id + "/delay-notice", json::object(), owner);
  };

  // Each mission here has one single reason to be refused. The closed one is planned for today and
  // its client has an e-mail; the one for tomorrow and the undated one have the e-mail too; the
  // last two are for today but have nobody to write to.
  struct {
    const std::string& id;
    const char* code;
  } refusals[] = {{closed, "MISSION_CLOSE"},
                  {tomorrow, "PAS_AUJOURD_HUI"},
                  {undated, "PAS_AUJOURD_HUI"},
                  {no_email, "EMAIL_MANQUANT"},
                  {no_client, "EMAIL_MANQUANT"}};
  for (const auto& r : refusals) {
    const Answer a = notice(r.id);
    EXPECT_EQ(a.status, 409) << r.code;
    EXPECT_EQ(a.body.value("error", ""), r.code);
  }

  const Answer first = notice(today);
  ASSERT_EQ(first.status, 200) << first.body.dump();
  EXPECT_EQ(first.body["status"], "PENDING_APPROVAL");
  const std::string action_id = first.body["actionId"];
  const json action = service.get("/actions/" + action_id, owner).body;
  EXPECT_EQ(action["kind"], "EMAIL");
  EXPECT_EQ(action["payload"]["to"], "dupont@exemple.fr");
  EXPECT_EQ(action["payload"]["toName"], "Dupont");
  // The text carries the start time in French form, 9 h 30 for the 09:30 entered.
  EXPECT_NE(action["payload"]["text"].get<std::string>().find("la mission prévue aujourd'hui à 9 h 30"),
            std::string::npos)
      << action["payload"]["text"];
  // The whole answer is compared, so the second request must return the same action and not a new
  // one.
  EXPECT_EQ(notice(today).body, first.body) << "asked again the same day";
  EXPECT_EQ(notice(span).status, 200) << "a day between the first and the last";

  service.post("/actions/" + action_id + "/reject", json::object(), owner);
  // Rejecting the e-mail does not free the day for another: the request finds the same action with
  // its new status.
  EXPECT_EQ(notice(today).body["status"], "REJECTED") << "still that day's one e-mail";
  set_clock("2027-01-06T07:00:00.000Z");
  // The mission was planned for the 5th, so from the next day on it is no longer today's, even
  // though it was never closed.
  EXPECT_EQ(notice(today).body.value("error", ""), "PAS_AUJOURD_HUI");
  const Answer next_day = notice(span);
  EXPECT_EQ(next_day.body["status"], "PENDING_APPROVAL");
  // The two e-mails of the mission that lasts three days are waiting, one for the 5th and one for
  // the 6th. The rejected one is no longer in this list.
  EXPECT_EQ(service.get("/actions", owner).body["toApprove"].size(), 2u);
}

}  // namespace

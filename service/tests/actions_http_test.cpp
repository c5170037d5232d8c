// Actions to approve on the running binary: approval by digest, the delayed
// execution into the mail sink, cancel and reject, adjustments and their rules.
#include <gtest/gtest.h>

#include <filesystem>

#include "service_process.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::ServiceProcess;

namespace {

// The body of the posts that carry no argument: cancel, reject, prepare-again and the executor's
// run.
const json kEmpty = json::object();
const char* kClient = "client@exemple.fr";

json email_payload(const std::string& text = "Bonjour,\nvoici le message.") {
  return {{"to", kClient}, {"toName", "Mme Durand"}, {"subject", "Votre chantier"}, {"text", text}};
}

// Adds the folder fields to the plain e-mail. The text is left to the caller because the marker
// rule bears on it: one marker for a valid payload, none to provoke a refusal.
json depot_payload(const std::string& text) {
  auto p = email_payload(text);
  p["folderId"] = "7d3f5a51-5b7c-4c43-9a51-2b0f3c6d8e01";
  p["linkId"] = "0b1c2d3e-4f50-4617-8829-3a4b5c6d7e8f";
  p["variant"] = "LIEN";
  // The braces make a JSON array of one string, not a bare string.
  p["pieceIds"] = {"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"};
  return p;
}

class ActionsApi : public ::testing::Test {
 protected:
  // Must stay declared before `owner`, whose initializer calls it: members are built in
  // declaration order. GoogleTest builds a new fixture for each test, so the clock, the mail sink
  // and the actions start afresh every time.
  ServiceProcess service;
  std::string owner = service.owner_token("patron@exemple.fr");

  // Goes through the test route, which takes the payload and, where a test needs them, a link, a
  // status and an outcome. An empty token stands for the owner. It throws because the ASSERT
  // macros cannot be used in a function that returns a value; GoogleTest reports the exception as
  // a failure of the test.
  json create(const json& action, const std::string& token = "") const {
    Answer a = service.post("/_test/actions", action, token.empty() ? owner : token);
    if (a.status != 201) throw std::runtime_error("action not created: " + a.body.dump());
    return a.body;
  }
  json email(const std::string& text = "Bonjour,\nvoici le message.") const {
    return create({{"kind", "EMAIL"}, {"payload", email_payload(text)}});
  }
  // Sends the digest held in the JSON it is given, not the one now stored. Passing a copy taken
  // before an adjustment therefore plays an owner who approves content that has since changed.
  Answer approve(const json& action) const {
    return service.post("/actions/" + action["id"].get<std::string>() + "/approve",
                        {{"payloadSha256", action["payloadSha256"]}}, owner);
  }
  Answer act(const json& action, const std::string& verb) const {
    return service.post("/actions/" + action["id"].get<std::string>() + "/" + verb, kEmpty, owner);
  }
  // Sends the PUT through its own httplib client. Without a response the status is 0, which
  // matches no expected status, and a body that is not JSON becomes a discarded value instead of
  // an exception.
  Answer adjust(const json& action, const json& body) const {
    httplib::Client c("127.0.0.1", service.port());
    auto r = c.Put(("/actions/" + action["id"].get<std::string>()).c_str(), {{"Authorization", "Bearer " + owner}},
                   body.dump(), "application/json");
    return {r ? r->status : 0, r && !r->body.empty() ? json::parse(r->body, nullptr, false) : json(), {}};
  }
  json read(const json& action) const { return service.get("/actions/" + action["id"].get<std::string>(), owner).body; }
  // Makes the executor pass once on demand and gives the number of actions it ran, so that tests
  // move the clock instead of sleeping.
  int run_due() const { return service.post("/_test/actions/run", kEmpty).body["ran"].get<int>(); }
  // Status 404 means that the sink holds no mail for this address, which is how the tests prove
  // that nothing left.
  Answer last_mail(const std::string& to = kClient) const { return service.get("/_test/mail/last?to=" + to); }
};

// Follows one action from PENDING_APPROVAL through APPROVED to DONE. The delay is 8000 ms on the
// service's clock: at 7000 ms nothing may leave, and 1000 ms later the mail must be in the sink.
TEST_F(ActionsApi, ApprovedActionLeavesOnlyAfterItsDelayAndOnce) {
  auto action = email();
  EXPECT_EQ(action["status"], "PENDING_APPROVAL");
  // SHA-256 gives 32 bytes, hence 64 hexadecimal digits.
  EXPECT_EQ(action["payloadSha256"].get<std::string>().size(), 64u);
  auto list = service.get("/actions", owner).body;
  ASSERT_EQ(list["toApprove"].size(), 1u);
  EXPECT_EQ(list["toApprove"][0]["id"], action["id"]);
  EXPECT_EQ(list["failed"], json::array());

  Answer approved = approve(action);
  ASSERT_EQ(approved.status, 200) << approved.body;
  EXPECT_TRUE(approved.body["executeAt"].is_string());
  EXPECT_EQ(read(action)["status"], "APPROVED");
  EXPECT_EQ(read(action)["executeAt"], approved.body["executeAt"]);

  // Within the delay nothing leaves, whatever the executor does.
  service.advance_clock_ms(7000);
  EXPECT_EQ(run_due(), 0);
  EXPECT_EQ(last_mail().status, 404);

  service.advance_clock_ms(1000);
  // The count is not checked here: the proof that the action ran is its status and the mail.
  run_due();
  EXPECT_EQ(read(action)["status"], "DONE");
  Answer mail = last_mail();
  ASSERT_EQ(mail.status, 200);
  EXPECT_EQ(mail.body["subject"], "Votre chantier");
  EXPECT_EQ(mail.body["text"], "Bonjour,\nvoici le message.");
  // The client's reply goes to the owner, not to the program's no-reply sender.
  EXPECT_EQ(mail.body["replyTo"], "patron@exemple.fr");
  // nullptr compares equal to a JSON null. The sign-in code was sent to the owner's address when
  // the fixture asked for its token.
  EXPECT_EQ(last_mail("patron@exemple.fr").body["replyTo"], nullptr) << "the sign-in code needs no reply";
  EXPECT_EQ(run_due(), 0) << "an action ran twice";

  // Once the action is done the two verbs are refused with different codes: approving again is
  // "already handled", while cancelling is "too late".
  Answer again = approve(action);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["error"], "DEJA_TRAITEE");
  Answer late = act(action, "cancel");
  EXPECT_EQ(late.status, 409);
  EXPECT_EQ(late.body["error"], "TROP_TARD");
}

// Plays the same approved e-mail against three states of the mail service. Each case runs its own
// process, so neither the refused address nor the mail in the sink carries over to the next one.
TEST_F(ActionsApi, SendingOutcomesAreRecorded) {
  struct Case {
    const char* name;
    json mail_switch;
    const char* status;
    json outcome;
    // The status of reading the sink: 200 when a mail arrived, 404 when none did.
    int mail;
  } cases[] = {
      {"sent", {{"available", true}}, "DONE", nullptr, 200},
      {"address refused", {{"available", true}, {"refuse", {kClient}}}, "FAILED", "REFUSE", 404},
      {"mail down after the approval", {{"available", false}}, "FAILED", "ERREUR", 404},
  };
  for (const auto& c : cases) {
    ServiceProcess fresh;
    const auto token = fresh.owner_token("patron@exemple.fr");
    auto a = fresh.post("/_test/actions", {{"kind", "EMAIL"}, {"payload", email_payload()}}, token).body;
    ASSERT_EQ(fresh
                  .post("/actions/" + a["id"].get<std::string>() + "/approve", {{"payloadSha256", a["payloadSha256"]}},
                        token)
                  .status,
              200);
    // Switched after the approval on purpose: with mail already off the approval itself answers
    // 503 and the action would never reach the executor.
    fresh.post("/_test/actions/mail", c.mail_switch);
    fresh.advance_clock_ms(8000);
    fresh.post("/_test/actions/run", kEmpty);
    auto read = fresh.get("/actions/" + a["id"].get<std::string>(), token).body;
    EXPECT_EQ(read["status"], c.status) << c.name;
    EXPECT_EQ(read["outcome"], c.outcome) << c.name;
    EXPECT_EQ(fresh.get(std::string("/_test/mail/last?to=") + kClient).status, c.mail) << c.name;
    // A failed sending must remain visible to the owner in the list of failures.
    if (std::string(c.status) == "FAILED") EXPECT_EQ(fresh.get("/actions", token).body["failed"].size(), 1u) << c.name;
  }
}

// Goes round twice with the same action: approve, cancel, wait, then approve and send. It shows
// that a cancel clears the planned time and leaves the content, hence the digest, as it was.
TEST_F(ActionsApi, CancelWithinTheDelaySendsNothingAndTheActionCanBeApprovedAgain) {
  auto action = email();
  ASSERT_EQ(approve(action).status, 200);
  EXPECT_EQ(act(action, "cancel").status, 204);
  EXPECT_EQ(read(action)["status"], "PENDING_APPROVAL");
  EXPECT_TRUE(read(action)["executeAt"].is_null());
  // Well past the 8000 ms delay, so a planned time that survived the cancel would send the mail
  // here.
  service.advance_clock_ms(20000);
  EXPECT_EQ(run_due(), 0);
  EXPECT_EQ(last_mail().status, 404);

  // Cancelling what is not approved (an approval that failed) changes nothing and is never "too late".
  EXPECT_EQ(act(action, "cancel").status, 204);
  EXPECT_EQ(read(action)["status"], "PENDING_APPROVAL");

  // The JSON from the creation still serves, since cancelling did not change the digest. The delay
  // starts again from this approval: 8000 ms more are needed although 20000 have already gone by.
  ASSERT_EQ(approve(action).status, 200);
  service.advance_clock_ms(8000);
  run_due();
  EXPECT_EQ(last_mail().status, 200);
}

// A rejected action is final: it leaves the list to approve and can no longer be approved.
TEST_F(ActionsApi, RejectEndsTheActionAndTakesItOffTheList) {
  auto action = email();
  ASSERT_EQ(approve(action).status, 200);
  EXPECT_EQ(act(action, "cancel").status, 204);
  EXPECT_EQ(act(action, "reject").status, 204);
  EXPECT_EQ(read(action)["status"], "REJECTED");
  // Rejecting twice answers 204 both times, so a repeated request is harmless.
  EXPECT_EQ(act(action, "reject").status, 204);
  EXPECT_EQ(service.get("/actions", owner).body["toApprove"], json::array());
  EXPECT_EQ(approve(action).body["error"], "DEJA_TRAITEE");
}

// Most cases hold two faults at once, and the code returned tells which check ran first: already
// handled, then digest, then free slot or valid link, then mail. Moving a check in the service
// changes the answer of at least one case.
TEST_F(ActionsApi, ApprovalChecksComeInTheirOrder) {
  // Local hours beside their UTC instants: Paris is at UTC+1 on 2 March, so 09:00 is 08:00Z and
  // 10:30 is 09:30Z.
  const json slot = {{"date", "2026-03-02"},
                     {"debut", "09:00"},
                     {"fin", "10:30"},
                     {"startsAt", "2026-03-02T08:00:00.000Z"},
                     {"endsAt", "2026-03-02T09:30:00.000Z"}};
  auto reply_payload = email_payload();
  reply_payload["requestId"] = "5f6e7d8c-9b0a-4c1d-8e2f-3a4b5c6d7e8f";
  reply_payload["slot"] = slot;
  auto done = email();
  // Approved while mail is still on, and never run: being approved is enough to count as already
  // handled.
  approve(done);

  struct Case {
    const char* name;
    json action;
    std::string digest;  // empty: the action's own
    bool mail_off;
    int status;
    const char* code;
  } cases[] = {
      {"already handled wins over a changed digest", done, std::string(64, 'a'), true, 409, "DEJA_TRAITEE"},
      {"changed content wins over mail being off", email(), std::string(64, 'a'), true, 409, "CONTENU_MODIFIE"},
      // No working hours are set: nothing in the planning is free, the proposed slot neither.
      {"slot no longer free", create({{"kind", "REQUEST_REPLY"}, {"payload", reply_payload}}), "", true, 409,
       "CRENEAU_PRIS"},
      {"folder link no longer valid",
       create({{"kind", "DEPOT_EMAIL"}, {"payload", depot_payload("Déposez ici : [lien du dossier]")}}), "", true, 409,
       "LIEN_EXPIRE"},
      {"mail unavailable", email(), "", true, 503, "ENVOI_INDISPONIBLE"},
      {"malformed digest", email(), "ABC", false, 400, "INVALIDE"},
  };
  for (const auto& c : cases) {
    // Set again for each case because the switch stays in the service from one request to the
    // next. The actions themselves were all created while the array was built, before mail first
    // went off.
    service.post("/_test/actions/mail", {{"available", !c.mail_off}});
    Answer a =
        service.post("/actions/" + c.action["id"].get<std::string>() + "/approve",
                     {{"payloadSha256", c.digest.empty() ? c.action["payloadSha256"].get<std::string>() : c.digest}},
                     owner);
    EXPECT_EQ(a.status, c.status) << c.name;
    EXPECT_EQ(a.body["error"], c.code) << c.name;
    // A refused approval must leave the action waiting. The already handled one is left out
    // because it was approved before the loop.
    if (c.status != 409 || std::string(c.code) != "DEJA_TRAITEE")
      EXPECT_EQ(read(c.action)["status"], "PENDING_APPROVAL") << c.name;
  }
  service.post("/_test/actions/mail", {{"available", true}});
}

// The digest binds an approval to the content the owner saw: adjusting the text moves the digest,
// and the old one no longer approves anything.
TEST_F(ActionsApi, AdjustingChangesTheDigestSoAnOldApprovalFails) {
  auto action = email();
  Answer adjusted = adjust(action, {{"subject", "Nouveau sujet"}, {"text", "Autre texte"}});
  ASSERT_EQ(adjusted.status, 200) << adjusted.body;
  EXPECT_NE(adjusted.body["payloadSha256"], action["payloadSha256"]);
  EXPECT_EQ(adjusted.body["payload"]["subject"], "Nouveau sujet");
  EXPECT_EQ(read(action)["payloadSha256"], adjusted.body["payloadSha256"]);
  // `action` and `adjusted.body` share one id but not one digest: the first still holds the digest
  // from before the adjustment, the second the current one.
  EXPECT_EQ(approve(action).body["error"], "CONTENU_MODIFIE");
  ASSERT_EQ(approve(adjusted.body).status, 200);
  // Once approved, the content is frozen.
  EXPECT_EQ(adjust(action, {{"subject", "Encore"}, {"text", "x"}}).body["error"], "DEJA_TRAITEE");

  // Adjusting back to the same content gives the same digest: it names the content, not the version.
  auto twin = email("Autre texte");
  // The twin starts with the same text but the subject "Votre chantier"; changing the subject
  // makes the two payloads equal. The ids still differ, so the digest must cover the payload
  // alone.
  auto same = adjust(twin, {{"subject", "Nouveau sujet"}, {"text", "Autre texte"}});
  EXPECT_EQ(same.body["payloadSha256"], adjusted.body["payloadSha256"]);
}

// Checks who may be adjusted and what the new text must respect, then sends a folder e-mail that
// was adjusted correctly. The refused bodies go to the same `depot` and `free` actions in turn,
// which relies on a refusal leaving the action as it was.
TEST_F(ActionsApi, AdjustmentRules) {
  auto quote_payload = email_payload();
  quote_payload["quoteId"] = "1c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f";
  quote_payload["quoteNumber"] = "D-2026-0042";
  quote_payload["pdfSha256"] = std::string(64, 'b');
  quote_payload["totalTtcCents"] = 123456;
  auto quote = create({{"kind", "QUOTE_EMAIL"}, {"payload", quote_payload}});
  // The link is given beside the payload, not inside it. The stored text keeps the marker, and the
  // address takes its place when the mail leaves.
  auto depot = create({{"kind", "DEPOT_EMAIL"},
                       {"payload", depot_payload("Lien : [lien du dossier]")},
                       {"linkUrl", "https://depot.exemple.fr/d/abc"}});
  auto free = email();

  // In "a\x01z" the escape ends at 01 because z is not a hexadecimal digit; a letter from a to f
  // there would be read as part of the escape.
  struct Case {
    const char* name;
    json action;
    json body;
    int status;
    const char* code;
    const char* path;
    const char* message;
  } cases[] = {
      {"a quote e-mail is not adjusted", quote, {{"subject", "S"}, {"text", "T"}}, 409, "NON_AJUSTABLE", "", ""},
      {"the folder marker must stay",
       depot,
       {{"subject", "S"}, {"text", "Plus de lien"}},
       400,
       "INVALIDE",
       "text",
       "repère du lien manquant"},
      {"the folder marker only once",
       depot,
       {{"subject", "S"}, {"text", "[lien du dossier] [lien du dossier]"}},
       400,
       "INVALIDE",
       "text",
       "repère du lien manquant"},
      {"a blank subject", free, {{"subject", "   "}, {"text", "T"}}, 400, "INVALIDE", "subject", "vide"},
      {"a control character",
       free,
       {{"subject", "S"}, {"text", std::string("a\x01z")}},
       400,
       "INVALIDE",
       "text",
       "caractère interdit"},
      {"an unknown field",
       free,
       {{"subject", "S"}, {"text", "T"}, {"to", "x@y.fr"}},
       400,
       "INVALIDE",
       "to",
       "champ inconnu"},
  };
  for (const auto& c : cases) {
    Answer a = adjust(c.action, c.body);
    EXPECT_EQ(a.status, c.status) << c.name << " " << a.body;
    EXPECT_EQ(a.body["error"], c.code) << c.name;
    // A 400 names the faulty field and the reason in `issues`; the 409 for a quote has no field to
    // point at, so its path and message stay empty here.
    if (c.status == 400) {
      ASSERT_TRUE(a.body["issues"].is_array()) << c.name;
      EXPECT_EQ(a.body["issues"][0]["path"], c.path) << c.name;
      EXPECT_EQ(a.body["issues"][0]["message"], c.message) << c.name;
    }
  }

  // A folder e-mail leaves with its link in the marker's place.
  Answer ok = adjust(depot, {{"subject", "Vos pièces"}, {"text", "Déposez-les ici : [lien du dossier]\nMerci"}});
  ASSERT_EQ(ok.status, 200) << ok.body;
  EXPECT_EQ(ok.body["linkUrl"], "https://depot.exemple.fr/d/abc");
  // Needs the adjusted JSON: `depot` still carries the digest from before the change.
  ASSERT_EQ(approve(ok.body).status, 200);
  service.advance_clock_ms(8000);
  run_due();
  EXPECT_EQ(last_mail().body["text"], "Déposez-les ici : https://depot.exemple.fr/d/abc\nMerci");
}

// Breaks one field at a time in an otherwise valid payload and expects the first issue to name
// that field.
TEST_F(ActionsApi, PayloadContractsByKind) {
  // Takes the payload by value, so `document` and `reminder` stay intact from one case to the
  // next.
  auto with = [](json p, const char* key, json value) {
    if (value.is_null()) p.erase(key);
    else p[key] = value;
    return p;
  };
  auto document = email_payload();
  document["documentId"] = "1c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f";
  // Numbering may start at zero: this payload has to be accepted below.
  document["seq"] = 0;
  document["sha256"] = std::string(64, 'c');
  document["fileName"] = "Contrat signé.pdf";
  auto reminder = email_payload();
  reminder["invoiceId"] = "1c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f";
  reminder["invoiceNumber"] = "F-2026-0007";
  reminder["step"] = 2;
  reminder["pdfSha256"] = std::string(64, 'd');
  reminder["balanceCents"] = 5000;
  reminder["dueOn"] = "2026-01-31";
  // The unbroken payloads must pass first; otherwise a refusal below could come from a fault in
  // the base instead of the field under test.
  ASSERT_EQ(service.post("/_test/actions", {{"kind", "DOCUMENT_EMAIL"}, {"payload", document}}, owner).status, 201);
  ASSERT_EQ(service.post("/_test/actions", {{"kind", "INVOICE_REMINDER"}, {"payload", reminder}}, owner).status, 201);

  struct Case {
    const char* kind;
    json payload;
    const char* path;
    // Null where the test does not pin the wording; the path is checked in all cases.
    const char* message;
  } cases[] = {
      {"EMAIL", with(email_payload(), "to", "pas une adresse"), "to", nullptr},
      {"EMAIL", with(email_payload(), "subject", std::string(201, 'a')), "subject", nullptr},
      {"EMAIL", with(email_payload(), "text", ""), "text", "vide"},
      {"DOCUMENT_EMAIL", with(document, "fileName", "contrat.docx"), "fileName", "nom de fichier interdit"},
      {"DOCUMENT_EMAIL", with(document, "fileName", "a/b.pdf"), "fileName", "nom de fichier interdit"},
      {"INVOICE_REMINDER", with(reminder, "invoiceNumber", "A-2026-0007"), "invoiceNumber", nullptr},
      {"INVOICE_REMINDER", with(reminder, "step", 4), "step", nullptr},
      {"INVOICE_REMINDER", with(reminder, "balanceCents", 0), "balanceCents", nullptr},
      {"DEPOT_EMAIL", depot_payload("sans repère"), "text", "repère du lien manquant"},
      {"DEPOT_EMAIL", with(depot_payload("[lien du dossier]"), "pieceIds", json::array()), "pieceIds", nullptr},
  };
  for (const auto& c : cases) {
    Answer a = service.post("/_test/actions", {{"kind", c.kind}, {"payload", c.payload}}, owner);
    EXPECT_EQ(a.status, 400) << c.kind << " " << c.path;
    ASSERT_TRUE(a.body["issues"].is_array()) << c.kind << " " << c.path << " " << a.body;
    EXPECT_EQ(a.body["issues"][0]["path"], c.path) << c.kind << " " << a.body;
    if (c.message) EXPECT_EQ(a.body["issues"][0]["message"], c.message) << c.kind << " " << c.path;
  }
}

// Creates the failures directly in their final state through the test route, with no approval or
// sending. The two differ by outcome alone: REFUSE is certain, INCERTAIN is not, and cancelling
// tells them apart.
TEST_F(ActionsApi, FailedActionsAreListedAndOnlyAFreeEmailIsPreparedAgain) {
  auto failed_email =
      create({{"kind", "EMAIL"}, {"payload", email_payload()}, {"status", "FAILED"}, {"outcome", "REFUSE"}});
  auto uncertain =
      create({{"kind", "EMAIL"}, {"payload", email_payload()}, {"status", "FAILED"}, {"outcome", "INCERTAIN"}});
  auto list = service.get("/actions", owner).body;
  EXPECT_EQ(list["toApprove"], json::array());
  ASSERT_EQ(list["failed"].size(), 2u);
  EXPECT_EQ(list["failed"][0]["outcome"].is_string(), true);

  // A sending that surely failed left nothing; one not confirmed may have left.
  EXPECT_EQ(act(failed_email, "cancel").status, 204);
  EXPECT_EQ(act(uncertain, "cancel").body["error"], "TROP_TARD");

  // The failed action itself goes back to PENDING_APPROVAL with its outcome cleared, so it must be
  // approved anew before it leaves.
  Answer again = act(failed_email, "prepare-again");
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body["status"], "PENDING_APPROVAL");
  EXPECT_TRUE(again.body["outcome"].is_null());
  EXPECT_EQ(service.get("/actions", owner).body["toApprove"].size(), 1u);
  // It is waiting for approval again and no longer failed, so there is nothing left to prepare.
  EXPECT_EQ(act(failed_email, "prepare-again").body["error"], "DEJA_TRAITEE");
}

// Another organisation gets 404 for each verb and for reading, the same answer as for an id that
// does not exist, so it learns nothing about the action. Without a token the answer is 401.
TEST_F(ActionsApi, AnotherOrganisationsActionIsUnknown) {
  auto action = email();
  auto other = service.owner_token("autre@exemple.fr", "Autre Atelier");
  for (const char* verb : {"approve", "cancel", "reject", "prepare-again"}) {
    // The approval carries the true digest, so the refusal cannot be put down to a malformed or
    // outdated body.
    Answer a =
        service.post("/actions/" + action["id"].get<std::string>() + "/" + verb,
                     std::string(verb) == "approve" ? json{{"payloadSha256", action["payloadSha256"]}} : kEmpty, other);
    EXPECT_EQ(a.status, 404) << verb;
  }
  EXPECT_EQ(service.get("/actions/" + action["id"].get<std::string>(), other).status, 404);
  EXPECT_EQ(service.get("/actions/not-an-id", owner).status, 404);
  EXPECT_EQ(service.get("/actions", other).body["toApprove"], json::array());
  EXPECT_EQ(service.get("/actions").status, 401);
}

// The month follows local time, and the state follows the share of the cap in basis points, cut
// down to a whole number. With a cap of 50000, 39999 gives 7999.8, hence 7999 and NORMAL; 40000
// gives 8000 and ALERTE; 50000 gives 10000 and DEPASSE. The share is not held at 10000: 60000
// gives 12000.
TEST_F(ActionsApi, BudgetOfTheAssistantRunsByTheOrganisationsMonth) {
  // 23:30 UTC on 31 January is already February in Paris.
  ASSERT_EQ(service.post("/_test/clock", {{"now", "2026-01-31T23:30:00.000Z"}}).status, 200);
  Answer a = service.get("/ai/budget", owner);
  ASSERT_EQ(a.status, 200);
  EXPECT_EQ(
      a.body,
      (json{{"state", "NORMAL"}, {"percentBp", 0}, {"usedCentimes", 0}, {"capCentimes", 50000}, {"month", "2026-02"}}));

  struct Case {
    int64_t used;
    const char* state;
    int64_t percent_bp;
  } cases[] = {{39'999, "NORMAL", 7'999},
               {40'000, "ALERTE", 8'000},
               {49'999, "ALERTE", 9'999},
               {50'000, "DEPASSE", 10'000},
               {60'000, "DEPASSE", 12'000}};
  for (const auto& c : cases) {
    // Sets the amount used rather than adding to it: 39999 followed by 40000 must read 8000 basis
    // points, not their sum.
    ASSERT_EQ(service.post("/_test/ai/budget", {{"usedCentimes", c.used}}, owner).status, 204);
    auto b = service.get("/ai/budget", owner).body;
    EXPECT_EQ(b["state"], c.state) << c.used;
    EXPECT_EQ(b["percentBp"], c.percent_bp) << c.used;
  }
  // Another organisation's budget is its own.
  EXPECT_EQ(service.get("/ai/budget", service.owner_token("autre@exemple.fr", "Autre")).body["usedCentimes"], 0);
}

// An action left in EXECUTING by a stop may or may not have sent its mail. At the next start it
// must become FAILED with INCERTAIN, instead of running again and perhaps sending twice.
TEST(ActionsRestart, ASendingCaughtUnderWayWhenTheServiceStoppedIsNotConfirmed) {
  // mkdtemp replaces the X's in place, so it needs a writable array and not a string literal.
  char tmpl[] = "/tmp/pelmar-actions-restart-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  std::string token, id;
  {
    // Both processes use this data directory. The enclosing block ends the life of `first` before
    // `second` is built on the same files.
    ServiceProcess first({"--test-hooks"}, dir);
    token = first.owner_token("patron@exemple.fr");
    auto a =
        first.post("/_test/actions", {{"kind", "EMAIL"}, {"payload", email_payload()}, {"status", "EXECUTING"}}, token);
    ASSERT_EQ(a.status, 201) << a.body;
    id = a.body["id"].get<std::string>();
  }
  {
    ServiceProcess second({"--test-hooks"}, dir);
    // The token was issued before the restart and must still be accepted, so sessions have to be
    // kept in the data directory.
    auto read = second.get("/actions/" + id, token).body;
    EXPECT_EQ(read["status"], "FAILED");
    EXPECT_EQ(read["outcome"], "INCERTAIN");
    EXPECT_EQ(second.post("/actions/" + id + "/cancel", kEmpty, token).body["error"], "TROP_TARD");
  }
  // With an error code, a failed clean-up does not throw and cannot fail the test.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace

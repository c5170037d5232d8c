// Client requests on the running binary: a pasted mail read into a light and a slot, the reply
// held, approved and sent; a slot taken meanwhile and the next one; the statuses; the request
// link and its public page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "company_setup.h"
#include "sales_http.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::ServiceProcess;

namespace {

// Holds what a green light needs: a sender in the forwarded block, a catalogue label and a
// quantity in digits. The phone and "cette semaine" feed the contact and the wished time.
const char* kForwarded =
    "---------- Message transféré ---------\nDe : Léa Martin <Lea.Martin@Exemple.fr>\nObjet : Évier bouché\n\n"
    "Bonjour, il me faudrait 1 débouchage cette semaine. Tél 06 12 34 56 78.";

// gtest builds a new fixture for each test, so each one starts its own service. SetUp then gives
// it a fixed clock, known working hours and a single catalogue item, on which the expected slots
// and lines depend.
class Requests : public ::testing::Test {
 protected:
  ServiceProcess service;
  // Asks the running service for a token, so it must stay declared after it: members are
  // initialised in the order of their declaration.
  std::string owner = service.owner_token("patron@exemple.fr");

  void SetUp() override {
    // One minute before opening time, so the first slot offered is that same day at 08:00.
    ASSERT_EQ(service.post("/_test/clock", {{"now", "2027-01-04T06:59:00.000Z"}}).status, 200);  // Monday 07:59
    ASSERT_EQ(put("/planning/settings", {{"rules", {{"bufferMinutes", 0}, {"noticeDays", 0}}},
                                         {"workDays", {"MON", "TUE", "WED", "THU", "FRI"}},
                                         {"workHours", {{"start", "08:00"}, {"end", "17:00"}}}})
                  .status,
              200);
    // The duration of 90 minutes decides the slots below, such as 08:00 to 09:30. The price comes
    // back on the quote, and onRequestLink puts the item on the public page.
    const Answer item = service.post("/catalog",
                                     {{"kind", "PRESTATION"},
                                      {"label", "Débouchage"},
                                      {"unit", "FORFAIT"},
                                      {"unitPriceCents", 9000},
                                      {"vatCategory", "NORMAL"},
                                      {"durationMinutes", 90},
                                      {"onRequestLink", true}},
                                     owner);
    ASSERT_EQ(item.status, 200) << item.text;
    // Needed later to name the quantity field of the public form and to compare the lines read.
    item_id = item.body["id"];
  }

  Answer put(const std::string& path, const json& body) const {
    return pelmar::testing::put_json(service, path, body, owner);
  }
  // A pasted text, read at once.
  json pasted(const std::string& text) const {
    // Pasting just creates the request. The reading is a separate step, run here on demand, so
    // that the request fetched afterwards already has its light, contact and slot.
    const Answer created = service.post("/requests/paste", {{"text", text}}, owner);
    EXPECT_EQ(created.status, 201) << created.text;
    service.post("/_test/requests/read", json::object());
    return service.get("/requests/" + created.body["id"].get<std::string>(), owner).body;
  }
  // Sends the name and email back as they were read, which counts as the owner's confirmation.
  // Without this step a reply is refused with EMAIL_A_CONFIRMER.
  json confirmed(const json& request) const {
    return put("/requests/" + request["id"].get<std::string>() + "/contact",
               {{"name", request["contact"]["name"]}, {"email", request["contact"]["email"]}})
        .body;
  }
  // Returns the raw answer, since the tests use it for refusals as well as for successes.
  Answer reply(const json& request, const json& slot_starts_at) const {
    return service.post("/requests/" + request["id"].get<std::string>() + "/reply",
                        {{"subject", "Votre demande"}, {"text", "Bonjour, à lundi."}, {"slotStartsAt", slot_starts_at}},
                        owner);
  }
  // The action is fetched first because the approval must carry the hash of its payload: what is
  // approved is the content as it stands at that moment.
  Answer approve(const std::string& action_id) const {
    const json action = service.get("/actions/" + action_id, owner).body;
    return service.post("/actions/" + action_id + "/approve", {{"payloadSha256", action["payloadSha256"]}}, owner);
  }
  // An approved action is not sent within the approval call. The clock is moved on ten seconds and
  // the due actions are then run, in that order.
  void sent() const {
    service.advance_clock_ms(10000);
    service.post("/_test/actions/run", json::object());
  }
  std::string item_id;
};

// Follows one slot through its stages: proposed, held as soon as the reply is created, and booked
// once it is sent. The second request shows from outside that the time stays busy both before and
// after the sending.
TEST_F(Requests, APastedMailIsReadAndAnsweredWithAHeldSlot) {
  const json read = pasted(kForwarded);
  EXPECT_EQ(read["readingState"], "LUE");
  EXPECT_EQ(read["light"], "VERT");
  // The whole object is compared: the address is in lower case, the phone is kept with its spaces,
  // and the missing postal address is an explicit null.
  EXPECT_EQ(read["contact"], json({{"name", "Léa Martin"},
                                   {"email", "lea.martin@exemple.fr"},
                                   {"phone", "06 12 34 56 78"},
                                   {"address", nullptr}}));
  // Quantities are in thousandths, so "1 débouchage" gives 1000.
  EXPECT_EQ(read["detail"]["lines"],
            json::parse(R"([{"itemId":")" + item_id + R"(","label":"Débouchage","qtyMilli":1000,"unit":"FORFAIT"}])"));
  EXPECT_EQ(read["detail"]["slot"], json({{"date", "2027-01-04"}, {"debut", "08:00"}, {"fin", "09:30"}}));
  EXPECT_EQ(read["wished"]["kind"], "SEMAINE");
  // The 4th is a Monday, so "cette semaine" runs until Sunday the 10th.
  EXPECT_EQ(read["wished"]["to"], "2027-01-10");

  const json draft = service.get("/requests/" + read["id"].get<std::string>() + "/reply", owner).body;
  EXPECT_EQ(draft["kind"], "CRENEAU");
  EXPECT_EQ(draft["to"], "lea.martin@exemple.fr");
  // The proposed text must name the same slot as the structured part of the draft, written out in
  // words.
  EXPECT_NE(draft["text"].get<std::string>().find("lundi 4 janvier, de 8 h 00 à 9 h 30"), std::string::npos);
  const auto starts = draft["slot"]["startsAt"];

  // Tried before the confirmation on purpose: an address merely read from a text is not yet enough
  // to write to.
  EXPECT_EQ(reply(read, starts).body["error"], "EMAIL_A_CONFIRMER");
  confirmed(read);
  const Answer created = reply(read, starts);
  ASSERT_EQ(created.status, 201) << created.text;
  // A request can have one pending reply at a time, even when the second is identical to the
  // first.
  EXPECT_EQ(reply(read, starts).body["error"], "REPONSE_EN_COURS");

  // Held: another request is offered the next free time.
  const json other = pasted("De : Paul <paul@exemple.fr>\n1 débouchage");
  // The first reply is not approved yet, but its 08:00 to 09:30 is already taken out of the
  // search. The next 90 minutes end at 11:00.
  EXPECT_EQ(other["detail"]["slot"], json({{"date", "2027-01-04"}, {"debut", "09:30"}, {"fin", "11:00"}}));

  ASSERT_EQ(approve(created.body["actionId"]).status, 200);
  sent();
  // The mail goes to the client found in the forwarded block, with the text the owner submitted.
  const json mail = service.get("/_test/mail/last?to=lea.martin@exemple.fr").body;
  EXPECT_EQ(mail["text"], "Bonjour, à lundi.");
  // The request moves to this status without a call of its own, once the reply has been sent.
  EXPECT_EQ(service.get("/requests/" + read["id"].get<std::string>(), owner).body["status"], "TRAITEE");
  // Booked once sent: still busy for the engine.
  EXPECT_EQ(service.get("/requests/" + other["id"].get<std::string>() + "/reply", owner).body["slot"]["startsAt"],
            "2027-01-04T08:30:00.000Z");
}

// The slot is free when the reply is created and gone when it is approved, so it has to be checked
// at both moments. The refused reply is then replaced through the "next" call.
TEST_F(Requests, ASlotTakenMeanwhileLeadsToTheNext) {
  const json read = confirmed(pasted(kForwarded));
  const json draft = service.get("/requests/" + read["id"].get<std::string>() + "/reply", owner).body;
  const Answer created = reply(read, draft["slot"]["startsAt"]);
  ASSERT_EQ(created.status, 201);

  // A mission on that slot first.
  const Answer mission = service.post(
      "/missions",
      {{"title", "Urgence"}, {"scheduledOn", "2027-01-04"}, {"startTime", "08:00"}, {"durationMinutes", 120}}, owner);
  // The mission is accepted although a reply holds 08:00 to 09:30: a hold does not stop the owner
  // from planning work there.
  ASSERT_EQ(mission.status, 200) << mission.text;
  const Answer refused = approve(created.body["actionId"]);
  // The refusal comes at approval, before anything is sent, so the client is not promised a time
  // that is already taken.
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.body["error"], "CRENEAU_PRIS");

  // The call names the refused action, so the service knows which reply is being replaced.
  const Answer next = service.post("/requests/" + read["id"].get<std::string>() + "/reply/next",
                                   {{"actionId", created.body["actionId"]}}, owner);
  ASSERT_EQ(next.status, 200) << next.text;
  // The mission lasts from 08:00 to 10:00 in Paris, and 10:00 there is 09:00 UTC in January.
  EXPECT_EQ(next.body["slot"]["startsAt"], "2027-01-04T09:00:00.000Z");
  // Asking for the next slot closes the old action. If it stayed pending, the new reply below
  // would meet REPONSE_EN_COURS.
  EXPECT_EQ(service.get("/actions/" + created.body["actionId"].get<std::string>(), owner).body["status"], "REJECTED");
  // The taken reply no longer holds anything: the next one goes to approval.
  const Answer again = reply(read, next.body["slot"]["startsAt"]);
  EXPECT_EQ(again.status, 201) << again.text;
  // A stale slot is refused at creation too.
  const json second = confirmed(pasted("De : Paul <paul@exemple.fr>\n1 débouchage"));
  // 07:30 UTC is 08:30 in Paris, in the middle of the mission.
  EXPECT_EQ(reply(second, "2027-01-04T07:30:00.000Z").body["error"], "CRENEAU_PRIS");
}

// Covers the light with its reason, then the moves between statuses, then the assistant switched
// off. The four requests of the loop are left untouched, because the count further down relies on
// them.
TEST_F(Requests, LightsAndStatuses) {
  struct Case {
    const char* text;
    const char* light;
    // Null for a green light. The three red ones differ: no line found, a line that matches no
    // catalogue item, and an item without a number, since "Un" is not read as a quantity.
    json reason;
  } cases[] = {{"Bonjour, 1 débouchage svp", "VERT", nullptr},
               {"Bonjour, pouvez-vous me rappeler ?", "ROUGE", "VIDE"},
               {"Il me faut 3 radiateurs", "ROUGE", "NON_RELIE"},
               {"Un débouchage", "ROUGE", "QUANTITE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const json r = pasted(c.text);
    EXPECT_EQ(r["light"], c.light);
    EXPECT_EQ(r["detail"]["reason"], c.reason);
  }

  const json r = pasted("Bonjour, 1 débouchage");
  const std::string id = r["id"];
  EXPECT_EQ(r["status"], "NOUVELLE");
  // Opening a new request is what takes it out of NOUVELLE; the pasting and the reading left it
  // there.
  EXPECT_EQ(service.post("/requests/" + id + "/open", json::object(), owner).body["status"], "A_TRAITER");
  EXPECT_EQ(service.post("/requests/" + id + "/ignore", json::object(), owner).body["status"], "IGNOREE");
  // The four others are still new, so the filter must return this one alone.
  EXPECT_EQ(service.get("/requests?etat=ignorees", owner).body.size(), 1u);
  // Reopening leads to A_TRAITER and not back to NOUVELLE, as the owner has already seen the
  // request.
  EXPECT_EQ(service.post("/requests/" + id + "/reopen", json::object(), owner).body["status"], "A_TRAITER");
  const Answer quote = service.post("/requests/" + id + "/quote", json::object(), owner);
  ASSERT_EQ(quote.status, 200) << quote.text;
  // Asking twice must give the same quote, so a repeated click does not create a second one.
  EXPECT_EQ(service.post("/requests/" + id + "/quote", json::object(), owner).body["quoteId"], quote.body["quoteId"]);
  const json lines = service.get("/quotes/" + quote.body["quoteId"].get<std::string>(), owner).body["lines"];
  ASSERT_EQ(lines.size(), 1u);
  // The text named no price: the 9000 cents come from the catalogue item the line was tied to.
  EXPECT_EQ(lines[0]["unitPriceCents"], 9000);
  // Ignoring worked earlier, but a request that has led to a quote can no longer be set aside.
  EXPECT_EQ(service.post("/requests/" + id + "/ignore", json::object(), owner).body["error"], "ETAT_CHANGE");
  // These are the four requests of the loop; the fifth was opened and no longer counts as new.
  EXPECT_EQ(service.get("/requests/count", owner).body["nouvelles"], 4);

  // Switched off, the assistant leaves the request to its owner.
  service.post("/_test/requests/switches", {{"assistant", false}});
  // The helper triggers a reading here too. With the assistant off, the request is still created
  // and ends in a state that asks the owner to read it.
  const json unread = pasted("1 débouchage");
  EXPECT_EQ(unread["readingState"], "A_LIRE_VOUS_MEME");
  const Answer asked = service.post("/requests/" + unread["id"].get<std::string>() + "/read", json::object(), owner);
  // An explicit demand for a reading gets an error instead of silence, so the owner knows that
  // nothing will come.
  EXPECT_EQ(asked.status, 503);
  EXPECT_EQ(asked.body["error"], "ASSISTANT_INDISPONIBLE");
}

// Gives an empty string when there was no response, so a comparison fails cleanly instead of
// reading through an empty result.
std::string header(const httplib::Result& r, const char* name) { return r ? r->get_header_value(name) : ""; }

// Takes the link through its whole life: refused without an identity, created, displayed, posted
// to, limited and finally revoked. The order matters, as the posts that reach the limit come after
// the one whose content is checked.
TEST_F(Requests, TheRequestLinkAndItsPage) {
  // The page shows who the request goes to, so no link is given out before the company's identity
  // is saved.
  EXPECT_EQ(service.post("/requests/link/renew", json::object(), owner).body["error"], "IDENTITE_MANQUANTE");
  pelmar::testing::save_identity(service, owner, pelmar::testing::sole_trader_identity());
  const json link = service.post("/requests/link/renew", json::object(), owner).body;
  ASSERT_TRUE(link["active"].get<bool>());
  const std::string url = link["url"];
  // The test talks to the local port, so just the path of the public URL is kept. If "/demande/"
  // were missing, substr would throw.
  const std::string path = url.substr(url.find("/demande/"));
  // Reading the link must not change it; an address already handed out keeps working until it is
  // renewed or revoked.
  EXPECT_EQ(service.get("/requests/link", owner).body["url"], url);

  // A bare client without the owner's token, as a visitor would have.
  httplib::Client client("127.0.0.1", service.port());
  const auto page = client.Get(path.c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("Atelier Dupré · SIRET 73282932000074"), std::string::npos);
  EXPECT_NE(page->body.find("Débouchage"), std::string::npos);
  // "90,00" is how the item's 9000 cents would appear in French.
  EXPECT_EQ(page->body.find("90,00"), std::string::npos) << "no price on the page";
  EXPECT_EQ(page->body.find("<script"), std::string::npos);
  // Compared in full, so any loosening of the policy shows up here. Everything is denied except
  // the page's own styles and its form, which may post back to the same origin alone.
  EXPECT_EQ(header(page, "Content-Security-Policy"),
            "default-src 'none'; style-src 'self'; form-action 'self'; frame-ancestors 'none'");
  EXPECT_EQ(header(page, "Referrer-Policy"), "no-referrer");
  EXPECT_EQ(header(page, "Cache-Control"), "no-store");

  // Contains the five characters with a meaning in HTML, so one string checks the escaping of them
  // all, in text as well as in attributes.
  const std::string hostile = "<img src=x onerror=alert(1)>\"'&";
  // The email is invalid in order to get the form back: the refused page repeats what was typed,
  // and that is where the escaping is needed.
  const httplib::MultipartFormDataItems refused_form = {{"name", hostile, "", ""},
                                                        {"email", "pas-une-adresse", "", ""},
                                                        {"details", hostile, "", ""}};
  const auto refused = client.Post(path.c_str(), refused_form);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  // Both checks are needed: the raw tag must appear nowhere, and the escaped form must be there,
  // which proves that the input was repeated and not simply dropped.
  EXPECT_EQ(refused->body.find("<img src=x"), std::string::npos);
  EXPECT_NE(refused->body.find("&lt;img src=x onerror=alert(1)&gt;&quot;&apos;&amp;"), std::string::npos);

  // Quantities travel in fields named "qty-" and the item id. The last id belongs to no item
  // offered on the page.
  const httplib::MultipartFormDataItems form = {{"name", hostile, "", ""},
                                                {"email", "Client@Exemple.fr", "", ""},
                                                {"details", "Évier bouché " + hostile, "", ""},
                                                {"wished", "SEMAINE", "", ""},
                                                {"qty-" + item_id, "2", "", ""},
                                                {"qty-00000000-0000-4000-8000-000000000000", "5", "", ""}};
  const auto posted = client.Post(path.c_str(), form);
  ASSERT_TRUE(posted);
  // A redirect to be followed with GET, so reloading the page that comes after does not post the
  // form again.
  EXPECT_EQ(posted->status, 303);
  service.post("/_test/requests/read", json::object());
  const json rows = service.get("/requests?etat=actives", owner).body;
  // One row also shows that the refused form above left no request behind.
  ASSERT_EQ(rows.size(), 1u);
  const json r = service.get("/requests/" + rows[0]["id"].get<std::string>(), owner).body;
  EXPECT_EQ(r["source"], "LIEN");
  // The name is stored exactly as typed. Escaping belongs to the page that displays it; done at
  // storage, it would show up as "&lt;" in other places.
  EXPECT_EQ(r["contact"]["name"], hostile);
  EXPECT_EQ(r["contact"]["email"], "client@exemple.fr");
  EXPECT_EQ(r["formItems"].size(), 1u) << "an article not offered is dropped";
  // The "2" typed in the form becomes 2000 thousandths, the same unit as for quantities read from
  // a text.
  EXPECT_EQ(r["detail"]["lines"][0]["qtyMilli"], 2000);

  // Too large before reading; too many posts; cut.
  const auto large = client.Post(path.c_str(), std::string(20000, 'a'), "multipart/form-data; boundary=x");
  ASSERT_TRUE(large);
  // The body is not a valid form either, so this status shows that the size is judged before the
  // content.
  EXPECT_EQ(large->status, 413);
  int last = 0;
  // Just the last answer is kept, so the test does not fix which post is the first to be refused.
  for (int i = 0; i < 6; ++i) last = client.Post(path.c_str(), form)->status;
  EXPECT_EQ(last, 429);
  service.post("/requests/link/revoke", json::object(), owner);
  const auto cut = client.Get(path.c_str());
  ASSERT_TRUE(cut);
  // The address that worked above stops at once when the link is revoked, and the visitor gets a
  // page that says so.
  EXPECT_EQ(cut->status, 404);
  EXPECT_NE(cut->body.find("Ce lien n&apos;est plus valable."), std::string::npos);
}

}  // namespace

namespace {

// Dropped as the mail system does: written under another name, then renamed.
void drop(const ServiceProcess& service, const std::string& name, const std::string& mail) {
  // The folder belongs to this test's own service, so the mails of one test cannot reach another.
  const auto folder = std::filesystem::path(service.data_dir()) / "inbound";
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // rename. Binary mode keeps the CRLF line ends and the Latin-1 bytes untouched.
  std::ofstream(folder / (name + ".eml.part"), std::ios::binary) << mail;
  // A rename within one folder happens in a single step, so a scan cannot find an .eml that is
  // half written.
  std::filesystem::rename(folder / (name + ".eml.part"), folder / (name + ".eml"));
}

// Returns the first line of the reason written beside a refused mail, or an empty string if there
// is no such file, which then fails the comparison.
std::string reason_of(const ServiceProcess& service, const std::string& name) {
  std::ifstream in(std::filesystem::path(service.data_dir()) / "inbound" / "refused" / (name + ".reason"));
  std::string reason;
  std::getline(in, reason);
  return reason;
}

// Checks which mails are accepted, how their words are decoded and who becomes the contact. Most
// of it runs through a scan on demand; the last mail is left to the watcher.
TEST_F(Requests, ForwardedMailsLandAsRequests) {
  // The address is generated by the service, and the mails must be sent to exactly this one to
  // find their owner.
  const std::string address = service.post("/requests/inbound/renew", json::object(), owner).body["address"];
  put("/requests/inbound/senders", {{"senders", {"Pro@Atelier.fr"}}});
  // The second argument supplies the remaining headers, the blank line and the body, so a case can
  // choose its own encoding.
  const auto head = [&](const std::string& from, const std::string& more) {
    return "From: " + from + "\r\nTo: " + address + "\r\nMIME-Version: 1.0\r\n" + more;
  };
  // The cases cover an encoded subject, which opens the words of the request, then Latin-1, HTML
  // turned into plain text, and an attachment that is counted apart. The Latin-1 literal is split
  // after "\xe9" because the "b" that follows is a hexadecimal digit and would be taken into the
  // escape.
  struct Case {
    const char* name;
    std::string mail;
    const char* wanted;  // a piece of the request's words
    int attachments;
  } kept[] = {
      {"quoted",
       head("patron@exemple.fr",
            "Subject: =?UTF-8?Q?=C3=89vier_bouch=C3=A9?=\r\n"
            "Content-Type: text/plain; charset=utf-8\r\n"
            "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
            "De : L=C3=A9a <lea@exemple.fr>\r\n1 d=C3=A9bouchage svp\r\n"),
       "Évier bouché\n\nDe : Léa <lea@exemple.fr>\n1 débouchage svp", 0},
      {"latin1",
       head("pro@atelier.fr",
            "Subject: Devis\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
            "Content-Transfer-Encoding: 8bit\r\n\r\nPr\xe9voir 2 d\xe9"
            "bouchages\r\n"),
       "Prévoir 2 débouchages", 0},
      {"base64-html",
       head("patron@exemple.fr",
            "Subject: Site\r\nContent-Type: text/html; charset=utf-8\r\n"
            "Content-Transfer-Encoding: base64\r\n\r\n"
            "PHA+Qm9uam91ciw8YnI+M8KgZMOpYm91Y2hhZ2VzPC9wPjxzY3JpcHQ+eDwvc2NyaXB0Pg==\r\n"),
       "Bonjour,\n3\u00a0débouchages", 0},
      {"attached",
       head("patron@exemple.fr",
            "Subject: Photo\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
            "--b\r\nContent-Type: text/plain\r\n\r\nVoir la photo\r\n"
            "--b\r\nContent-Type: image/jpeg\r\nContent-Disposition: attachment; "
            "filename=evier.jpg\r\nContent-Transfer-Encoding: base64\r\n\r\n/9j/4AAQ\r\n"
            "--b--\r\n"),
       "Voir la photo", 1},
  };
  for (const auto& c : kept) drop(service, c.name, c.mail);
  drop(service, "stranger", head("inconnu@ailleurs.fr", "Subject: Promo\r\n\r\nAchetez\r\n"));
  drop(service, "nowhere",
       "From: patron@exemple.fr\r\nTo: personne@demandes.pelmar.invalid\r\nSubject: x\r\n\r\nx\r\n");
  // Six mails were dropped; the stranger's and the one to an unknown address are not counted.
  EXPECT_EQ(service.post("/_test/requests/inbound/scan", json::object()).body["kept"], 4);
  service.post("/_test/requests/read", json::object());

  const json rows = service.get("/requests?etat=actives", owner).body;
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& c : kept) {
    SCOPED_TRACE(c.name);
    // No order of the rows is assumed: each request is fetched and recognised by a piece of its
    // words.
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const json& row) {
      const json r = service.get("/requests/" + row["id"].get<std::string>(), owner).body;
      return r["wanted"].get<std::string>().find(c.wanted) != std::string::npos;
    });
    // Stops here if nothing matched, since the lines below read through the iterator.
    ASSERT_NE(found, rows.end());
    EXPECT_EQ((*found)["source"], "EMAIL");
    EXPECT_EQ((*found)["attachmentsCount"], c.attachments);
  }
  // The two refusals differ by one element each: an unlisted sender writing to the right address,
  // and an accepted sender writing to an address that does not exist.
  EXPECT_EQ(reason_of(service, "stranger"), "EXPEDITEUR_REFUSE");
  EXPECT_EQ(reason_of(service, "nowhere"), "ADRESSE_INCONNUE");
  // The forwarded block names the client, not the owner who forwarded it.
  const auto contacts = [&] {
    // A set, because two of the four mails give the same contact: without a forwarded block the
    // sender is taken, and the owner sent both the HTML mail and the photo.
    std::set<std::string> emails;
    for (const auto& row : rows)
      emails.insert(service.get("/requests/" + row["id"].get<std::string>(), owner).body["contact"]["email"]);
    return emails;
  }();
  EXPECT_EQ(contacts, (std::set<std::string>{"lea@exemple.fr", "patron@exemple.fr", "pro@atelier.fr"}));

  // The watcher takes a file on its own, within a second or two on a quiet machine.
  drop(service, "later", head("patron@exemple.fr", "Subject: Encore\r\n\r\n1 débouchage\r\n"));
  // Polled until it is there (a busy machine may take long); the loop ends as soon as it is.
  for (int i = 0; i < 600 && service.get("/requests?etat=actives", owner).body.size() < 5; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // No scan is asked for this time, so the fifth request proves that the watcher works. The loop
  // above gives up after 600 waits of 50 ms, at least 30 seconds, and this check then fails.
  EXPECT_EQ(service.get("/requests?etat=actives", owner).body.size(), 5u);
}

}  // namespace

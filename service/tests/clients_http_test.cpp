// Clients: strict input, lists, overview, archive, restore and anonymise, on the running binary.
#include <gtest/gtest.h>

#include <regex>

#include "company_setup.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::ServiceProcess;

namespace {

// The whole text must match: a UTC instant with exactly three decimals and a final Z.
const std::regex kInstant(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$)");

class Clients : public ::testing::Test {
 protected:
  // Declared before owner, whose initialiser asks this process for a token; swapping the two would
  // use the service before it is constructed.
  ServiceProcess service;
  std::string owner = service.owner_token("patron@exemple.fr");

  Answer create(const json& client) const { return service.post("/clients", client, owner); }
  // Returns an empty string when the answer has no id, after recording the failure; EXPECT is used
  // because ASSERT cannot stand in a function that returns a value.
  std::string create_id(const json& client) const {
    Answer a = create(client);
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body.value("id", "");
  }
  // Covers the actions that need no input, named by the last path segment: archive, restore and
  // anonymize.
  Answer act(const std::string& id, const char* what) const {
    return service.post("/clients/" + id + "/" + what, json::object(), owner);
  }
};

TEST_F(Clients, InputIsNormalisedAndEmptiesBecomeNone) {
  // Each value exercises one rule: the inner tab becomes a single space, the email is lowercased,
  // the trailing line break is trimmed, the empty phone becomes null, and the SIREN loses its
  // plain and no-break spaces.
  Answer made = create({{"name", "  Dupont\tet fils "},
                        {"email", "  Contact@Dupont.FR "},
                        {"phone", ""},
                        {"addressLine1", "3 rue des Lilas\r\n"},
                        {"postalCode", "69001"},
                        {"city", "Lyon"},
                        {"kind", "PROFESSIONNEL"},
                        {"siren", " 123 456\u00a0782 "}});
  ASSERT_EQ(made.status, 200) << made.body.dump();
  EXPECT_EQ(made.body, (json{{"id", made.body["id"]},
                             {"name", "Dupont et fils"},
                             {"email", "contact@dupont.fr"},
                             {"phone", nullptr},
                             {"addressLine1", "3 rue des Lilas"},
                             {"addressLine2", nullptr},
                             {"postalCode", "69001"},
                             {"city", "Lyon"},
                             {"kind", "PROFESSIONNEL"},
                             {"siren", "123456782"},
                             {"country", "FR"},
                             {"archived", false},
                             {"anonymizedAt", nullptr}}));
  // A name is enough. The kind stays null, and the country given is kept where the first client
  // got FR by default.
  Answer minimal = create({{"name", "Émile"}, {"country", "NO"}});
  ASSERT_EQ(minimal.status, 200);
  EXPECT_EQ(minimal.body["kind"], nullptr);
  EXPECT_EQ(minimal.body["country"], "NO");
  // A SIREN of spaces counts as none, which is why an individual may send it; a real one is
  // refused for that kind in the next test.
  EXPECT_EQ(create({{"name", "Eric"}, {"kind", "PARTICULIER"}, {"siren", "   "}}).body["siren"], nullptr);
}

TEST_F(Clients, RefusedInputNamesItsField) {
  // A null message means only the field is checked. A SIREN ends in a Luhn check digit: 123456782
  // gives a digit sum of 40 and passes, 123456789 gives 47 and fails. The valid number is used in
  // the rows where the kind of client is the reason for the refusal.
  struct Case {
    json body;
    const char* path;
    const char* message;
  } cases[] = {
      {{{"name", "   "}}, "name", nullptr},
      {{{"name", "A\u0085B"}}, "name", "caractère interdit"},
      {{{"name", "A\nB"}}, "name", "caractère interdit"},
      {{{"name", std::string(121, 'n')}}, "name", nullptr},
      {{{"name", "Dupont"}, {"email", "pas une adresse"}}, "email", nullptr},
      {{{"name", "Dupont"}, {"email", std::string(250, 'a') + "@x.fr"}}, "email", nullptr},
      {{{"name", "Dupont"}, {"phone", std::string(21, '0')}}, "phone", nullptr},
      {{{"name", "Dupont"}, {"postalCode", "12345678901"}}, "postalCode", nullptr},
      {{{"name", "Dupont"}, {"city", std::string(81, 'v')}}, "city", nullptr},
      {{{"name", "Dupont"}, {"kind", "SOCIETE"}}, "kind", nullptr},
      {{{"name", "Dupont"}, {"kind", "PROFESSIONNEL"}, {"siren", "123456789"}}, "siren", "SIREN invalide"},
      {{{"name", "Dupont"}, {"kind", "PROFESSIONNEL"}, {"siren", "12345678"}}, "siren", "SIREN invalide"},
      {{{"name", "Dupont"}, {"kind", "PARTICULIER"}, {"siren", "123456782"}},
       "siren",
       "SIREN réservé à un client professionnel"},
      {{{"name", "Dupont"}, {"siren", "123456782"}}, "siren", "SIREN réservé à un client professionnel"},
      {{{"name", "Dupont"}, {"country", "fr"}}, "country", "Code pays invalide"},
      {{{"name", "Dupont"}, {"country", "FRA"}}, "country", "Code pays invalide"},
      {{{"name", "Dupont"}, {"archived", true}}, "archived", nullptr},
  };
  for (const auto& c : cases) {
    Answer a = create(c.body);
    EXPECT_EQ(a.status, 400) << c.body.dump();
    EXPECT_EQ(pelmar::testing::first_issue_path(a), c.path) << c.body.dump() << " → " << a.body.dump();
    if (c.message) EXPECT_EQ(a.body["issues"][0]["message"], c.message) << c.body.dump();
  }
  // The refusals must not have stored a client.
  EXPECT_TRUE(service.get("/clients", owner).body["clients"].empty());
}

TEST_F(Clients, ArchiveRestoreAndSummaries) {
  const auto id = create_id({{"name", "Dupont"}});
  create_id({{"name", "Martin"}});
  Answer summary = service.get("/clients?summary=1", owner);
  ASSERT_EQ(summary.status, 200);
  ASSERT_EQ(summary.body["clients"].size(), 2u);
  // The summaries come in the same order as the clients, so entry 0 of one describes entry 0 of
  // the other. A client without documents still gets one, with zeros and no date.
  EXPECT_EQ(summary.body["summaries"][0], (json{{"clientId", summary.body["clients"][0]["id"]},
                                                {"dueCount", 0},
                                                {"dueCents", 0},
                                                {"lastActivityAt", nullptr}}));
  // Without the parameter the key is left out altogether, not sent empty.
  EXPECT_FALSE(service.get("/clients", owner).body.contains("summaries"));

  EXPECT_EQ(act(id, "archive").status, 204);
  EXPECT_EQ(service.get("/clients", owner).body["clients"].size(), 1u);
  // The archived list holds archived clients only, and the summaries follow the same filter: one
  // client, one summary.
  auto archived = service.get("/clients?archived=1&summary=1", owner).body;
  ASSERT_EQ(archived["clients"].size(), 1u);
  EXPECT_EQ(archived["clients"][0]["archived"], true);
  EXPECT_EQ(archived["summaries"].size(), 1u);
  EXPECT_EQ(act(id, "restore").status, 204);
  EXPECT_EQ(service.get("/clients", owner).body["clients"].size(), 2u);
}

TEST_F(Clients, AnonymisingIsFinal) {
  // Fills every field that is later expected to be null, so that each null proves an erasure.
  const auto id = create_id({{"name", "Dupont"},
                             {"email", "d@exemple.fr"},
                             {"phone", "0600000000"},
                             {"addressLine1", "3 rue"},
                             {"addressLine2", "Bât. B"},
                             {"postalCode", "69001"},
                             {"city", "Lyon"},
                             {"kind", "PROFESSIONNEL"},
                             {"siren", "123456782"}});
  EXPECT_EQ(act(id, "anonymize").status, 204);
  auto client = service.get("/clients/" + id + "/overview", owner).body["client"];
  EXPECT_TRUE(std::regex_match(client["anonymizedAt"].get<std::string>(), kInstant));
  // Anonymising also archives, though archive was never called; this is why the active list is
  // empty at the end.
  EXPECT_EQ(client["archived"], true);
  for (const char* field : {"email", "phone", "addressLine1", "addressLine2", "postalCode", "city", "siren"})
    EXPECT_EQ(client[field], nullptr) << field;
  EXPECT_NE(client["name"], "Dupont");

  // Neither undoing it nor repeating it is accepted, and the edit below meets the same conflict.
  for (const char* what : {"restore", "anonymize"}) {
    Answer a = act(id, what);
    EXPECT_EQ(a.status, 409) << what;
    EXPECT_EQ(a.body["error"], "CLIENT_ANONYMISE") << what;
  }
  Answer edit = pelmar::testing::put_json(service, "/clients/" + id, {{"name", "Dupont"}}, owner);
  EXPECT_EQ(edit.status, 409);
  EXPECT_EQ(edit.body["error"], "CLIENT_ANONYMISE");
  EXPECT_TRUE(service.get("/clients", owner).body["clients"].empty());
}

TEST_F(Clients, QuotesMakeTheOverviewSectionAndTheActivity) {
  const auto id = create_id({{"name", "Dupont"}});
  // Has no quotes, and serves as the counter-example for both the sections and the activity date.
  const auto idle = create_id({{"name", "Albert"}});
  pelmar::testing::confirm_taxes(service, owner, "YES");
  for (int i = 0; i < 6; ++i) {
    char local[40];
    // The index fills the last two digits, giving six distinct ids from ...00 to ...05. Each is 36
    // characters plus the terminator, which fits in 40.
    std::snprintf(local, sizeof local, "6f1c1f55-2a49-4c1a-9d59-5a1c3f0e0a%02d", i);
    // 1.5 hours at 1999 cents is 2998.5, rounded to 2999. VAT at 20 % adds 599.8, rounded to 600,
    // hence the 3599 expected below.
    json line = {{"catalogItemId", nullptr}, {"label", "Pose"},        {"unit", "HEURE"},
                 {"qtyMilli", 1500},         {"unitPriceCents", 1999}, {"vatCategory", "NORMAL"}};
    Answer q = service.post("/quotes",
                            {{"clientId", id},
                             {"site", nullptr},
                             {"note", nullptr},
                             {"validityDays", 30},
                             {"depositBp", nullptr},
                             {"lines", json::array({line})},
                             {"editedAt", "2026-12-21T08:00:00.000Z"},
                             {"baseEditedAt", nullptr},
                             {"localDraftId", local}},
                            owner);
    ASSERT_EQ(q.status, 200) << q.body.dump();
  }
  auto sections = service.get("/clients/" + id + "/overview", owner).body["sections"];
  // Only sections with something in them are listed when none is asked for by name.
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0]["key"], "QUOTES");
  EXPECT_EQ(sections[0]["count"], 6);
  // count gives the full number while the lines stop at five. Naming the section, as done further
  // down, returns all six.
  ASSERT_EQ(sections[0]["lines"].size(), 5u) << "the first lines only";
  const auto first = sections[0]["lines"][0];
  EXPECT_EQ(first["state"], "BROUILLON");
  EXPECT_EQ(first["label"], nullptr);
  EXPECT_EQ(first["amountCents"], 3599) << "2 999 cents and 20 % VAT";
  EXPECT_EQ(service.get("/clients/" + id + "/overview?section=QUOTES", owner).body["sections"][0]["lines"].size(), 6u);
  EXPECT_EQ(service.get("/clients/" + idle + "/overview", owner).body["sections"], json::array());

  auto summary = service.get("/clients?summary=1", owner).body["summaries"];
  // Looks clients up by id rather than by position, since the order of the list is not what is
  // tested here.
  for (const auto& s : summary) {
    if (s["clientId"] == id) EXPECT_TRUE(std::regex_match(s["lastActivityAt"].get<std::string>(), kInstant));
    else EXPECT_EQ(s["lastActivityAt"], nullptr);
  }
}

TEST_F(Clients, UpdateReplacesTheRecordAndOverviewAnswersBySection) {
  const auto id = create_id({{"name", "Dupont"}, {"addressLine2", "Bât. B"}});
  Answer edited =
      pelmar::testing::put_json(service, "/clients/" + id,
                                {{"name", "Dupont SA"}, {"addressLine2", "Bât. B"}, {"kind", "PROFESSIONNEL"}}, owner);
  ASSERT_EQ(edited.status, 200);
  EXPECT_EQ(edited.body["name"], "Dupont SA");
  EXPECT_EQ(edited.body["addressLine2"], "Bât. B");

  Answer overview = service.get("/clients/" + id + "/overview", owner);
  ASSERT_EQ(overview.status, 200);
  // The overview must show the client exactly as the update returned it, field for field.
  EXPECT_EQ(overview.body["client"], edited.body);
  // The year follows the clock, so it is only bounded from below and the test keeps passing in
  // later years.
  EXPECT_GE(overview.body["totals"]["year"].get<int>(), 2026);
  EXPECT_EQ(overview.body["totals"]["dueCount"], 0);
  EXPECT_EQ(overview.body["sections"], json::array());
  auto one = service.get("/clients/" + id + "/overview?section=QUOTES", owner).body["sections"];
  // A section asked for by name is returned even when empty, unlike in the general overview just
  // above. json::array keeps the outer braces from being read as an object.
  EXPECT_EQ(one, (json::array({{{"key", "QUOTES"}, {"count", 0}, {"lines", json::array()}}})));
  EXPECT_EQ(service.get("/clients/" + id + "/overview?section=AUTRE", owner).status, 400);

  // To another organisation the client does not exist: reading, archiving and editing all give
  // 404. A field worker of the same organisation gets 403 instead, as the refusal there is about
  // the role.
  const auto stranger = service.owner_token("autre@exemple.fr", "Autre Atelier");
  EXPECT_EQ(service.get("/clients/" + id + "/overview", stranger).status, 404);
  EXPECT_EQ(service.post("/clients/" + id + "/archive", json::object(), stranger).status, 404);
  EXPECT_EQ(pelmar::testing::put_json(service, "/clients/" + id, {{"name", "X"}}, stranger).status, 404);
  const auto worker = pelmar::testing::field_worker_token(service, owner);
  EXPECT_EQ(service.get("/clients", worker).status, 403);
}

}  // namespace

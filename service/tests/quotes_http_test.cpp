// Quote drafts replayed from devices, their list and record, discarding and signing, on the running binary.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "company_setup.h"
#include "sales_http.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::quote_line;
using pelmar::testing::ServiceProcess;

namespace {

// A valid creation body with every field present, those without a value being sent as null. Tests
// change one field at a time from here. A null baseEditedAt is what a device sends when it knows
// of no saved version.
json draft(const std::string& local_id, json lines = json::array()) {
  return {{"clientId", nullptr},
          {"site", nullptr},
          {"note", nullptr},
          {"validityDays", 30},
          {"depositBp", nullptr},
          {"lines", lines},
          {"editedAt", "2026-12-21T08:00:00.000Z"},
          {"baseEditedAt", nullptr},
          {"localDraftId", local_id}};
}

// Turns a creation body into an update: the quote is named by the URL, so localDraftId goes, and
// base is the editedAt stamp of the version the device started from.
json update_of(json body, const json& base) {
  body.erase("localDraftId");
  body["baseEditedAt"] = base;
  return body;
}

// Identifiers chosen by the device. Sending the same one again reaches the same quote, so a test
// that needs two quotes needs both.
constexpr const char* kDraftA = "6f1c1f55-2a49-4c1a-9d59-5a1c3f0e0a01";
constexpr const char* kDraftB = "6f1c1f55-2a49-4c1a-9d59-5a1c3f0e0a02";

// GoogleTest builds a new fixture for each test, so each one talks to its own service process.
// Member order matters here: owner is obtained from service, which must therefore be declared
// first.
class Quotes : public ::testing::Test {
 protected:
  ServiceProcess service;
  std::string owner = service.owner_token("patron@exemple.fr");

  // An empty token stands for the owner; other users are passed explicitly.
  Answer create(const json& body, const std::string& token = "") const {
    return service.post("/quotes", body, token.empty() ? owner : token);
  }
  Answer update(const std::string& id, const json& body) const {
    return pelmar::testing::put_json(service, "/quotes/" + id, body, owner);
  }
  // Returns the new client's id. If the answer holds none, converting the null to a string throws
  // and the test fails here.
  std::string client(const std::string& name, const std::string& token = "") const {
    return service.post("/clients", {{"name", name}}, token.empty() ? owner : token).body["id"];
  }
  // Once this is done, a draft with a client and a line at a known rate has no sign blockers left.
  void make_ready_to_sign(const char* charges_vat = "YES") const {
    pelmar::testing::set_up_company(service, owner, charges_vat);
  }
  // Rates by category as the catalogue endpoint offers them, to be compared with those the quotes
  // carry.
  json vat_rates() const {
    const Answer vat = service.get("/catalog/vat-categories", owner);
    json rates;
    for (const auto& o : vat.body["options"]) rates[o["category"].get<std::string>()] = o["rateBp"];
    return rates;
  }
  // The metropolitan taxes of a micro-entrepreneur, confirmed as the journey does; the token back.
  std::string confirm_taxes(const std::string& token, const char* charges_vat) const {
    const json answers = {{"territory", "FR_METRO"},
                          {"isMicro", true},
                          {"microActivity", "SERVICES_BIC"},
                          {"cfpCategory", "ARTISAN"},
                          {"vlOption", false},
                          {"activityStart", nullptr},
                          {"chargesVat", charges_vat},
                          {"declarationPeriod", "TRIMESTRIELLE"},
                          {"secondMicroActivity", nullptr}};
    // The rates posted back are the ones the preview answered, so confirming takes two calls in
    // this order. The check is an EXPECT because an ASSERT can't be used in a function that
    // returns a value.
    Answer preview = service.post("/company/tax-settings/preview", answers, token);
    EXPECT_EQ(
        service.post("/company/tax-settings", {{"answers", answers}, {"rates", preview.body["rates"]}}, token).status,
        204);
    return token;
  }
};

TEST_F(Quotes, DraftIsCreatedOncePerDeviceDraftWithTheServiceTotals) {
  make_ready_to_sign();
  // Quantities are in thousandths and prices in cents: 1500 at 4000 is 1.5 × 40,00 €, so 6000
  // cents.
  auto body = draft(kDraftA, {quote_line("Pose", 1500, 4000), quote_line("Dépannage", 1000, 9999, "REDUIT")});
  body["clientId"] = client("Mme Durand");
  body["depositBp"] = 3000;
  // Outer blanks, the carriage return and the trailing tab are to be cleaned away, while the line
  // break inside the address stays.
  body["site"] = "  12 rue des Lilas\r\nBâtiment B\t ";
  Answer created = create(body);
  ASSERT_EQ(created.status, 200) << created.body.dump();
  const json& q = created.body;
  EXPECT_EQ(q["status"], "BROUILLON");
  EXPECT_EQ(q["displayState"], "BROUILLON");
  EXPECT_EQ(q["number"], nullptr);
  EXPECT_EQ(q["localDraftId"], kDraftA);
  EXPECT_EQ(q["client"]["name"], "Mme Durand");
  EXPECT_EQ(q["site"], "12 rue des Lilas\nBâtiment B");
  EXPECT_EQ(q["lines"][0]["lineTotalCents"], 6000);
  EXPECT_EQ(q["lines"][0]["vatBp"], 2000);
  EXPECT_EQ(q["lines"][1]["vatBp"], 550);
  // 60,00 € at 20 % and 99,99 € at 5,5 % (5,49945 rounds to 5,50).
  EXPECT_EQ(q["byRate"], json::parse(R"([{"vatBp":2000,"baseCents":6000,"vatCents":1200},
                                          {"vatBp":550,"baseCents":9999,"vatCents":550}])"));
  EXPECT_EQ(q["totalHtCents"], 15999);
  // VAT is rounded once per rate and then added: 15999 + 1200 + 550 = 17749.
  EXPECT_EQ(q["totalTtcCents"], 17749);
  EXPECT_EQ(q["depositCents"], 5325);  // 30 % of 177,49 € rounded half up
  EXPECT_EQ(q["editedAt"], q["updatedAt"]);

  // The same device draft sent again (its answer was lost) lands on the same quote.
  Answer again = create(body);
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body["id"], q["id"]);
  Answer list = service.get("/quotes", owner);
  ASSERT_EQ(list.body["quotes"].size(), 1u);
  EXPECT_EQ(list.body["quotes"][0]["clientName"], "Mme Durand");
  EXPECT_EQ(list.body["quotes"][0]["totalTtcCents"], 17749);
  EXPECT_EQ(list.body["quotes"][0]["updatedAt"], again.body["updatedAt"]);

  // Another organisation sees none of it.
  const auto other = service.owner_token("autre@exemple.fr", "Autre Atelier");
  // The answer is 404 and not 403, so it does not tell the other organisation that the quote
  // exists.
  EXPECT_EQ(service.get("/quotes/" + q["id"].get<std::string>(), other).status, 404);
  EXPECT_TRUE(service.get("/quotes", other).body["quotes"].empty());
  // A field worker of the same organisation is refused for the role. kDraftB is used so that this
  // is a new draft and not a replay of the owner's.
  EXPECT_EQ(create(draft(kDraftB), pelmar::testing::field_worker_token(service, owner)).status, 403);
}

// A draft takes the rates the owner confirmed, the very ones the editor offers: none before
// they are confirmed, none without VAT, and the confirmed ones even once the reference table moved on.
TEST_F(Quotes, DraftRatesAreTheConfirmedOnes) {
  const json lines = {quote_line("Pose", 1000, 10000), quote_line("Fournitures", 1000, 1000, "REDUIT")};
  int drafts = 0;
  // Each call creates a new draft with the same lines, priced under the settings in force at that
  // moment. The counter fills the last twelve digits of the identifier, so no call replays an
  // earlier one; 36 characters and the terminator need the 37 bytes.
  auto priced = [&] {
    char local[37];
    std::snprintf(local, sizeof local, "6f1c1f55-2a49-4c1a-9d59-%012d", 100 + ++drafts);
    Answer a = create(draft(local, lines));
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body;
  };
  auto rates_of = [](const json& q) { return json{q["lines"][0]["vatBp"], q["lines"][1]["vatBp"]}; };

  json before = priced();
  EXPECT_EQ(rates_of(before), json({nullptr, nullptr})) << "rates before the owner confirmed any";
  EXPECT_EQ(before["vatKnown"], false);
  EXPECT_EQ(before["byRate"], json::array());
  // Second place, because the missing signature is listed ahead of it.
  EXPECT_EQ(before["signBlockers"][1], "TAUX_A_CONFIRMER");
  EXPECT_EQ(std::count(before["signBlockers"].begin(), before["signBlockers"].end(), "TVA_INDISPONIBLE"), 0)
      << "the rates are to confirm, not missing from the territory";

  make_ready_to_sign("YES");
  json charged = priced();
  EXPECT_EQ(rates_of(charged), json({vat_rates()["NORMAL"], vat_rates()["REDUIT"]}));
  EXPECT_EQ(rates_of(charged), json({2000, 550}));
  // 100,00 € at 20 % makes 12000 cents, and 10,00 € at 5.5 % makes 1055.
  EXPECT_EQ(charged["totalTtcCents"], 12000 + 1055);

  // Rates confirmed under an older table stay the ones used until the owner confirms again.
  {
    // Writes straight into the database of the running service, since the confirmed rates are to
    // differ from its own table. The block closes the connection before the next request.
    SQLite::Database db(service.data_dir() + "/pelmar.db", SQLite::OPEN_READWRITE);
    // Only the NORMAL entry changes, to 19.6 %. The other entries pass through json() because
    // plain text would be put into the array as quoted strings, not objects.
    db.exec(
        "UPDATE company_profiles SET tax_rates = (SELECT json_group_array(CASE WHEN json_extract(r.value, "
        "'$.activityType') = 'NORMAL' THEN json_set(r.value, '$.rateBp', 1960) ELSE json(r.value) END) "
        "FROM json_each(tax_rates) r)");
  }
  json older = priced();
  // The catalogue must show the altered rate too: what the editor offers and what a draft gets
  // have to agree.
  EXPECT_EQ(vat_rates()["NORMAL"], 1960);
  EXPECT_EQ(rates_of(older), json({1960, 550}));
  // This draft was created at 20 %; reading it again is enough to show it at the confirmed rate.
  EXPECT_EQ(service.get("/quotes/" + charged["id"].get<std::string>(), owner).body["lines"][0]["vatBp"], 1960)
      << "a draft follows the confirmed rates";

  // Under the VAT franchise, lines carry no rate at all, and signing keeps none.
  pelmar::testing::confirm_taxes(service, owner, "NO");
  auto body = draft(kDraftA, lines);
  body["clientId"] = client("Mme Durand");
  json exempt = create(body).body;
  EXPECT_EQ(exempt["chargesVat"], false);
  // Null rates mean two things. Before confirmation they are unknown and vatKnown is false;
  // without VAT, having no rate is the settled answer and vatKnown is true.
  EXPECT_EQ(exempt["vatKnown"], true);
  EXPECT_EQ(rates_of(exempt), json({nullptr, nullptr}));
  EXPECT_EQ(exempt["byRate"], json::array());
  EXPECT_EQ(exempt["totalTtcCents"], exempt["totalHtCents"]);
  EXPECT_EQ(exempt["signBlockers"], json::array());
  // Signing sends back the stamp and total the user saw, and is refused if either has changed.
  Answer signed_ =
      service.post("/quotes/" + exempt["id"].get<std::string>() + "/sign",
                   {{"updatedAt", exempt["updatedAt"]}, {"totalTtcCents", exempt["totalTtcCents"]}}, owner);
  ASSERT_EQ(signed_.status, 200) << signed_.body.dump();
  EXPECT_EQ(rates_of(signed_.body), json({nullptr, nullptr}));
  EXPECT_EQ(signed_.body["chargesVat"], false);
  // VAT is charged again from here on, which would bring a draft's rates back; the signed quote
  // must keep its nulls.
  make_ready_to_sign("YES");
  EXPECT_EQ(rates_of(service.get("/quotes/" + exempt["id"].get<std::string>(), owner).body), json({nullptr, nullptr}))
      << "a quote signed without VAT took a rate later";
}

TEST_F(Quotes, UpdateMustStartFromTheVersionHeld) {
  Answer created = create(draft(kDraftA, {quote_line("Pose", 1000, 100)}));
  const auto id = created.body["id"].get<std::string>();
  const auto first = created.body["editedAt"];

  // The update starts from the stamp the creation returned, so it is accepted and gives the quote
  // a new one.
  Answer updated = update(id, update_of(draft(kDraftA, {quote_line("Pose", 2000, 100)}), first));
  ASSERT_EQ(updated.status, 200) << updated.body.dump();
  EXPECT_EQ(updated.body["totalHtCents"], 200);
  // Both bodies carried the same editedAt, so the later stamp comes from the service. The stamps
  // share one fixed format, so comparing them as text orders them in time.
  EXPECT_GT(updated.body["editedAt"].get<std::string>(), first.get<std::string>());

  struct {
    const char* name;
    json base;
  } stale[] = {{"the earlier stamp", first}, {"no stamp", nullptr}};
  // These bodies have no lines, so had one been accepted the total read afterwards would be 0 and
  // not 200.
  for (const auto& c : stale) {
    Answer a = update(id, update_of(draft(kDraftA), c.base));
    EXPECT_EQ(a.status, 409) << c.name;
    EXPECT_EQ(a.body["error"], "VERSION_PLUS_RECENTE") << c.name;
  }
  EXPECT_EQ(service.get("/quotes/" + id, owner).body["totalHtCents"], 200) << "a refused update changed the quote";
  EXPECT_EQ(update("6f1c1f55-2a49-4c1a-9d59-5a1c3f0e0aff", update_of(draft(kDraftA), first)).status, 404);
}

// A device whose creation answer was lost sends the creation again; it must not
// overwrite what another device saved on that quote since.
TEST_F(Quotes, ReplayedCreationMustStartFromTheVersionHeld) {
  Answer created = create(draft(kDraftA, {quote_line("Pose", 1000, 100)}));
  const auto id = created.body["id"].get<std::string>();
  // The quantity differs from the first sending to show which content is kept. Nobody else has
  // saved since, so even a null base is accepted.
  Answer replayed = create(draft(kDraftA, {quote_line("Pose", 3000, 100)}));
  ASSERT_EQ(replayed.status, 200) << "a replay of the creation alone still lands on its quote";
  EXPECT_EQ(replayed.body["totalHtCents"], 300);
  // Another device saves from the replay's stamp. From here on the first device holds an outdated
  // version.
  Answer elsewhere = update(id, update_of(draft(kDraftA, {quote_line("Pose", 2000, 100)}), replayed.body["editedAt"]));
  ASSERT_EQ(elsewhere.status, 200) << elsewhere.body.dump();

  struct {
    const char* name;
    json base;
  } stale[] = {{"no stamp, as a creation sends it", nullptr},
               {"the stamp before the other device's save", replayed.body["editedAt"]}};
  for (const auto& c : stale) {
    // Quantity 5000 would give 500, a total no accepted save has, so an overwrite would be seen in
    // the check after the loop.
    auto body = draft(kDraftA, {quote_line("Pose", 5000, 100)});
    body["baseEditedAt"] = c.base;
    Answer a = create(body);
    EXPECT_EQ(a.status, 409) << c.name;
    EXPECT_EQ(a.body["error"], "VERSION_PLUS_RECENTE") << c.name;
  }
  EXPECT_EQ(service.get("/quotes/" + id, owner).body["totalHtCents"], 200) << "a refused replay changed the quote";

  // Sent from the version held, like an update, it is taken.
  auto current = draft(kDraftA, {quote_line("Pose", 4000, 100)});
  current["baseEditedAt"] = elsewhere.body["editedAt"];
  current["clientId"] = client("Mme Durand");
  Answer taken = create(current);
  ASSERT_EQ(taken.status, 200) << taken.body.dump();
  EXPECT_EQ(taken.body["id"], id);
  EXPECT_EQ(taken.body["totalHtCents"], 400);

  // Signed meanwhile, it takes no replay at all.
  make_ready_to_sign();
  // Confirming the rates changed the draft's total: 400 cents without a rate become 480 at 20 %.
  // Signing with the figures of the earlier answer would be refused.
  const Answer priced = service.get("/quotes/" + id, owner);  // at the rates now confirmed
  ASSERT_EQ(service
                .post("/quotes/" + id + "/sign",
                      {{"updatedAt", priced.body["updatedAt"]}, {"totalTtcCents", priced.body["totalTtcCents"]}}, owner)
                .status,
            200);
  // The null base is outdated as well, yet the error expected is about the status: being signed
  // takes precedence over the version check.
  current["baseEditedAt"] = nullptr;
  EXPECT_EQ(create(current).body["error"], "PAS_UN_BROUILLON");
}

TEST_F(Quotes, BodiesOutsideTheContractAreRefused) {
  const auto other_client = client("Ailleurs", service.owner_token("autre@exemple.fr", "Autre Atelier"));
  // Both helpers start from a valid body and change one field, so a refusal can only be due to
  // that field.
  auto with = [](const char* key, json value) {
    auto b = draft(kDraftA, {quote_line("Pose", 1000, 100)});
    b[key] = std::move(value);
    return b;
  };
  auto with_line = [](const char* key, json value) {
    auto l = quote_line("Pose", 1000, 100);
    l[key] = std::move(value);
    return draft(kDraftA, {l});
  };
  json many = json::array();
  // One line more than the 200 a quote may hold.
  for (int i = 0; i < 201; ++i) many.push_back(quote_line("Pose", 1000, 100));
  struct {
    const char* name;
    json body;
    int status;
    std::string code_or_path;
  } cases[] = {
      {"unknown field", with("remise", 10), 400, "remise"},
      {"validity 0", with("validityDays", 0), 400, "validityDays"},
      {"validity 366", with("validityDays", 366), 400, "validityDays"},
      {"deposit 0", with("depositBp", 0), 400, "depositBp"},
      {"site too long", with("site", std::string(301, 'a')), 400, "site"},
      {"control character in the note", with("note", "a\x01"), 400, "note"},
      {"no localDraftId", with("localDraftId", nullptr), 400, "localDraftId"},
      {"201 lines", with("lines", many), 400, "lines"},
      {"whole pieces", with_line("unit", "PIECE"), 200, ""},
      {"half a piece",
       [&] {
         // Pieces are counted whole: 1500 thousandths is one and a half. Two fields have to change
         // here, so the body is built on the spot.
         auto b = with_line("unit", "PIECE");
         b["lines"][0]["qtyMilli"] = 1500;
         return b;
       }(),
       400, "lines.0.qtyMilli"},
      {"empty label", with_line("label", "  "), 400, "lines.0.label"},
      {"unknown category", with_line("vatCategory", "ZERO"), 400, "lines.0.vatCategory"},
      {"price over 1 000 000 €", with_line("unitPriceCents", 100000001), 400, "lines.0.unitPriceCents"},
      {"client of another organisation", with("clientId", other_client), 404, "CLIENT_INTROUVABLE"},
      {"unknown catalog item", with_line("catalogItemId", "6f1c1f55-2a49-4c1a-9d59-5a1c3f0e0aff"), 404,
       "ARTICLE_INTROUVABLE"},
      {"total over the cap",
       [&] {
         json ls = json::array();
         // Each line is at the highest quantity and price allowed, so field validation lets it
         // through and only the total is refused. That is why the status is 409 and not 400.
         for (int i = 0; i < 11; ++i) ls.push_back(quote_line("x", 1000000000, 100000000));
         return draft(kDraftA, ls);
       }(),
       409, "TOTAL_TROP_GRAND"},
  };
  // A 400 names the path of the first faulty field, other refusals carry an error code, and for
  // the accepted case the status alone is checked.
  for (const auto& c : cases) {
    Answer a = create(c.body);
    EXPECT_EQ(a.status, c.status) << c.name << ": " << a.body.dump();
    if (c.status == 400) EXPECT_EQ(pelmar::testing::first_issue_path(a), c.code_or_path) << c.name;
    else if (c.status != 200) EXPECT_EQ(a.body["error"], c.code_or_path) << c.name;
  }
}

// The shared totals cases whose lines fit a quote, saved at the organisation's confirmed rates:
// the service's figures, and its cap, are those of the one totals rule.
TEST_F(Quotes, SavedTotalsAndTheirCapAreTheSharedRule) {
  // The table is read from the contracts directory set at build time, so the service is held to
  // the same figures as the other users of that file.
  std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/totals.json");
  const json table = json::parse(in);
  // The table gives rates as numbers while a quote line names a category, so each metropolitan
  // rate is mapped back to its category.
  const std::map<long long, const char*> metro = {{2000, "NORMAL"},
                                                  {1000, "INTERMEDIAIRE"},
                                                  {550, "REDUIT"},
                                                  {210, "PARTICULIER"}};
  const auto with_vat = confirm_taxes(owner, "YES");
  // Tax settings belong to an organisation. Two of them, one with VAT and one without, save
  // switching settings between cases.
  const auto without_vat = confirm_taxes(service.owner_token("franchise@exemple.fr", "Franchise"), "NO");

  int saved = 0;
  for (const auto& c : table["computeTotals"]) {
    const bool charges_vat = c["chargesVat"];
    // The other error cases are about inputs that are not checked here; only the cap is kept.
    if (c.contains("error") && c["error"] != "TOTAL_TROP_GRAND") continue;
    json lines = json::array();
    bool fits = c["lines"].size() <= 200;
    for (const auto& l : c["lines"]) {
      const auto qty = l["qtyMilli"].get<long long>(), price = l["unitPriceCents"].get<long long>();
      const auto category = metro.find(l["vatBp"].get<long long>());
      // The bounds are those a quote line accepts. A rate with no metropolitan category rules the
      // case out only if VAT is charged; fits is tested before the category is read, so the
      // iterator is valid there.
      fits = fits && qty >= 1 && qty <= 1000000000 && price >= 0 && price <= 100000000 &&
             (!charges_vat || category != metro.end());
      if (fits) lines.push_back(quote_line("Ligne", qty, price, charges_vat ? category->second : "NORMAL"));
    }
    if (!fits) continue;
    char local[37];
    // The counter goes up before sending, so each case has its own draft and none lands on the
    // quote of the case before.
    std::snprintf(local, sizeof local, "6f1c1f55-2a49-4c1a-9d59-%012d", ++saved);
    Answer a = create(draft(local, lines), charges_vat ? with_vat : without_vat);
    if (c.contains("error")) {
      EXPECT_EQ(a.status, 409) << c["about"];
      EXPECT_EQ(a.body["error"], "TOTAL_TROP_GRAND") << c["about"];
      continue;
    }
    // Records the failure and goes on, so that one refused case does not hide the rest of the
    // table.
    if (a.status != 200) {
      ADD_FAILURE() << c["about"] << ": " << a.status << " " << a.body.dump();
      continue;
    }
    const json& want = c["totals"];
    json line_totals = json::array();
    for (const auto& l : a.body["lines"]) line_totals.push_back(l["lineTotalCents"]);
    EXPECT_EQ(line_totals, want["lineTotalsCents"]) << c["about"];
    EXPECT_EQ(a.body["byRate"], want["byRate"]) << c["about"];
    EXPECT_EQ(a.body["totalHtCents"], want["totalHtCents"]) << c["about"];
    EXPECT_EQ(a.body["totalVatCents"], want["totalVatCents"]) << c["about"];
    EXPECT_EQ(a.body["totalTtcCents"], want["totalTtcCents"]) << c["about"];
  }
  // Guards against a table from which every case was skipped, which would otherwise pass without
  // checking anything.
  EXPECT_GT(saved, 0) << "no shared case fits a quote";
}

TEST_F(Quotes, ADraftPushedOverTheCapByNewRatesIsNotSigned) {
  make_ready_to_sign();
  confirm_taxes(owner, "NO");
  // 100 units at 1 000 000 € make 100 000 000 €. Adding 20 % VAT takes the same draft to 120 000
  // 000 €, over the cap.
  auto body = draft(kDraftA, {quote_line("Chantier", 100000, 100000000)});
  body["clientId"] = client("Mme Durand");
  Answer saved = create(body);
  ASSERT_EQ(saved.status, 200) << "100 000 000 € without VAT is within the cap: " << saved.body.dump();
  confirm_taxes(owner, "YES");
  const auto id = saved.body["id"].get<std::string>();
  // The draft is read again after the rate change, so signing is asked with the current stamp and
  // total and the refusal can only be about the cap.
  const json now = service.get("/quotes/" + id, owner).body;
  Answer refused = service.post("/quotes/" + id + "/sign",
                                {{"updatedAt", now["updatedAt"]}, {"totalTtcCents", now["totalTtcCents"]}}, owner);
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.body["error"], "TOTAL_TROP_GRAND");
  EXPECT_EQ(service.get("/quotes/" + id, owner).body["status"], "BROUILLON");
}

TEST_F(Quotes, DiscardedDraftIsATombstoneThatRefusesItsReplays) {
  Answer created = create(draft(kDraftA));
  const auto id = created.body["id"].get<std::string>();
  EXPECT_EQ(service.post("/quotes/" + id + "/discard", json::object(), owner).status, 204);
  EXPECT_EQ(service.post("/quotes/" + id + "/discard", json::object(), owner).status, 204) << "not idempotent";
  EXPECT_EQ(service.get("/quotes/" + id, owner).status, 404);
  EXPECT_TRUE(service.get("/quotes", owner).body["quotes"].empty());

  // Reading answers 404, but a replay gets 409 with its own code: the service still knows the
  // draft, so the device learns that it was discarded and not merely that it is unknown.
  Answer replayed_update = update(id, update_of(draft(kDraftA), created.body["editedAt"]));
  EXPECT_EQ(replayed_update.status, 409);
  EXPECT_EQ(replayed_update.body["error"], "BROUILLON_ABANDONNE");
  // The creation is recognised by its localDraftId and must not bring the draft back under a new
  // id.
  Answer replayed_create = create(draft(kDraftA));
  EXPECT_EQ(replayed_create.status, 409);
  EXPECT_EQ(replayed_create.body["error"], "BROUILLON_ABANDONNE");
  // A new device draft is a new quote.
  EXPECT_EQ(create(draft(kDraftB)).status, 200);
}

TEST_F(Quotes, BlockersAreListedInOrder) {
  Answer empty = create(draft(kDraftA));
  // The whole list is compared, so the order counts too: signing answers with the first blocker.
  EXPECT_EQ(empty.body["signBlockers"],
            json({"SIGNATURE_MANQUANTE", "TAUX_A_CONFIRMER", "SANS_CLIENT", "SANS_LIGNE", "IDENTITE_MANQUANTE"}));

  make_ready_to_sign();
  const auto anonymous = client("M. Martin");
  ASSERT_EQ(service.post("/clients/" + anonymous + "/anonymize", json::object(), owner).status, 204);
  // The rates confirmed are metropolitan and hold none for this overseas category. The line is
  // still saved, with a null rate, and only signing is blocked.
  auto body = draft(kDraftB, {quote_line("Outre-mer", 1000, 100, "DOM_1_75")});
  body["clientId"] = anonymous;
  Answer blocked = create(body);
  EXPECT_EQ(blocked.body["signBlockers"], json({"TVA_INDISPONIBLE", "CLIENT_ANONYMISE"}));
  EXPECT_EQ(blocked.body["lines"][0]["vatBp"], nullptr);
  EXPECT_EQ(blocked.body["vatKnown"], false);

  Answer refused =
      service.post("/quotes/" + blocked.body["id"].get<std::string>() + "/sign",
                   {{"updatedAt", blocked.body["updatedAt"]}, {"totalTtcCents", blocked.body["totalTtcCents"]}}, owner);
  EXPECT_EQ(refused.status, 409);
  // Two blockers apply; the error is the one listed first.
  EXPECT_EQ(refused.body["error"], "TVA_INDISPONIBLE");
}

// The quote prints the seller's identity with its SIRET, and a builder's insurance: signing waits for them.
TEST_F(Quotes, SigningWaitsForTheIdentityAndInsuranceTheQuotePrints) {
  make_ready_to_sign();
  auto body = draft(kDraftA, {quote_line("Pose", 1000, 10000)});
  body["clientId"] = client("Mme Durand");
  const std::string id = create(body).body["id"];
  auto builder = pelmar::testing::sole_trader_identity();
  // This activity code is what makes the seller a builder, for whom insurance is required. The
  // identity used in the last case does not ask for it.
  builder["nafCode"] = "43.22A";
  builder["nafNomenclature"] = "NAFRev2";
  auto no_siret = pelmar::testing::sole_trader_identity();
  no_siret["siret"] = nullptr;
  json settings = service.get("/quote-settings", owner).body;
  json insured = settings;
  insured["insurerName"] = "Mutuelle du Bâtiment";
  insured["insuranceArea"] = "France métropolitaine";
  struct {
    const char* what;
    json identity, settings, blockers;
  } cases[] = {
      {"identity without SIRET", no_siret, settings, {"IDENTITE_MANQUANTE"}},
      {"a builder without insurance", builder, settings, {"ASSURANCE_MANQUANTE"}},
      {"a builder insured", builder, insured, json::array()},
      {"another trade", pelmar::testing::sole_trader_identity(), settings, json::array()},
  };
  // One draft serves all the cases, as its blockers follow the company's current state. Identity
  // and settings are both written each time, so nothing is left over from the case before.
  for (const auto& c : cases) {
    pelmar::testing::save_identity(service, owner, c.identity);
    ASSERT_EQ(pelmar::testing::put_json(service, "/quote-settings", c.settings, owner).status, 204) << c.what;
    const json q = service.get("/quotes/" + id, owner).body;
    EXPECT_EQ(q["signBlockers"], c.blockers) << c.what;
    // A draft without blockers is not signed here: it would stop being a draft and the following
    // cases could not use it.
    if (c.blockers.empty()) continue;
    Answer refused = service.post("/quotes/" + id + "/sign",
                                  {{"updatedAt", q["updatedAt"]}, {"totalTtcCents", q["totalTtcCents"]}}, owner);
    EXPECT_EQ(refused.status, 409) << c.what;
    EXPECT_EQ(refused.body["error"], c.blockers[0]) << c.what;
  }
}

TEST_F(Quotes, SigningChecksWhatWasSeenAndNumbersWithoutGaps) {
  make_ready_to_sign();
  const auto who = client("Mme Durand");
  // The stamp and total are passed apart from the quote so that outdated ones can be sent.
  auto sign = [&](const json& q, const json& updated_at, const json& total) {
    return service.post("/quotes/" + q["id"].get<std::string>() + "/sign",
                        {{"updatedAt", updated_at}, {"totalTtcCents", total}}, owner);
  };
  auto ready = [&](const char* local_id) {
    auto body = draft(local_id, {quote_line("Pose", 1000, 10000)});
    body["clientId"] = who;
    body["validityDays"] = 5;
    return create(body).body;
  };
  json first = ready(kDraftA);
  ASSERT_EQ(first["signBlockers"], json::array());

  // One value is wrong in each case while the other is right, which shows that both are checked. A
  // single cent is enough.
  struct {
    const char* name;
    json updated_at, total;
  } stale[] = {{"older version", "2020-01-01T00:00:00.000Z", first["totalTtcCents"]},
               {"other total", first["updatedAt"], first["totalTtcCents"].get<long long>() + 1}};
  for (const auto& c : stale) {
    Answer a = sign(first, c.updated_at, c.total);
    EXPECT_EQ(a.status, 409) << c.name;
    EXPECT_EQ(a.body["error"], "DEVIS_CHANGE") << c.name;
  }

  // Sessions last 30 days: the clock stays within them.
  service.post("/_test/clock", {{"now", "2027-01-10T23:30:00.000Z"}});  // 11 January, 00:30 in Paris
  Answer signed_first = sign(first, first["updatedAt"], first["totalTtcCents"]);
  ASSERT_EQ(signed_first.status, 200) << signed_first.body.dump();
  // The two refusals above must not have used up a number, so the first successful signing gets
  // 0001.
  EXPECT_EQ(signed_first.body["number"], "D-2027-0001") << "a refused signing took a number";
  EXPECT_EQ(signed_first.body["status"], "SIGNE");
  EXPECT_EQ(signed_first.body["displayState"], "EN_ATTENTE");
  // Five days from 11 January, the date in Paris. Counting from the UTC date, still the 10th,
  // would give the 15th.
  EXPECT_EQ(signed_first.body["validUntil"], "2027-01-16");
  EXPECT_EQ(signed_first.body["signBlockers"], json::array());
  EXPECT_NE(signed_first.body["updatedAt"], first["updatedAt"]);

  json second = ready(kDraftB);
  EXPECT_EQ(sign(second, second["updatedAt"], second["totalTtcCents"]).body["number"], "D-2027-0002");

  // Signed, the quote no longer changes: neither by a replayed edit nor by new rates.
  const auto id = first["id"].get<std::string>();
  // The edit starts from the current stamp, so it is refused because the quote is signed and not
  // because the version is old.
  Answer edit = update(id, update_of(draft(kDraftA), signed_first.body["editedAt"]));
  EXPECT_EQ(edit.body["error"], "PAS_UN_BROUILLON");
  EXPECT_EQ(sign(signed_first.body, signed_first.body["updatedAt"], signed_first.body["totalTtcCents"]).body["error"],
            "PAS_UN_BROUILLON");
  EXPECT_EQ(service.post("/quotes/" + id + "/discard", json::object(), owner).body["error"], "PAS_UN_BROUILLON");
  pelmar::testing::confirm_taxes(service, owner, "NO");
  Answer later = service.get("/quotes/" + id, owner);
  // Still 10000 cents plus 20 %, although the organisation no longer charges VAT.
  EXPECT_EQ(later.body["totalTtcCents"], 12000);
  EXPECT_EQ(later.body["lines"][0]["vatBp"], 2000);

  // 23:59 in Paris on the last day of validity: the quote holds until that day is over.
  service.post("/_test/clock", {{"now", "2027-01-16T22:59:00.000Z"}});
  EXPECT_EQ(service.get("/quotes/" + id, owner).body["displayState"], "EN_ATTENTE");
  service.post("/_test/clock", {{"now", "2027-01-16T23:01:00.000Z"}});  // 17 January in Paris
  // The quote signed second is listed ahead of this one, hence index 1.
  EXPECT_EQ(service.get("/quotes", owner).body["quotes"][1]["displayState"], "EXPIRE");
}

// Numbers are taken under the write lock; the signing time must be read there too, or a
// signing that waited for the lock carries an earlier time than the number before it.
TEST_F(Quotes, ConcurrentSigningsKeepNumbersAndTimesInOneOrder) {
  make_ready_to_sign();
  const auto who = client("Mme Durand");
  // The last number checked at the end, 0016, follows from this count.
  constexpr int kSignings = 16;
  std::vector<json> drafts;
  for (int i = 0; i < kSignings; ++i) {
    char local[37];
    std::snprintf(local, sizeof local, "6f1c1f55-2a49-4c1a-9d59-%012d", 500 + i);
    auto body = draft(local, {quote_line("Pose", 1000, 10000 + i)});
    body["clientId"] = who;
    drafts.push_back(create(body).body);
  }
  // Each signing renders its PDF under the lock: on a loaded machine the last one waits a while.
  std::vector<json> signed_(kSignings);
  std::vector<std::thread> threads;
  for (int i = 0; i < kSignings; ++i)
    threads.emplace_back([&, i] {
      const json& q = drafts[size_t(i)];
      // Each thread opens its own connection, so the requests really overlap.
      httplib::Client c("127.0.0.1", service.port());
      c.set_read_timeout(60, 0);
      const json body = {{"updatedAt", q["updatedAt"]}, {"totalTtcCents", q["totalTtcCents"]}};
      auto res = c.Post(("/quotes/" + q["id"].get<std::string>() + "/sign").c_str(),
                        {{"Authorization", "Bearer " + owner}}, body.dump(), "application/json");
      // A failed signing leaves its slot null and is reported after the join. Parsing is told not
      // to throw, since an exception leaving a thread would end the whole test program.
      if (res && res->status == 200) signed_[size_t(i)] = json::parse(res->body, nullptr, false);
    });
  for (auto& t : threads) t.join();

  // Sorting pairs puts the numbers first. They are padded with zeros, so their text order is their
  // numeric order, and the times must then follow it.
  std::vector<std::pair<std::string, std::string>> by_number;
  for (const auto& q : signed_) {
    ASSERT_TRUE(q.is_object()) << "a signing failed";
    by_number.emplace_back(q["number"], q["signedAt"]);
  }
  std::sort(by_number.begin(), by_number.end());
  int out_of_order = 0;
  for (size_t i = 1; i < by_number.size(); ++i)
    if (by_number[i].second < by_number[i - 1].second) ++out_of_order;
  EXPECT_EQ(out_of_order, 0) << "signings whose time runs before the number ahead of them";
  // The year is copied from the number itself, so only the counter is checked, whatever the date.
  // A last number above 0016 would mean that one was skipped.
  EXPECT_EQ(by_number.back().first, "D-" + by_number.back().first.substr(2, 4) + "-0016");
}

}  // namespace

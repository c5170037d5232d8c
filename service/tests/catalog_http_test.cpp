// Catalog items, VAT categories and stock, on the running binary.
#include <gtest/gtest.h>

#include <regex>

#include "sales_http.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::ServiceProcess;

namespace {

// Anchored at both ends, so the whole text must be a UTC instant with exactly three decimals:
// 2026-12-21T08:00:00.000Z passes, the same instant without .000 or with +01:00 does not.
const std::regex kInstant(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$)");

// A body the service accepts as it stands, so a test can change one key and put the outcome down
// to that key. It leaves out durationMinutes, archived and onRequestLink, which the answer to a
// creation fills with null, false and false.
json article(const std::string& label, const std::string& unit = "PIECE") {
  return {{"kind", "ARTICLE"},      {"label", label},          {"reference", "R-1"},        {"unit", unit},
          {"unitPriceCents", 1490}, {"vatCategory", "NORMAL"}, {"purchasePriceCents", 900}, {"restockDays", 3}};
}

class Catalog : public ::testing::Test {
 protected:
  // Must stay declared before owner: members are initialised in declaration order, and the token
  // is requested from the running service. GoogleTest builds a new fixture for each test, and the
  // tests count on starting with an empty catalogue.
  ServiceProcess service;
  std::string owner = service.owner_token("patron@exemple.fr");

  Answer create(const json& item) const { return service.post("/catalog", item, owner); }
  // Uses EXPECT because ASSERT needs a function returning void. After a refusal without an id it
  // returns an empty string, so the calls built on that id fail as well; read the first failure.
  std::string create_id(const json& item) const {
    Answer a = create(item);
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body.value("id", "");
  }
  Answer put(const std::string& id, const json& item) const {
    return pelmar::testing::put_json(service, "/catalog/" + id, item, owner);
  }
  // The last path segment picks the kind of entry: "reception" adds a quantity, "recount" states
  // what was counted under the key "counted".
  Answer entry(const std::string& id, const char* what, const json& body) const {
    return service.post("/catalog/" + id + "/" + what, body, owner);
  }
};

TEST_F(Catalog, ItemsAreListedWithTheirStockAndBuyingPricesStayWithTheOwner) {
  Answer made = create(article("Robinet"));
  ASSERT_EQ(made.status, 200);
  // Compares the whole object, so a field added to or dropped from the answer fails here too. The
  // id is taken from the answer itself because the service generates it.
  EXPECT_EQ(made.body,
            (json{{"id", made.body["id"]},
                  {"kind", "ARTICLE"},
                  {"label", "Robinet"},
                  {"reference", "R-1"},
                  {"unit", "PIECE"},
                  {"unitPriceCents", 1490},
                  {"vatCategory", "NORMAL"},
                  {"purchasePriceCents", 900},
                  {"archived", false},
                  {"hasMovements", false},
                  {"onRequestLink", false},
                  {"restockDays", 3},
                  {"durationMinutes", nullptr},
                  {"stock", {{"physicalMilli", 0}, {"reservedMilli", 0}, {"sellableMilli", 0}, {"state", "EPUISE"}}}}));
  // Created second but listed first: once trimmed, "Pose" sorts before "Robinet". The surrounding
  // spaces and the empty reference are there for the checks on the list below.
  ASSERT_EQ(create({{"kind", "PRESTATION"},
                    {"label", "  Pose  "},
                    {"reference", ""},
                    {"unit", "HEURE"},
                    {"unitPriceCents", 4500},
                    {"vatCategory", "REDUIT"},
                    {"purchasePriceCents", nullptr},
                    {"durationMinutes", 60}})
                .status,
            200);

  auto items = service.get("/catalog", owner).body["items"];
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]["label"], "Pose") << "listed by label, trimmed";
  EXPECT_EQ(items[0]["reference"], nullptr) << "an empty reference is none";
  EXPECT_EQ(items[0]["stock"], nullptr) << "a service has no stock";

  // A field worker may read the catalogue, but the buying price key must be absent, not merely
  // null, and creating an item is forbidden.
  const auto worker = pelmar::testing::field_worker_token(service, owner);
  auto seen = service.get("/catalog", worker);
  ASSERT_EQ(seen.status, 200);
  for (const auto& item : seen.body["items"]) EXPECT_FALSE(item.contains("purchasePriceCents")) << item.dump();
  EXPECT_EQ(service.post("/catalog", article("Vis"), worker).status, 403);
}

TEST_F(Catalog, ItemInputIsCheckedFieldByField) {
  // One row is one change laid over a valid article, with the field the first reported issue must
  // name. The price rows sit just outside the range: 100000001 cents is one cent above 1 000 000
  // €.
  struct Case {
    const char* about;
    json change;
    const char* path;
  } cases[] = {
      {"blank label", {{"label", "   "}}, "label"},
      {"control character in the label", {{"label", "Vis\u0007"}}, "label"},
      {"label of 121 characters", {{"label", std::string(121, 'a')}}, "label"},
      {"reference of 41 characters", {{"reference", std::string(41, 'r')}}, "reference"},
      {"unknown kind", {{"kind", "SERVICE"}}, "kind"},
      {"unknown unit", {{"unit", "TONNE"}}, "unit"},
      {"price above 1 000 000 €", {{"unitPriceCents", 100000001}}, "unitPriceCents"},
      {"negative price", {{"unitPriceCents", -1}}, "unitPriceCents"},
      {"price as a decimal", {{"unitPriceCents", 14.9}}, "unitPriceCents"},
      {"buying price above the bound", {{"purchasePriceCents", 100000001}}, "purchasePriceCents"},
      {"unknown VAT category", {{"vatCategory", "SUPER"}}, "vatCategory"},
      {"restocking delay of 121 days", {{"restockDays", 121}}, "restockDays"},
      {"duration of 10 minutes", {{"durationMinutes", 10}}, "durationMinutes"},
      {"link flag as text", {{"onRequestLink", "oui"}}, "onRequestLink"},
      {"unknown field", {{"stock", 3}}, "stock"},
  };
  for (const auto& c : cases) {
    json body = article("Robinet");
    // update overwrites the keys already in the article and adds those it lacks, which is how the
    // "stock" row becomes an unknown field.
    body.update(c.change);
    Answer a = create(body);
    EXPECT_EQ(a.status, 400) << c.about;
    EXPECT_EQ(a.body["error"], "INVALIDE") << c.about;
    EXPECT_EQ(pelmar::testing::first_issue_path(a), c.path) << c.about << ": " << a.body.dump();
  }
  // None of the refused bodies may have left an item behind.
  EXPECT_TRUE(service.get("/catalog", owner).body["items"].empty());
}

TEST_F(Catalog, NamesAreUniqueAndRatesMustExistInTheTerritory) {
  create_id(article("Pose"));
  // Differs from the first label only by its capital, which is enough to be a duplicate. The
  // answer carries nothing but the error code.
  EXPECT_EQ(create(article("pose")).body, (json{{"error", "NOM_EN_DOUBLE"}}));
  EXPECT_EQ(create(article("pose")).status, 409);
  const auto other = create_id(article("Dépose"));
  // Renaming goes through the same check as creating: this item was accepted under its own label
  // and may not take the other one's.
  EXPECT_EQ(put(other, article("POSE")).status, 409);

  auto vat = service.get("/catalog/vat-categories", owner);
  ASSERT_EQ(vat.status, 200);
  EXPECT_EQ(vat.body["chargesVat"], true);
  // No tax answers have been given yet, so the service offers default rates and says they are
  // unconfirmed. rateBp counts hundredths of a percent: 2000 is 20 %.
  EXPECT_EQ(vat.body["confirmed"], false);
  EXPECT_EQ(vat.body["options"][0], (json{{"category", "NORMAL"}, {"rateBp", 2000}, {"label", "TVA — taux normal"}}));
  json overseas = article("Vis");
  // A category the service knows but does not offer here. That is a 409 conflict with the current
  // settings, unlike the made-up "SUPER" above, which is a 400 on the field.
  overseas["vatCategory"] = "DOM_1_75";
  Answer refused = create(overseas);
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.body["error"], "TVA_INDISPONIBLE");
}

TEST_F(Catalog, ConfirmedTaxAnswersDecideTheRatesOffered) {
  // Goes through the two steps in order: the preview works out the rates for the answers, then
  // both are posted back together. An ASSERT in here leaves only the lambda, so the test carries
  // on and later checks may fail in its wake.
  auto confirm = [&](const char* territory, const char* charges_vat) {
    json answers = {{"territory", territory},        {"isMicro", false},
                    {"microActivity", nullptr},      {"cfpCategory", nullptr},
                    {"vlOption", nullptr},           {"activityStart", nullptr},
                    {"chargesVat", charges_vat},     {"declarationPeriod", nullptr},
                    {"secondMicroActivity", nullptr}};
    Answer preview = service.post("/company/tax-settings/preview", answers, owner);
    ASSERT_EQ(preview.body["status"], "OK") << preview.body.dump();
    ASSERT_EQ(
        service.post("/company/tax-settings", {{"answers", answers}, {"rates", preview.body["rates"]}}, owner).status,
        204);
  };
  confirm("REUNION", "YES");
  auto vat = service.get("/catalog/vat-categories", owner).body;
  EXPECT_EQ(vat["confirmed"], true);
  EXPECT_EQ(vat["chargesVat"], true);
  // The same NORMAL category now carries the overseas rate: 850 is 8.5 %.
  EXPECT_EQ(vat["options"][0],
            (json{{"category", "NORMAL"}, {"rateBp", 850}, {"label", "TVA — taux normal outre-mer"}}));
  json overseas = article("Vis");
  overseas["vatCategory"] = "DOM_1_75";
  EXPECT_EQ(create(overseas).status, 200) << "an overseas rate of the confirmed territory was refused";
  json metro = article("Clou");
  // The reverse of the case above: confirming an overseas territory takes this category off the
  // offer.
  metro["vatCategory"] = "INTERMEDIAIRE";
  EXPECT_EQ(create(metro).body["error"], "TVA_INDISPONIBLE");

  // Without VAT the categories stay on offer (hidden by the program), NORMAL among them.
  confirm("FR_METRO", "NO");
  vat = service.get("/catalog/vat-categories", owner).body;
  EXPECT_EQ(vat["chargesVat"], false);
  EXPECT_EQ(vat["options"][0]["category"], "NORMAL");
  EXPECT_EQ(create(article("Écrou")).status, 200);
}

TEST_F(Catalog, StockEntriesReadTheTypedQuantityByTheUnitRule) {
  const auto id = create_id(article("Robinet"));
  // A well-formed decimal on a unit counted whole has its own error, UNITE_ENTIERE; the other rows
  // are INVALIDE. The quantity must be text, so the JSON number 3 is refused, and the recount row
  // fails because it sends "quantity" where "counted" is expected.
  struct Case {
    const char* what;
    json body;
    int status;
    const char* error;
  } refused[] = {
      {"reception", {{"quantity", "2,5"}}, 400, "UNITE_ENTIERE"},
      {"reception", {{"quantity", "0"}}, 400, "INVALIDE"},
      {"reception", {{"quantity", "-3"}}, 400, "INVALIDE"},
      {"reception", {{"quantity", "1 000 000,5"}}, 400, "INVALIDE"},
      {"reception", {{"quantity", std::string(21, '1')}}, 400, "INVALIDE"},
      {"reception", {{"quantity", 3}}, 400, "INVALIDE"},
      {"reception", {{"quantity", "3"}, {"note", "ligne\u0001"}}, 400, "INVALIDE"},
      {"recount", {{"quantity", "3"}}, 400, "INVALIDE"},
  };
  for (const auto& c : refused) {
    Answer a = entry(id, c.what, c.body);
    EXPECT_EQ(a.status, c.status) << c.body.dump();
    EXPECT_EQ(a.body["error"], c.error) << c.body.dump();
  }
  EXPECT_EQ(service.get("/catalog/" + id + "/movements", owner).body["movements"], json::array())
      << "a refusal recorded something";

  // Spaces are dropped even between digits: " 1 0 " reads as 10, stored in thousandths as 10000.
  // The note is only trimmed at its ends.
  Answer received = entry(id, "reception", {{"quantity", " 1 0 "}, {"note", "  Livraison lundi "}});
  ASSERT_EQ(received.status, 200) << received.body.dump();
  EXPECT_EQ(received.body["stock"]["physicalMilli"], 10000);
  EXPECT_EQ(received.body["stock"]["state"], "DISPONIBLE");
  EXPECT_EQ(received.body["hasMovements"], true);
  // A recount replaces the balance and records the difference: 8000 counted against 10000 held
  // gives the movement of -2000 checked below. Nothing is reserved, so all 8000 can be sold.
  Answer recounted = entry(id, "recount", {{"counted", "8"}});
  ASSERT_EQ(recounted.status, 200);
  EXPECT_EQ(recounted.body["stock"]["sellableMilli"], 8000);

  auto moves = service.get("/catalog/" + id + "/movements", owner).body["movements"];
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0]["kind"], "RECOMPTE") << "newest first";
  EXPECT_EQ(moves[0]["physicalDeltaMilli"], -2000);
  EXPECT_EQ(moves[0]["note"], nullptr);
  EXPECT_EQ(moves[1]["kind"], "RECEPTION");
  EXPECT_EQ(moves[1]["note"], "Livraison lundi");
  EXPECT_EQ(moves[1]["userName"], "Camille");
  EXPECT_TRUE(std::regex_match(moves[1]["at"].get<std::string>(), kInstant));

  // Decimals are fine on a unit that counts them.
  const auto sand = create_id(article("Sable", "KG"));
  EXPECT_EQ(entry(sand, "reception", {{"quantity", "2,5"}}).body["stock"]["physicalMilli"], 2500);
  // A recount may find nothing; a reception past a million units is refused whole.
  EXPECT_EQ(entry(sand, "recount", {{"counted", "0"}}).body["stock"]["state"], "EPUISE");
  // The recount to zero just before matters: from there 1000000 lands exactly on the upper bound
  // and is accepted, and one thousandth more goes over it.
  EXPECT_EQ(entry(sand, "reception", {{"quantity", "1000000"}}).status, 200);
  Answer beyond = entry(sand, "reception", {{"quantity", "0,001"}});
  EXPECT_EQ(beyond.status, 409);
  EXPECT_EQ(beyond.body["error"], "SOLDE_HORS_BORNES");
}

TEST_F(Catalog, StockFreezesKindAndUnitAndWithdrawnItemsTakeNoEntry) {
  const auto id = create_id(article("Robinet"));
  // This first movement is what freezes the kind and the unit; the refusals below depend on it.
  ASSERT_EQ(entry(id, "reception", {{"quantity", "3"}}).status, 200);
  json changed = article("Robinet");
  changed["unit"] = "KG";
  EXPECT_EQ(put(id, changed).body, (json{{"error", "TYPE_FIGE"}}));
  changed = article("Robinet");
  changed["kind"] = "PRESTATION";
  EXPECT_EQ(put(id, changed).status, 409);
  // Label and price stay free to change after a movement. The 3 units received must still read
  // 3000 afterwards.
  changed = article("Robinet mitigeur");
  changed["unitPriceCents"] = 2000;
  Answer renamed = put(id, changed);
  ASSERT_EQ(renamed.status, 200);
  EXPECT_EQ(renamed.body["label"], "Robinet mitigeur");
  EXPECT_EQ(renamed.body["stock"]["physicalMilli"], 3000) << "an update lost the stock";

  Answer withdrawn = service.post("/catalog/" + id + "/archive", json::object(), owner);
  ASSERT_EQ(withdrawn.status, 200);
  EXPECT_EQ(withdrawn.body["archived"], true);
  EXPECT_TRUE(service.get("/catalog", owner).body["items"].empty());
  EXPECT_EQ(service.get("/catalog?archived=1", owner).body["items"].size(), 1u);
  // A withdrawn item refuses stock entries and edits alike. The body sent next is the one accepted
  // before the withdrawal, so only the archived state can explain the refusal.
  EXPECT_EQ(entry(id, "reception", {{"quantity", "1"}}).body, (json{{"error", "ARTICLE_RETIRE"}}));
  EXPECT_EQ(put(id, changed).body["error"], "ARTICLE_RETIRE");
  EXPECT_EQ(service.post("/catalog/" + id + "/restore", json::object(), owner).body["archived"], false);
  EXPECT_EQ(entry(id, "reception", {{"quantity", "1"}}).status, 200);
}

TEST_F(Catalog, AtMost500ActiveItems) {
  // The labels carry the index because duplicates are refused. Stops at the first failure, as the
  // limit below means nothing without exactly 500 items.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(create(article("Article " + std::to_string(i))).status, 200) << i;
  EXPECT_EQ(create(article("Encore un")).body, (json{{"error", "CATALOGUE_PLEIN"}}));
  const auto first = service.get("/catalog", owner).body["items"][0]["id"].get<std::string>();
  // Withdrawing one leaves 499, the new item brings the count back to 500, and restoring the first
  // would make 501. The limit therefore has to be checked on restore as well as on creation.
  ASSERT_EQ(service.post("/catalog/" + first + "/archive", json::object(), owner).status, 200);
  ASSERT_EQ(create(article("Encore un")).status, 200) << "a withdrawn item still counted";
  EXPECT_EQ(service.post("/catalog/" + first + "/restore", json::object(), owner).body["error"], "CATALOGUE_PLEIN");
}

TEST_F(Catalog, ItemsOfAnotherOrganisationAreUnknown) {
  const auto id = create_id(article("Robinet"));
  // An owner with full rights, but in another organisation. The answer is 404, the same as for a
  // malformed id, and the PUT sends a valid article so that the refusal comes from the id and not
  // from the body.
  const auto stranger = service.owner_token("autre@exemple.fr", "Autre Atelier");
  EXPECT_EQ(service.post("/catalog/" + id + "/reception", {{"quantity", "1"}}, stranger).status, 404);
  EXPECT_EQ(service.get("/catalog/" + id + "/movements", stranger).status, 404);
  EXPECT_EQ(pelmar::testing::put_json(service, "/catalog/" + id, article("X"), stranger).status, 404);
  EXPECT_EQ(service.get("/catalog/pas-un-id/movements", owner).status, 404);
  EXPECT_TRUE(service.get("/catalog", stranger).body["items"].empty());
}

}  // namespace

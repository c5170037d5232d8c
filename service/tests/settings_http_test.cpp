// Quote and invoice settings and the invoice counter start, on the running binary.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "sales_http.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::ServiceProcess;

namespace {

// Every test gets a new fixture, hence its own process, data folder and owner, and settings saved
// in one test cannot reach another.
class Settings : public ::testing::Test {
 protected:
  ServiceProcess service;
  // Declared after `service` because members are initialised in order, and this one already signs
  // up through the running process.
  std::string owner = service.owner_token("patron@exemple.fr");

  Answer put(const std::string& path, const json& body) const {
    return pelmar::testing::put_json(service, path, body, owner);
  }
  // Returns the settings as they now stand, so it also serves to read back a save. The three
  // erased keys are reported by the service and are not part of what gets saved; the rest can be
  // sent back as a PUT body.
  json invoice_defaults() const {
    json s = service.get("/invoice-settings", owner).body;
    for (const char* k : {"proposedVatNumber", "counterStartOpen", "counterYear"}) s.erase(k);
    return s;
  }
};

TEST_F(Settings, QuoteSettingsStartFromTheDefaultsAndKeepWhatIsSaved) {
  // Comparing the whole body also catches a field that was added or dropped, which checks key by
  // key would miss.
  EXPECT_EQ(service.get("/quote-settings", owner).body,
            json::parse(R"({"validityDays":30,"paymentTerms":"Paiement à réception de facture.","depositBp":null,
              "freeQuote":true,"insurerName":null,"insurancePolicy":null,"insuranceArea":null})"));
  // The values are chosen to be changed on saving: spaces around the terms, and an empty policy
  // that must come back as null. The deposit is in hundredths of a percent, so 3000 is 30 %.
  json saved = {{"validityDays", 60},      {"paymentTerms", "  30 % à la commande.  "},
                {"depositBp", 3000},       {"freeQuote", false},
                {"insurerName", "Assur"},  {"insurancePolicy", ""},
                {"insuranceArea", nullptr}};
  ASSERT_EQ(put("/quote-settings", saved).status, 204);
  json read = service.get("/quote-settings", owner).body;
  EXPECT_EQ(read["paymentTerms"], "30 % à la commande.");
  EXPECT_EQ(read["depositBp"], 3000);
  EXPECT_EQ(read["insurancePolicy"], nullptr) << "an emptied field is not null";
  // Payment terms follow another rule than the insurance fields: emptied, they stay an empty text
  // and do not turn into null.
  json no_terms = saved;
  no_terms["paymentTerms"] = "";
  Answer emptied = put("/quote-settings", no_terms);
  ASSERT_EQ(emptied.status, 204) << "empty payment conditions refused: " << emptied.body.dump();
  EXPECT_EQ(service.get("/quote-settings", owner).body["paymentTerms"], "");
  ASSERT_EQ(put("/quote-settings", saved).status, 204);
  // Other organisations keep their own defaults.
  EXPECT_EQ(service.get("/quote-settings", service.owner_token("autre@exemple.fr", "Autre")).body["validityDays"], 30);

  // The numbers and lengths lie just past a limit: 10001 is 100.01 %, and 301 and 121 characters
  // are each one too many.
  struct {
    const char* name;
    const char* key;
    json value;
  } refused[] = {{"validity 0", "validityDays", 0},
                 {"validity 366", "validityDays", 366},
                 {"deposit 10001", "depositBp", 10001},
                 {"terms on two lines", "paymentTerms", "a\nb"},
                 {"terms of 301 characters", "paymentTerms", std::string(301, 'a')},
                 {"insurer of 121", "insurerName", std::string(121, 'a')},
                 {"free quote missing", "freeQuote", nullptr}};
  for (const auto& c : refused) {
    // Each case starts from a body that was accepted and changes one key, so the first issue can
    // name no other field. A null in the table means the key is left out, not sent as null.
    json body = saved;
    if (c.value.is_null()) body.erase(c.key);
    else body[c.key] = c.value;
    Answer a = put("/quote-settings", body);
    EXPECT_EQ(a.status, 400) << c.name;
    EXPECT_EQ(pelmar::testing::first_issue_path(a), c.key) << c.name;
  }
}

TEST_F(Settings, InvoiceSettingsCheckTheVatNumberAndTheCapital) {
  json base = invoice_defaults();
  EXPECT_EQ(base["paymentDays"], 30);
  EXPECT_EQ(base["discountText"], "néant");
  EXPECT_EQ(base["vatNumber"], nullptr);

  json body = base;
  body["vatNumber"] = "fr 12 345678901";
  body["vatNumberConfirmed"] = true;
  // In cents, this is 1,000,000,000 in whole currency units. It does not fit in 32 bits, hence the
  // LL and a 64-bit value on the whole way.
  body["shareCapitalCents"] = 100'000'000'000LL;  // the largest capital the contract allows
  ASSERT_EQ(put("/invoice-settings", body).status, 204);
  json read = invoice_defaults();
  // The number is stored without spaces and in capitals, whatever way it was typed.
  EXPECT_EQ(read["vatNumber"], "FR12345678901");
  EXPECT_EQ(read["shareCapitalCents"], 100'000'000'000LL);

  // `key` is the field that is altered and `path` the one the answer must blame. They differ for
  // the blank number: blank counts as no number, which is allowed, but the confirmation left at
  // true then has nothing to confirm.
  struct {
    const char* name;
    const char* key;
    json value;
    const char* path;
  } refused[] = {
      {"ten digits after the key", "vatNumber", "FR1234567890", "vatNumber"},
      {"confirmed without number", "vatNumber", "  ", "vatNumberConfirmed"},
      {"capital 0", "shareCapitalCents", 0, "shareCapitalCents"},
      {"capital over the maximum", "shareCapitalCents", 100'000'000'001LL, "shareCapitalCents"},
      {"empty late-payment sentence", "latePenaltyText", " ", "latePenaltyText"},
      {"payment days 61", "paymentDays", 61, "paymentDays"},
  };
  for (const auto& c : refused) {
    json b = body;
    b[c.key] = c.value;
    Answer a = put("/invoice-settings", b);
    EXPECT_EQ(a.status, 400) << c.name;
    EXPECT_EQ(pelmar::testing::first_issue_path(a), c.path) << c.name;
  }
}

TEST_F(Settings, CounterStartIsSetOnceAYear) {
  json before = service.get("/invoice-settings", owner).body;
  EXPECT_EQ(before["counterStartOpen"], true);
  EXPECT_EQ(before["proposedVatNumber"], nullptr);
  // The year is taken from the service and not written into the test, which therefore holds in any
  // year.
  const int year = before["counterYear"];
  {
    // The identity the company setup recorded gives the number to propose.
    SQLite::Database db(service.data_dir() + "/pelmar.db", SQLite::OPEN_READWRITE);
    // Writes straight into the database of the running service, one row per organisation. The
    // enclosing block closes this second connection before the service is asked again.
    db.exec(
        "INSERT OR REPLACE INTO company_profiles (organization_id, identity) "
        "SELECT id, '{\"siret\":\"73282932000074\"}' FROM organizations");
  }
  // The SIREN is the first nine digits of the SIRET, 732829320. Its remainder by 97 is 43, and the
  // key is (12 + 3 × 43) mod 97 = 141 mod 97 = 44.
  EXPECT_EQ(service.get("/invoice-settings", owner).body["proposedVatNumber"], "FR44732829320");

  // A refused number must not use up the one chance of the year: the call after it, with 41, still
  // succeeds.
  EXPECT_EQ(service.post("/invoice-settings/counter-start", {{"lastNumber", 1'000'000}}, owner).status, 400);
  Answer set = service.post("/invoice-settings/counter-start", {{"lastNumber", 41}}, owner);
  ASSERT_EQ(set.status, 200) << set.body.dump();
  EXPECT_EQ(set.body["counterStartOpen"], false);
  Answer again = service.post("/invoice-settings/counter-start", {{"lastNumber", 50}}, owner);
  // 50 would be a valid number; the conflict status says that the state forbids it, where 400
  // speaks of the value.
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["error"], "NUMEROTATION_DEJA_COMMENCEE");

  // A new year opens it again.
  service.post("/_test/clock", {{"now", std::to_string(year + 1) + "-01-02T10:00:00.000Z"}});
  Answer next_year = service.get("/invoice-settings", owner);
  EXPECT_EQ(next_year.body["counterYear"], year + 1);
  EXPECT_EQ(next_year.body["counterStartOpen"], true);
}

}  // namespace

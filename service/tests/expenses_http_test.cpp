// The month's expenses on the running binary: bank money out and typed expenses, their
// classification and its refusals, the amount counted once a payment is linked to its expense,
// and the proposals from the supplier's past.
#include "invoices_http.h"

using nlohmann::json;
using pelmar::testing::Answer;

namespace {

// A whole calendar month. The page refuses part of one, as ClassificationRefusals checks, and
// every operation in these tests is dated within it.
const char* const kMonth = "/expenses?from=2026-11-01&to=2026-11-30";

// The page mixes two sources of rows, imported bank lines and typed expenses, each addressed by
// its source and id. Tests call start(), import lines, find a row by its label, then classify or
// link it and read the page again, since rows already fetched do not change.
class ExpensesTest : public pelmar::testing::Invoicing {
 protected:
  // Puts the clock on 1 December, so that November is over, then signs in again before setting up
  // the company. Must run before import_lines(), which needs the account created here.
  void start(const std::string& charges_vat) {
    set_clock("2026-12-01T09:00:00.000Z");
    sign_in_again();
    ready(charges_vat);
    account = service.post("/bank/accounts", {{"name", "Compte pro"}, {"last4", nullptr}}, owner).body["id"];
  }
  // A braced list holding a single operation can reach this parameter as the object itself instead
  // of an array of one. The is_object() test below wraps it again, so callers may pass one or
  // several operations alike.
  void import_lines(const json& lines) const {
    const Answer a = service.post("/bank/imports",
                                  {{"accountId", account},
                                   {"format", "CSV"},
                                   {"lines", lines.is_object() ? json::array({lines}) : lines},
                                   {"period", nullptr},
                                   {"balance", nullptr},
                                   {"pdf", nullptr},
                                   {"mapping", nullptr}},
                                  owner);
    ASSERT_EQ(a.status, 200) << a.body.dump();
  }
  // Money out is negative here, while expenses are typed with positive amounts: -6240 in the bank
  // matches an expense of 6240.
  static json op(const std::string& on, const std::string& label, long long cents) {
    return {{"operationOn", on}, {"label", label}, {"amountCents", cents}, {"bankRef", nullptr}};
  }
  // The plain form of a classification, with no reason and no amounts. A null vat means no VAT is
  // stated, which is required or refused depending on whether the company charges VAT.
  static json classification(const std::string& category, const json& vat) {
    return {{"category", category},
            {"notReason", nullptr},
            {"vat", vat},
            {"amounts", nullptr},
            {"suggestedBy", "AUCUN"}};
  }
  Answer del(const std::string& path) const {
    httplib::Client c("127.0.0.1", service.port());
    auto res = c.Delete(path.c_str(), {{"Authorization", "Bearer " + owner}});
    Answer a;
    if (!res) return a;
    a.status = res->status;
    a.body = json::parse(res->body, nullptr, false);
    if (a.body.is_discarded()) a.body = nullptr;
    return a;
  }
  json rows() const { return service.get(kMonth, owner).body["rows"]; }
  // Returns the first match, so labels must be unique within the month, and null when the row is
  // absent, which tests use to check that a row has gone.
  json row_labelled(const std::string& label) const {
    for (const auto& r : rows())
      if (r["label"] == label) return r;
    return nullptr;
  }
  // The path is built from the row's own source and id, so it serves bank lines and typed expenses
  // alike.
  Answer classify(const json& row, const json& body) const {
    return put_json(service,
                    "/expenses/" + row["source"].get<std::string>() + "/" + row["id"].get<std::string>() +
                        "/classification",
                    body, owner);
  }
  std::string account;
};

TEST_F(ExpensesTest, TypedExpenseAndItsCardPaymentCountOnce) {
  start("YES");
  import_lines({op("2026-11-05", "CB STATION DU PONT 04/11", -6240), op("2026-11-06", "CB BOULANGERIE", -610)});
  // Same amount as the card payment and dated the day before, so the two can be proposed as one
  // purchase.
  const json entry = {{"spentOn", "2026-11-04"},
                      {"supplier", "Station du Pont"},
                      {"label", "Gazole"},
                      {"amountTtcCents", 6240},
                      {"classification", classification("VEHICULE", {{"mode", "TAUX"}, {"rateBp", 2000}})}};
  const Answer added = service.post("/expenses/entries", entry, owner);
  ASSERT_EQ(added.status, 200) << added.body.dump();
  const std::string id = added.body["id"];

  json page = service.get(kMonth, owner).body;
  // The parentheses keep the commas inside the braces from being read by the macro as further
  // arguments.
  EXPECT_EQ(page["period"], (json{{"kind", "MOIS"}, {"start", "2026-11-01"}, {"end", "2026-11-30"}}));
  const json typed = row_labelled("Gazole");
  const json card = row_labelled("CB STATION DU PONT 04/11");
  // Both rows are still listed at this stage: the card payment points to the typed expense, which
  // in turn proposes the link.
  EXPECT_EQ(card["underDoc"], "SAISIE:" + id);
  EXPECT_EQ(typed["linkProposal"]["bankLineId"], card["id"]);
  // Without VAT: 62,40 € at 20 % holds 10,40 € of VAT the company gets back.
  EXPECT_EQ(typed["countedCents"], 5200);
  EXPECT_EQ(page["summary"]["totalCents"], 5200);
  // The two bank lines, 6240 + 610 = 6850. The typed expense came with its classification and is
  // not counted.
  EXPECT_EQ(page["summary"]["toClassify"], (json{{"count", 2}, {"cents", 6850}}));

  const json link = {{"bankLineId", card["id"]}, {"doc", {{"source", "SAISIE"}, {"id", id}}}};
  ASSERT_EQ(service.post("/expenses/links", link, owner).status, 200);
  EXPECT_EQ(service.post("/expenses/links", link, owner).body.value("error", ""), "DEJA_RELIEE");
  // Once linked, the payment is no longer a row of its own; the typed expense carries its id
  // instead, and the total stays at 5200.
  EXPECT_TRUE(row_labelled("CB STATION DU PONT 04/11").is_null());
  EXPECT_EQ(row_labelled("Gazole")["linkedBankLineId"], card["id"]);
  page = service.get(kMonth, owner).body;
  EXPECT_EQ(page["summary"]["toClassify"], (json{{"count", 1}, {"cents", 610}}));
  EXPECT_EQ(page["summary"]["totalCents"], 5200);

  // While the link exists, neither side can be removed: not the expense, and not the import that
  // holds the payment.
  EXPECT_EQ(del("/expenses/entries/" + id).body.value("error", ""), "RELIEE");
  const std::string import_id = service.get("/bank/imports", owner).body[0]["id"];
  EXPECT_EQ(service.post("/bank/imports/" + import_id + "/withdraw", json::object(), owner).body.value("error", ""),
            "LIGNES_RELIEES");
  // A link is removed by the id of its bank line. The payment then comes back as a row and the
  // expense can be deleted.
  ASSERT_EQ(del("/expenses/links/" + card["id"].get<std::string>()).status, 200);
  EXPECT_FALSE(row_labelled("CB STATION DU PONT 04/11").is_null());
  EXPECT_EQ(del("/expenses/entries/" + id).status, 200);
  EXPECT_TRUE(row_labelled("Gazole").is_null());

  // A payment of another amount is not the same payment.
  const Answer other = service.post("/expenses/entries", entry, owner);
  // 610 against 6240: only equal amounts can be linked.
  const json boulangerie = row_labelled("CB BOULANGERIE");
  EXPECT_EQ(service
                .post("/expenses/links",
                      {{"bankLineId", boulangerie["id"]}, {"doc", {{"source", "SAISIE"}, {"id", other.body["id"]}}}},
                      owner)
                .body.value("error", ""),
            "MONTANTS_DIFFERENTS");
}

TEST_F(ExpensesTest, ClassificationRefusals) {
  start("YES");
  import_lines({op("2026-11-05", "PRLV ASSURANCE PRO", -4590)});
  const json bank = row_labelled("PRLV ASSURANCE PRO");
  // In these cases, 409 answers a well-formed classification that does not fit the company or the
  // row, with a code of its own, and 400 INVALIDE answers a body that is wrong whatever the
  // company. All are tried on the same row, which a refusal leaves unclassified.
  struct Case {
    const char* what;
    json body;
    int status;
    const char* code;
  } cases[] = {
      {"no VAT where VAT is charged", classification("ASSURANCES", nullptr), 409, "TVA_REQUISE"},
      {"an invoice's VAT on a bank operation", classification("ASSURANCES", {{"mode", "FACTURE"}}), 409,
       "TVA_INVALIDE"},
      {"a rate the company has not", classification("ASSURANCES", {{"mode", "TAUX"}, {"rateBp", 1234}}), 409,
       "TAUX_INCONNU"},
      {"amounts on a bank operation",
       {{"category", "ASSURANCES"},
        {"notReason", nullptr},
        {"vat", {{"mode", "SANS_TVA"}}},
        {"amounts", {{"ttcCents", 4590}, {"htCents", nullptr}}},
        {"suggestedBy", "AUCUN"}},
       409,
       "MONTANTS_INTERDITS"},
      {"a reason for a real category",
       {{"category", "ASSURANCES"},
        {"notReason", "AUTRE"},
        {"vat", {{"mode", "SANS_TVA"}}},
        {"amounts", nullptr},
        {"suggestedBy", "AUCUN"}},
       400,
       "INVALIDE"},
      {"not an expense without its reason", classification("PAS_UN_FRAIS", nullptr), 400, "INVALIDE"},
      {"an unknown category", classification("CADEAUX", {{"mode", "SANS_TVA"}}), 400, "INVALIDE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer a = classify(bank, c.body);
    EXPECT_EQ(a.status, c.status) << a.body.dump();
    // value() with a default gives an empty string when there is no error field, so a missing code
    // fails the comparison instead of throwing.
    EXPECT_EQ(a.body.value("error", ""), c.code);
  }
  // The body is valid and the id exists, so the 404 comes from the unknown source in the path.
  EXPECT_EQ(put_json(service, "/expenses/AUTRE/" + bank["id"].get<std::string>() + "/classification",
                     classification("ASSURANCES", {{"mode", "SANS_TVA"}}), owner)
                .status,
            404);
  // Not knowing the VAT is accepted: the row counts as classified, but its full 4590 is reported
  // under vatUnknownCents.
  ASSERT_EQ(classify(bank, classification("ASSURANCES", {{"mode", "INCONNUE"}})).status, 200);
  const json page = service.get(kMonth, owner).body;
  EXPECT_EQ(page["rows"][0]["status"], "CLASSE");
  EXPECT_EQ(page["rows"][0]["vatUnknown"], true);
  EXPECT_EQ(page["summary"]["vatUnknownCents"], 4590);
  EXPECT_EQ(service.get("/expenses?from=2026-11-01&to=2026-11-15", owner).status, 400);
}

TEST_F(ExpensesTest, ProposalsFromTheSupplierThenFromWords) {
  start("NO");
  import_lines({op("2026-11-03", "CB STATION DU PONT 02/11", -5000),
                op("2026-11-10", "CB STATION DU PONT 09/11", -4000),
                op("2026-11-17", "CB STATION DU PONT 16/11", -3000), op("2026-11-18", "PRLV ASSURANCE PRO", -4590)});
  // Nothing has been classified yet, so the proposal can only come from the words of the label,
  // and it is not marked safe.
  EXPECT_EQ(row_labelled("CB STATION DU PONT 02/11")["suggestion"]["by"], "MOTS");
  EXPECT_EQ(row_labelled("CB STATION DU PONT 02/11")["suggestion"]["safe"], false);
  // Without VAT charged there is no VAT to tell, and the whole amount counts.
  ASSERT_EQ(classify(row_labelled("CB STATION DU PONT 02/11"), classification("OUTILLAGE", nullptr)).status, 200);
  EXPECT_EQ(row_labelled("CB STATION DU PONT 02/11")["countedCents"], 5000);
  // The labels differ by their date, 02/11 and 16/11, yet the choice made for the first reaches
  // this one: the supplier is recognised without the whole label matching.
  json third = row_labelled("CB STATION DU PONT 16/11");
  EXPECT_EQ(third["suggestion"]["category"], "OUTILLAGE");
  EXPECT_EQ(third["suggestion"]["by"], "FOURNISSEUR");
  EXPECT_EQ(third["suggestion"]["safe"], false);
  // A second matching choice for the same supplier is what makes the proposal safe; one was not
  // enough.
  ASSERT_EQ(classify(row_labelled("CB STATION DU PONT 09/11"), classification("OUTILLAGE", nullptr)).status, 200);
  third = row_labelled("CB STATION DU PONT 16/11");
  EXPECT_EQ(third["suggestion"]["safe"], true);
  EXPECT_EQ(row_labelled("PRLV ASSURANCE PRO")["suggestion"]["category"], "ASSURANCES");
  // The reverse of the company that charges VAT: here even SANS_TVA is refused, and vat must be
  // null.
  EXPECT_EQ(classify(third, classification("OUTILLAGE", {{"mode", "SANS_TVA"}})).body.value("error", ""),
            "TVA_INVALIDE");
  const Answer csv = service.get("/analytics/export-frais.csv?from=2026-11-01&to=2026-11-30", owner);
  EXPECT_EQ(csv.status, 200);
}

}  // namespace

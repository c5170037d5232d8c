// Invoice drafts on the running binary: priced at the rates of the day of their work, listed, made
// from accepted quotes, deleted; what prevents issuing them and what to look at first; the quote
// record's invoice and deposits.
#include "invoices_http.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::kTestToday;

namespace {

// Adds nothing to the shared fixture and just gives these tests a suite name of their own.
class InvoiceDrafts : public pelmar::testing::Invoicing {};

TEST_F(InvoiceDrafts, DraftIsPricedAtTheRatesOfItsDayListedAndDeletedWhileItHasNoNumber) {
  ready();
  auto body = invoice_body(client(), {line("Pose", 1500, 4000), line("Fournitures", 1000, 9999, "REDUIT")});
  // line() calls anything without an article a service. Making this one goods gives the invoice
  // both natures, hence BIENS_ET_SERVICES below.
  body["lines"][1]["nature"] = "BIEN";
  // Outer blanks and a Windows line ending, to show that the service trims the text and keeps a
  // bare newline inside it.
  body["site"] = "  12 rue des Lilas\r\nBâtiment B ";
  body["purchaseOrder"] = "BC-42";
  const Answer made = create(body);
  ASSERT_EQ(made.status, 200) << made.body.dump();
  const json& d = made.body;
  EXPECT_EQ(d["kind"], "FACTURE");
  EXPECT_EQ(d["status"], "BROUILLON");
  // A draft has a status but no payment state; that starts with the issue, as A_PAYER.
  EXPECT_EQ(d["state"], nullptr);
  EXPECT_EQ(d["number"], nullptr);
  EXPECT_EQ(d["site"], "12 rue des Lilas\nBâtiment B");
  EXPECT_EQ(d["lines"][0]["vatBp"], 2000);
  EXPECT_EQ(d["lines"][1]["vatBp"], 550);
  // 1,5 h at 40,00 € = 60,00 €.
  EXPECT_EQ(d["lines"][0]["lineTotalCents"], 6000);
  // 60,00 € at 20 % and 99,99 € at 5,5 % (5,49945 rounds to 5,50), as the one totals engine says.
  EXPECT_EQ(d["byRate"], json::parse(R"([{"vatBp":2000,"baseCents":6000,"vatCents":1200},
                                          {"vatBp":550,"baseCents":9999,"vatCents":550}])"));
  // 6000 + 1200 + 9999 + 550: the bases and the VAT of both rates.
  EXPECT_EQ(d["totalTtcCents"], 17749);
  EXPECT_EQ(d["operationNature"], "BIENS_ET_SERVICES");
  EXPECT_EQ(d["issueBlockers"], json::array());
  EXPECT_EQ(d["lines"][0]["creditableQtyMilli"], nullptr) << "a draft is open to no credit note";
  EXPECT_EQ(d["deductions"], json::array());
  // Totals of the works and deductions belong to an invoice that follows deposits, and this one
  // has no quote behind it.
  EXPECT_EQ(d["worksTotals"], nullptr);

  const Answer list = service.get("/invoices", owner);
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body["invoices"].size(), 1u);
  // The whole entry is compared, so a field added to the list or dropped from it fails here and
  // has to be dealt with on purpose.
  EXPECT_EQ(list.body["invoices"][0], json({{"id", d["id"]},
                                            {"kind", "FACTURE"},
                                            {"status", "BROUILLON"},
                                            {"number", nullptr},
                                            {"state", nullptr},
                                            {"clientName", "Mme Durand"},
                                            {"totalTtcCents", 17749},
                                            {"issuedOn", nullptr},
                                            {"dueOn", nullptr},
                                            {"paidOn", nullptr},
                                            {"creditedInvoiceNumber", nullptr},
                                            {"isBalance", false},
                                            {"cancelledBy", nullptr},
                                            {"einvoice", nullptr},
                                            {"updatedAt", d["updatedAt"]}}));

  // Another organisation sees none of i
  const auto other = service.owner_token("autre@exemple.fr", "Autre Atelier");
  EXPECT_EQ(read(d["id"].get<std::string>()).status, 200);
  EXPECT_EQ(service.get("/invoices/" + d["id"].get<std::string>(), other).status, 404);
  EXPECT_TRUE(service.get("/invoices", other).body["invoices"].empty());

  // One service line replaces the two, so the total becomes 40,00 € + 8,00 € of VAT and the nature
  // goes back to services alone.
  body["lines"] = json::array({line("Pose", 1000, 4000)});
  const Answer saved = save(d, body);
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  EXPECT_EQ(saved.body["totalTtcCents"], 4800);
  // Saving must move the version forward, because issuing relies on it to detect a changed draft.
  // ISO timestamps compare correctly as text.
  EXPECT_GT(saved.body["updatedAt"].get<std::string>(), d["updatedAt"].get<std::string>());
  EXPECT_EQ(saved.body["operationNature"], "SERVICES");

  const auto id = d["id"].get<std::string>();
  // The other organisation tries first, while the draft still exists; after the owner's discard a
  // 404 would prove nothing.
  EXPECT_EQ(service.post("/invoices/" + id + "/discard", json::object(), other).status, 404);
  ASSERT_EQ(service.post("/invoices/" + id + "/discard", json::object(), owner).status, 204);
  EXPECT_EQ(read(id).status, 404);
  EXPECT_TRUE(service.get("/invoices", owner).body["invoices"].empty());

  // Once issued, it neither changes nor goes.
  const auto issued_one = issued(invoice_body(client(), json::array({line("Pose", 1000, 4000)})));
  // The body is the valid one saved above, so it is the status of the invoice that causes the
  // refusal.
  EXPECT_EQ(save(issued_one, body).body["error"], "PAS_UN_BROUILLON");
  EXPECT_EQ(service.post("/invoices/" + issued_one["id"].get<std::string>() + "/discard", json::object(), owner)
                .body["error"],
            "PAS_UN_BROUILLON");
}

TEST_F(InvoiceDrafts, ReferencesOutsideTheOrganisationAreRefused) {
  ready();
  const auto other = service.owner_token("autre@exemple.fr", "Autre Atelier");
  // A name is enough to create a client. What an invoice needs beyond that is checked by the
  // blockers and not here.
  const std::string foreign_client = service.post("/clients", {{"name", "Chez l'autre"}}, other).body["id"];
  // The client exists, but for the other organisation, and is treated as not found.
  EXPECT_EQ(create(invoice_body(foreign_client, json::array())).body["error"], "CLIENT_INTROUVABLE");
  const auto item = service
                        .post("/catalog",
                              {{"kind", "PRESTATION"},
                               {"label", "Autre"},
                               {"reference", nullptr},
                               {"unit", "HEURE"},
                               {"unitPriceCents", 1000},
                               {"vatCategory", "NORMAL"},
                               {"purchasePriceCents", nullptr}},
                              other)
                        .body["id"];
  // No client is given, so the article of the other organisation is the one thing left to refuse.
  EXPECT_EQ(create(invoice_body(nullptr, json::array({line("Autre", 1000, 1000, "NORMAL", item)}))).body["error"],
            "ARTICLE_INTROUVABLE");
  auto from_elsewhere = invoice_body(nullptr, json::array());
  // An id that matches no quote. Here the status is checked, whereas the two cases above look at
  // the error code.
  from_elsewhere["quoteId"] = "5e0f2a3c-1b7d-4e8a-9c6f-00000000dead";
  EXPECT_EQ(create(from_elsewhere).status, 404);
}

// Each blocker on its own: an organisation ready to issue, with one thing missing.
TEST_F(InvoiceDrafts, EachBlockerStopsIssuingWithItsCode) {
  // The draft is a function and not a value because it must be built later, inside the loop, once
  // `owner` is the new organisation and ready() has run.
  struct Case {
    const char* code;
    std::function<json()> draft;
  };
  int n = 0;
  // Creates a direct invoice with one payable line unless told otherwise, so a case needs to state
  // only what is missing.
  auto direct = [this](json client_id, json lines = json::array({line("Pose", 1000, 5000)})) {
    return create(invoice_body(client_id, lines)).body;
  };
  const Case cases[] = {
      {"CLIENT_INCOMPLET", [&] { return direct(nullptr); }},
      {"CLIENT_INCOMPLET",
       [&] {
         // Without its kind the client cannot be invoiced, even with a full address.
         return direct(client({{"kind", nullptr}}));
       }},
      {"CLIENT_INCOMPLET",
       [&] {
         // The kind is there but the address lacks its city: same code as for no client at all.
         return direct(client({{"city", nullptr}}));
       }},
      {"CLIENT_ANONYMISE",
       [&] {
         // The client is anonymised before the draft is made, and its id can still be used: the
         // creation succeeds and the issue is what gets blocked.
         const auto c = client();
         service.post("/clients/" + c + "/anonymize", json::object(), owner);
         return direct(c);
       }},
      {"TVA_NUMERO_MANQUANT",
       [&] {
         // Undoes the one thing that ready() adds to the invoice settings.
         invoice_settings({{"vatNumber", nullptr}});
         return direct(client());
       }},
      {"CAPITAL_MANQUANT",
       [&] {
         // Changes the legal form after the setup to one that needs a share capital, and leaves
         // the capital unset.
         auto sarl = pelmar::testing::sole_trader_identity();
         sarl["legalFormCode"] = "5499";
         pelmar::testing::save_identity(service, owner, sarl);
         return direct(client());
       }},
      {"AUCUNE_LIGNE", [&] { return direct(client(), json::array()); }},
      {"DATE_TRAVAUX_INVALIDE",
       [&] {
         auto body = invoice_body(client(), json::array({line("Pose", 1000, 5000)}));
         // One day after the test day: work still to come cannot be invoiced this way.
         body["operationDate"] = "2026-03-15";
         return create(body).body;
       }},
      {"DATE_TRAVAUX_INVALIDE",
       [&] {
         auto body = invoice_body(client(), json::array({line("Pose", 1000, 5000)}));
         // One day more than a year before the test day. The end of this test shows that exactly
         // one year is accepted.
         body["operationDate"] = "2025-03-13";
         return create(body).body;
       }},
      {"ACOMPTE_NON_PREVU",
       [&] { return from_quote(accepted_quote(json::array({line("Pose", 1000, 5000)})), "deposit-invoice").body; }},
      {"ACOMPTE_TROP_GRAND",
       [&] {
         // 60 % is already issued and 40,01 % is asked, 100,01 % in all: the smallest step over
         // the quote.
         const auto quote = accepted_quote(json::array({line("Pose", 1000, 5000)}));
         issued_deposit(quote, "POURCENTAGE", 6000);
         const auto second = from_quote(quote, "deposit-invoice").body;
         // The save itself goes through and returns the record with its blocker, so a draft may
         // hold a value that cannot be issued.
         return save(second, {{"mode", "POURCENTAGE"},
                              {"value", 4001},
                              {"operationDate", kTestToday},
                              {"paymentDays", 30},
                              {"note", nullptr}})
             .body;
       }},
      {"ACOMPTES_SUPERIEURS",
       [&] {
         // The deposit covers the full 50,00 € before tax, then the balance is cut to half an
         // hour, 25,00 €, which is less than what must be deducted.
         const auto quote = accepted_quote(json::array({line("Pose", 1000, 5000)}));
         issued_deposit(quote, "POURCENTAGE", 10000);
         auto balance = from_quote(quote, "invoice").body;
         auto body = invoice_body(balance["client"]["id"], json::array({line("Pose", 500, 5000)}));
         return save(balance, body).body;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Each case in an organisation of its own, set up to issue but for the one thing.
    owner = service.owner_token("cas" + std::to_string(++n) + "@exemple.fr", "Atelier " + std::to_string(n));
    // Must follow the change of owner, since it sets up the organisation of the current token.
    ready();
    const json draft = c.draft();
    // A creation or save that was refused would return an error without this key; the message then
    // shows it.
    ASSERT_TRUE(draft.contains("issueBlockers")) << draft.dump();
    // The exact list is compared: a second blocker would mean the case lacks more than the one
    // thing it is about.
    EXPECT_EQ(draft["issueBlockers"], json::array({c.code}));
    // The record is fresh, with its own version and total, so the refusal comes from the blocker
    // and not from FACTURE_CHANGEE.
    const Answer refused = issue(draft);
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.body["error"], c.code);
    // A refused issue must leave the draft as it was.
    EXPECT_EQ(read(draft).body["status"], "BROUILLON");
  }
  // A year back to the day is still allowed. The last case's deposit took 0001, its refused
  // balance took no number.
  auto body = invoice_body(client(), json::array({line("Pose", 1000, 5000)}));
  // `owner` is still the organisation of the last case, which is why the next number is 0002.
  body["operationDate"] = "2025-03-14";
  EXPECT_EQ(issued(body)["number"], "F-2026-0002");
}

TEST_F(InvoiceDrafts, CompanySetupBlockersComeInTheirOrder) {
  // Nothing set up: no rates confirmed, no identity; and a client without an address.
  const json draft = create(invoice_body(client({{"addressLine1", nullptr}}), json::array())).body;
  // ready() is not called in this test. The order is part of what is checked: the client first,
  // then the rates, the lines and the identity.
  EXPECT_EQ(draft["issueBlockers"],
            json::array({"CLIENT_INCOMPLET", "TAUX_NON_CONFIRMES", "AUCUNE_LIGNE", "IDENTITE_MANQUANTE"}));
  // Before the tax answers, VAT is assumed and no rate is known.
  const json priced = create(invoice_body(nullptr, json::array({line("Pose", 1000, 5000)}))).body;
  // With the rates unknown the line has no rate, and so there is nothing to group by rate.
  EXPECT_EQ(priced["vatKnown"], false);
  EXPECT_EQ(priced["lines"][0]["vatBp"], nullptr);
  EXPECT_EQ(priced["byRate"], json::array());
}

TEST_F(InvoiceDrafts, RemindersPointAtWhatToCheck) {
  ready();
  // A business without a SIREN and a line priced at zero: both are worth a look, and neither
  // prevents the issue.
  auto body = invoice_body(client({{"kind", "PROFESSIONNEL"}}), json::array({line("Pose", 1000, 0)}));
  const json zero = create(body).body;
  EXPECT_EQ(zero["reminders"], json::array({"SIREN_MANQUANT", "LIGNE_A_ZERO"}));
  EXPECT_EQ(zero["issueBlockers"], json::array()) << "warnings do not block";

  // A rate that changed since the quote was signed (the company now in Réunion, 8,5 %).
  const auto quote = accepted_quote(json::array({line("Pose", 1000, 10000)}));
  auto answers = pelmar::testing::tax_answers("YES");
  // Done after the quote is signed, so the quote keeps 20 % while the invoice made next is priced
  // at the new rate.
  answers["territory"] = "REUNION";
  const Answer preview = service.post("/company/tax-settings/preview", answers, owner);
  ASSERT_EQ(
      service.post("/company/tax-settings", {{"answers", answers}, {"rates", preview.body["rates"]}}, owner).status,
      204);
  const json invoice = from_quote(quote, "invoice").body;
  EXPECT_EQ(invoice["reminders"], json::array({"TAUX_CHANGE_DEPUIS_DEVIS"}));
  EXPECT_EQ(invoice["lines"][0]["vatBp"], 850) << "the rate of the day of the work";
  // 100,00 € + 8,50 €, where the quote had said 120,00 €.
  EXPECT_EQ(invoice["totalTtcCents"], 10850);
}

TEST_F(InvoiceDrafts, QuoteIsInvoicedOnceWithItsArticlesAsGoods) {
  ready();
  const auto tiles = article("Carreau", 1200, "10");
  const auto lines = json::array({line("Pose", 2000, 4000), line("Carreau", 3000, 1200, "NORMAL", tiles)});
  const auto customer = client();
  // The client is passed in rather than created by the helper, so that its id can be compared with
  // the one on the invoice.
  const auto quote = accepted_quote(lines, nullptr, customer);

  const Answer made = from_quote(quote, "invoice");
  ASSERT_EQ(made.status, 200) << made.body.dump();
  const json& d = made.body;
  EXPECT_EQ(d["quote"], json({{"id", quote["id"]}, {"number", quote["number"]}}));
  EXPECT_EQ(d["client"]["id"], customer);
  EXPECT_EQ(d["site"], "12 rue des Lilas");
  EXPECT_EQ(d["operationDate"], kTestToday);
  EXPECT_EQ(d["paymentDays"], 30);
  EXPECT_EQ(d["lines"][0]["nature"], "SERVICE");
  // accepted_quote() sends no nature, so it is worked out when the invoice is made: goods for the
  // article's line, a service for the other.
  EXPECT_EQ(d["lines"][1]["nature"], "BIEN");
  EXPECT_EQ(d["lines"][1]["catalogItemId"], tiles);
  // 2 × 40,00 + 3 × 12,00 = 116,00 € before tax and 139,20 € with 20 % VAT, on the quote and on
  // its invoice alike.
  EXPECT_EQ(d["totalTtcCents"], quote["totalTtcCents"]);
  // The first invoice is still a draft, and that is enough to refuse a second one.
  EXPECT_EQ(from_quote(quote, "invoice").body["error"], "DEVIS_DEJA_FACTURE");

  const json record = service.get("/quotes/" + quote["id"].get<std::string>(), owner).body;
  // A draft invoice appears on the quote with its id and no number.
  EXPECT_EQ(record["invoice"], json({{"id", d["id"]}, {"number", nullptr}}));
  // A draft invoice already prevents cancelling the quote, unlike a draft deposit, which is
  // dropped with it.
  EXPECT_EQ(service.post("/quotes/" + quote["id"].get<std::string>() + "/cancel", json::object(), owner).body["error"],
            "FACTURE_EXISTE");

  // A quote not accepted (yet, or any more) is not invoiced.
  auto draft_quote = service.post("/quotes",
                                  {{"clientId", customer},
                                   {"site", nullptr},
                                   {"note", nullptr},
                                   {"validityDays", 30},
                                   {"depositBp", nullptr},
                                   {"lines", json::array({{{"catalogItemId", nullptr},
                                                           {"label", "Pose"},
                                                           {"unit", "HEURE"},
                                                           {"qtyMilli", 1000},
                                                           {"unitPriceCents", 1000},
                                                           {"vatCategory", "NORMAL"}}})},
                                   {"editedAt", pelmar::testing::kTestNow},
                                   {"baseEditedAt", nullptr},
                                   {"localDraftId", "7a2d2e66-3b5a-4d2b-8e6a-00000000abcd"}},
                                  owner);
  // This quote was created but neither signed nor accepted, which is why it is posted by hand
  // above and not through accepted_quote().
  EXPECT_EQ(from_quote(draft_quote.body, "invoice").body["error"], "DEVIS_PAS_ACCEPTE");
  EXPECT_EQ(from_quote(draft_quote.body, "deposit-invoice").body["error"], "DEVIS_PAS_ACCEPTE");
}

TEST_F(InvoiceDrafts, QuoteShowsItsDepositsAndCancellingDropsTheDraftOnes) {
  ready();
  const auto quote = accepted_quote(json::array({line("Pose", 1000, 10000)}), 3000);
  const auto qid = quote["id"].get<std::string>();
  // Before anything is invoiced the record holds null for the invoice and an empty list, not null,
  // for the deposits.
  EXPECT_EQ(quote["invoice"], nullptr);
  EXPECT_EQ(quote["deposits"], json::array());

  const json draft = from_quote(quote, "deposit-invoice").body;
  json record = service.get("/quotes/" + qid, owner).body;
  ASSERT_EQ(record["deposits"].size(), 1u);
  // 30 % of 120,00 € with VAT is 36,00 €. The quote shows BROUILLON as the state of this deposit,
  // although the state on a draft invoice's own record is null.
  EXPECT_EQ(record["deposits"][0],
            json({{"id", draft["id"]}, {"number", nullptr}, {"totalTtcCents", 3600}, {"state", "BROUILLON"}}));

  // A draft deposit counts for nothing: the quote is cancelled, and the draft goes with i
  const Answer cancelled = service.post("/quotes/" + qid + "/cancel", json::object(), owner);
  ASSERT_EQ(cancelled.status, 200) << cancelled.body.dump();
  EXPECT_EQ(cancelled.body["deposits"], json::array());
  // The draft deposit is really gone, not just left out of the quote's list.
  EXPECT_EQ(read(draft).status, 404);

  // An issued deposit holds the quote.
  const auto held = accepted_quote(json::array({line("Pose", 1000, 10000)}), 3000);
  // A second quote is needed because the first is now cancelled.
  const json deposit = issued_deposit(held, "DEVIS", nullptr);
  record = service.get("/quotes/" + held["id"].get<std::string>(), owner).body;
  // Once issued, the deposit has its number and waits for payment. From then on cancelling is
  // refused, just as it is with an invoice.
  EXPECT_EQ(record["deposits"][0],
            json(
                {{"id", deposit["id"]}, {"number", deposit["number"]}, {"totalTtcCents", 3600}, {"state", "A_PAYER"}}));
  EXPECT_EQ(service.post("/quotes/" + held["id"].get<std::string>() + "/cancel", json::object(), owner).body["error"],
            "FACTURE_EXISTE");
}

}  // namespace

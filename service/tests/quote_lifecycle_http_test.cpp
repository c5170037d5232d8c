// Signed quotes on the running binary: accepted with their stock reserved, refused,
// corrected, cancelled; their PDF; their e-mail prepared, approved and sent with the file.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "company_setup.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::pdf_text;
using pelmar::testing::ServiceProcess;

namespace {

// Each test starts from its own service and a company that is able to sign. signed_quote() drafts
// and signs a quote, move() asks for a change of its state, and stock_of() and raw_get() show what
// followed. QuoteEmail builds on these members, so their order of construction matters to it as
// well.
class QuoteLifecycle : public ::testing::Test {
 protected:
  ServiceProcess service;
  std::string owner = service.owner_token("patron@exemple.fr");
  // The value is of no use; the initialiser is there to run make_ready_to_sign() while the fixture
  // is being built, after service and owner, which it needs. SetUp() would come too late for
  // QuoteEmail, whose own members already sign a quote during construction.
  bool ready = make_ready_to_sign();

  bool make_ready_to_sign() const {
    pelmar::testing::set_up_company(service, owner);
    return true;
  }

  // Without an e-mail the client is recorded with a null address.
  std::string client(const std::string& name, const json& email = nullptr) const {
    return service.post("/clients", {{"name", name}, {"email", email}}, owner).body["id"];
  }
  // Adds an article at 10.00 € and receives the given quantity of it, written in whole pieces:
  // "10" then counts as 10,000 thousandths in the stock. An empty string skips the reception,
  // leaving an article that has never been in stock.
  std::string article(const std::string& label, const std::string& received) const {
    Answer made = service.post("/catalog",
                               {{"kind", "ARTICLE"},
                                {"label", label},
                                {"reference", nullptr},
                                {"unit", "PIECE"},
                                {"unitPriceCents", 1000},
                                {"vatCategory", "NORMAL"},
                                {"purchasePriceCents", nullptr}},
                               owner);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value; the
    // message shows the answer before the id is read from it.
    EXPECT_EQ(made.status, 200) << made.body.dump();
    const std::string id = made.body["id"];
    if (!received.empty()) service.post("/catalog/" + id + "/reception", {{"quantity", received}}, owner);
    return id;
  }
  // A catalog article counted in pieces, or a free line counted in hours.
  static json line(const json& item_id, const std::string& label, long long qty_milli) {
    // Quantities are in thousandths and prices in cents: qtyMilli 2500 at 1000 is 2.5 × 10.00 € =
    // 25.00 € before VAT. The unit follows from the item id, null meaning a free line.
    return {{"catalogItemId", item_id}, {"label", label},         {"unit", item_id.is_null() ? "HEURE" : "PIECE"},
            {"qtyMilli", qty_milli},    {"unitPriceCents", 1000}, {"vatCategory", "NORMAL"}};
  }
  // A quote signed with these lines for this client (a new one when none is given).
  json signed_quote(const json& lines, json client_id = nullptr) const {
    if (client_id.is_null()) client_id = client("Client " + std::to_string(lines.size()));
    // Static, so the number keeps rising across the quotes and tests of one run, and no two drafts
    // made here share a localDraftId.
    static int drafts = 0;
    // The fixed part is 24 characters and %012d pads the counter to 12 digits: 36 characters in
    // the form of a UUID, and one more for the terminating zero.
    char local[37];
    std::snprintf(local, sizeof local, "6f1c1f55-2a49-4c1a-9d59-%012d", ++drafts);
    Answer draft = service.post("/quotes",
                                {{"clientId", client_id},
                                 {"site", nullptr},
                                 {"note", nullptr},
                                 {"validityDays", 30},
                                 {"depositBp", nullptr},
                                 {"lines", lines},
                                 {"editedAt", "2026-12-21T08:00:00.000Z"},
                                 {"baseEditedAt", nullptr},
                                 {"localDraftId", local}},
                                owner);
    EXPECT_EQ(draft.status, 200) << draft.body.dump();
    // Signing sends back the updatedAt and the total that the draft's answer gave, so the
    // signature names the exact state of the draft it is for.
    Answer signed_ =
        service.post("/quotes/" + draft.body["id"].get<std::string>() + "/sign",
                     {{"updatedAt", draft.body["updatedAt"]}, {"totalTtcCents", draft.body["totalTtcCents"]}}, owner);
    EXPECT_EQ(signed_.status, 200) << signed_.body.dump();
    return signed_.body;
  }
  // `what` is the last part of the route: accept, refuse, correct, cancel or discard. The answer
  // is returned unchecked, since many tests expect a refusal.
  Answer move(const json& quote, const std::string& what) const {
    return service.post("/quotes/" + quote["id"].get<std::string>() + "/" + what, json::object(), owner);
  }
  // Reads the stock from the catalog as the owner sees it. An article that is not listed gives
  // null, so comparing one of its fields with a number fails the test.
  json stock_of(const std::string& item_id) const {
    const Answer catalog = service.get("/catalog", owner);
    for (const auto& item : catalog.body["items"])
      if (item["id"] == item_id) return item["stock"];
    return nullptr;
  }
  // For files, whose bytes must come back untouched by any JSON parsing. The result is empty when
  // the connection fails, so it is checked before a first use.
  httplib::Result raw_get(const std::string& path) const {
    httplib::Client c("127.0.0.1", service.port());
    return c.Get(path.c_str(), {{"Authorization", "Bearer " + owner}});
  }
};

// Acceptance reserves what the stock can give and reports the rest as to order; asking again
// changes nothing, and cancelling releases it all. The movements are read at the end because they
// show each step, where the reserved total alone shows only the sum.
TEST_F(QuoteLifecycle, AcceptanceReservesStockOnceAndCancellingGivesItBack) {
  const auto screws = article("Vis inox", "10");
  const auto tiles = article("Carreau", "2");
  // Screws appear on two lines, 4 + 3 = 7 of the 10 in stock. Five tiles are asked for and 2 are
  // there, so 3 are missing. The hour of labour has no catalog item and must reserve nothing.
  const auto quote = signed_quote({line(screws, "Vis", 4000), line(tiles, "Carreaux", 5000), line(screws, "Vis", 3000),
                                   line(nullptr, "Main-d'œuvre", 1000)});

  Answer accepted = move(quote, "accept");
  ASSERT_EQ(accepted.status, 200) << accepted.body.dump();
  // The two lines of screws come out as one entry, under the catalog's label Vis inox and not the
  // line's Vis. Tiles appear in both lists: 2000 reserved and 3000 missing.
  EXPECT_EQ(accepted.body, json({{"alreadyAccepted", false},
                                 {"reserved",
                                  {{{"label", "Vis inox"}, {"unit", "PIECE"}, {"qtyMilli", 7000}},
                                   {{"label", "Carreau"}, {"unit", "PIECE"}, {"qtyMilli", 2000}}}},
                                 {"toOrder", {{{"label", "Carreau"}, {"unit", "PIECE"}, {"missingMilli", 3000}}}},
                                 {"folderId", nullptr}}));
  EXPECT_EQ(stock_of(screws)["reservedMilli"], 7000);
  EXPECT_EQ(stock_of(tiles)["state"], "A_COMMANDER");
  EXPECT_EQ(service.get("/quotes/" + quote["id"].get<std::string>(), owner).body["status"], "ACCEPTE");

  // A repeated acceptance, such as a second tap on the button, is answered 200 with
  // alreadyAccepted and not as an error.
  Answer again = move(quote, "accept");
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body["alreadyAccepted"], true);
  EXPECT_EQ(stock_of(screws)["reservedMilli"], 7000) << "a second acceptance reserved again";

  Answer cancelled = move(quote, "cancel");
  ASSERT_EQ(cancelled.status, 200) << cancelled.body.dump();
  EXPECT_EQ(cancelled.body["status"], "ANNULE");
  EXPECT_EQ(stock_of(screws)["reservedMilli"], 0);
  EXPECT_EQ(stock_of(tiles)["reservedMilli"], 0);
  const json moves = service.get("/catalog/" + screws + "/movements", owner).body["movements"];
  // At least the reception, the reservation and the release. The latest comes first, so the
  // release is at 0 and the reservation it undoes at 1, with opposite amounts.
  ASSERT_GE(moves.size(), 3u);
  EXPECT_EQ(moves[0]["kind"], "LIBERATION");
  EXPECT_EQ(moves[0]["reservedDeltaMilli"], -7000);
  EXPECT_EQ(moves[1]["kind"], "RESERVATION");
  EXPECT_EQ(moves[1]["reservedDeltaMilli"], 7000);
}

// Each row takes a freshly signed quote, makes a first move and then tries another. The rest of
// the test covers who may ask and for what: a draft, an unknown quote, another company's quote and
// a body with a field too many.
TEST_F(QuoteLifecycle, OnlyTheAllowedMovesAreMade) {
  struct Case {
    const char* first;  // made before, or empty
    const char* move;
    int status;
    const char* outcome;  // status of the quote, or the refusal's code
  } cases[] = {
      {"", "refuse", 200, "REFUSE"},
      {"", "cancel", 409, "STATUT_INCOMPATIBLE"},
      {"refuse", "accept", 409, "STATUT_INCOMPATIBLE"},
      {"refuse", "correct", 409, "STATUT_INCOMPATIBLE"},
      {"accept", "refuse", 409, "STATUT_INCOMPATIBLE"},
      {"accept", "correct", 409, "STATUT_INCOMPATIBLE"},
      {"correct", "accept", 409, "STATUT_INCOMPATIBLE"},
      {"cancel", "accept", 409, "STATUT_INCOMPATIBLE"},
  };
  for (const auto& c : cases) {
    const auto quote = signed_quote(json::array({line(nullptr, "Pose", 1000)}));
    // A quote that is only signed cannot be cancelled, as the second row checks, so reaching the
    // cancelled state takes an acceptance first.
    if (std::string(c.first) == "cancel") {
      move(quote, "accept");
      move(quote, "cancel");
    } else if (*c.first) {
      move(quote, c.first);
    }
    Answer a = move(quote, c.move);
    EXPECT_EQ(a.status, c.status) << c.first << " then " << c.move << ": " << a.body.dump();
    // A move that succeeds is judged by the quote's new status, a refused one by its error code,
    // so one column can hold either.
    EXPECT_EQ(a.status == 200 ? a.body["status"] : a.body["error"], c.outcome) << c.first << " then " << c.move;
  }

  // A draft with neither client nor lines is enough here, since its state alone is what forbids
  // the acceptance.
  Answer draft = service.post("/quotes",
                              {{"clientId", nullptr},
                               {"site", nullptr},
                               {"note", nullptr},
                               {"validityDays", 30},
                               {"depositBp", nullptr},
                               {"lines", json::array()},
                               {"editedAt", "2026-12-21T08:00:00.000Z"},
                               {"baseEditedAt", nullptr},
                               {"localDraftId", "0d6c8a38-7f3f-4a43-9d8e-000000000001"}},
                              owner);
  EXPECT_EQ(move(draft.body, "accept").body["error"], "STATUT_INCOMPATIBLE");
  EXPECT_EQ(service.post("/quotes/0d6c8a38-7f3f-4a43-9d8e-00000000ffff/accept", json::object(), owner).status, 404);
  // The owner of another company gets the same 404 as for a quote that does not exist.
  const std::string other = service.owner_token("autre@exemple.fr", "Autre atelier");
  const auto quote = signed_quote(json::array({line(nullptr, "Pose", 1000)}));
  EXPECT_EQ(service.post("/quotes/" + quote["id"].get<std::string>() + "/refuse", json::object(), other).status, 404);
  // The moves take an empty object: an unknown field is refused with 400 even when the move itself
  // would be allowed.
  EXPECT_EQ(service.post("/quotes/" + quote["id"].get<std::string>() + "/refuse", {{"x", 1}}, owner).status, 400);
}

// The refusal must leave both sides as they were: no part of the reservation is kept and the quote
// remains signed, so it can still be accepted, refused or corrected later.
TEST_F(QuoteLifecycle, AReservationPastTheStockBoundsRecordsNothing) {
  const auto sand = article("Sable", "");
  // Two lines of 600,000 pieces for the same article, 1,200,000,000 thousandths once added up. The
  // quote itself can be signed; only the reservation goes out of bounds.
  const auto quote = signed_quote({line(sand, "Sable", 600'000'000), line(sand, "Sable", 600'000'000)});
  Answer refused = move(quote, "accept");
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.body["error"], "STOCK_HORS_BORNES");
  EXPECT_EQ(stock_of(sand)["reservedMilli"], 0);
  EXPECT_EQ(service.get("/quotes/" + quote["id"].get<std::string>(), owner).body["status"], "SIGNE");
}

// Correcting does not reopen the signed quote. It makes a new draft with the same client, lines
// and total, and marks the old quote as replaced with a link to the copy, so the signed one
// remains on record.
TEST_F(QuoteLifecycle, CorrectionOpensAFlaggedCopyAndReplacesTheSignedQuote) {
  const auto quote = signed_quote({line(nullptr, "Pose", 2500), line(nullptr, "Dépose", 1000)}, client("Mme Roy"));
  Answer copy = move(quote, "correct");
  ASSERT_EQ(copy.status, 200) << copy.body.dump();
  EXPECT_EQ(copy.body["status"], "BROUILLON");
  // The copy has no number of its own while it is a draft; the old quote is not asked to give up
  // its own.
  EXPECT_EQ(copy.body["number"], nullptr);
  EXPECT_EQ(copy.body["localDraftId"], nullptr);
  EXPECT_EQ(copy.body["client"]["name"], "Mme Roy");
  EXPECT_EQ(copy.body["lines"].size(), 2u);
  EXPECT_EQ(copy.body["totalTtcCents"], quote["totalTtcCents"]);
  Answer old = service.get("/quotes/" + quote["id"].get<std::string>(), owner);
  EXPECT_EQ(old.body["status"], "REMPLACE");
  EXPECT_EQ(old.body["replacedByQuoteId"], copy.body["id"]);
  // The copy is a correction: it cannot be thrown away like any draft.
  EXPECT_EQ(move(copy.body, "discard").body["error"], "CORRECTION");
}

// The text is taken out of the PDF and searched, so the test holds whatever the layout. A second
// request must give the same bytes as the first. Drafts are refused with 409 and unknown quotes
// with 404.
TEST_F(QuoteLifecycle, PdfIsARealDocumentKeptOnceRendered) {
  const auto quote = signed_quote(json::array({line(nullptr, "Pose de parquet", 12'000)}), client("Martine Lefèvre"));
  const std::string path = "/quotes/" + quote["id"].get<std::string>() + "/pdf";
  auto first = raw_get(path);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200) << first->body;
  EXPECT_EQ(first->get_header_value("Content-Type"), "application/pdf");
  const std::string text = pdf_text(first->body);
  // 12 hours at 10.00 € make 120.00 €, and 20 % VAT brings the total to 144,00 €, written the
  // French way.
  for (const std::string expected :
       {quote["number"].get<std::string>(), std::string("Martine Lefèvre"), std::string("Pose de parquet"),
        std::string("144,00 €"), std::string("Atelier Dupré"), std::string("Page 1 / 1")})
    EXPECT_NE(text.find(expected), std::string::npos) << "missing " << expected << " in\n" << text;
  EXPECT_EQ(raw_get(path)->body, first->body);
  EXPECT_EQ(service.get("/quotes/" + quote["id"].get<std::string>(), owner).body["hasPdf"], true);

  Answer draft = service.post("/quotes",
                              {{"clientId", nullptr},
                               {"site", nullptr},
                               {"note", nullptr},
                               {"validityDays", 30},
                               {"depositBp", nullptr},
                               {"lines", json::array()},
                               {"editedAt", "2026-12-21T08:00:00.000Z"},
                               {"baseEditedAt", nullptr},
                               {"localDraftId", "0d6c8a38-7f3f-4a43-9d8e-000000000002"}},
                              owner);
  EXPECT_EQ(raw_get("/quotes/" + draft.body["id"].get<std::string>() + "/pdf")->status, 409);
  EXPECT_EQ(raw_get("/quotes/0d6c8a38-7f3f-4a43-9d8e-00000000ffff/pdf")->status, 404);
}

// A signed quote is a document that has left the owner's hands: what it printed at signing is
// what its record, its file and its e-mail carry from then on, whatever changes after.
TEST_F(QuoteLifecycle, SignedQuoteKeepsWhatItPrinted) {
  // The client has a full address because each part of it is looked for in the print after the
  // record has changed.
  const std::string who = service
                              .post("/clients",
                                    {{"name", "Martine Lefèvre"},
                                     {"email", "martine@exemple.fr"},
                                     {"addressLine1", "4 place du Marché"},
                                     {"postalCode", "38000"},
                                     {"city", "Grenoble"}},
                                    owner)
                              .body["id"];
  // The settings are read first and saved back whole with three fields changed, so the others keep
  // the values the company setup gave them.
  json settings = service.get("/quote-settings", owner).body;
  settings["paymentTerms"] = "Paiement à 30 jours par virement.";
  settings["insurerName"] = "Mutuelle du Bâtiment";
  settings["insuranceArea"] = "France métropolitaine";
  ASSERT_EQ(pelmar::testing::put_json(service, "/quote-settings", settings, owner).status, 204);
  const auto quote = signed_quote(json::array({line(nullptr, "Pose de parquet", 12'000)}), who);
  const std::string id = quote["id"], path = "/quotes/" + id + "/pdf";
  EXPECT_EQ(quote["hasPdf"], true) << "the document is made at signing";
  // Even a file lost since (its rendering failed at signing, say) is made from what was kept then.
  auto drop_file = [&] {
    // Opens the service's own database beside it, since removing a rendered file is not something
    // the tests do over HTTP. The connection closes at the end of the lambda, before the service
    // is asked to render again.
    SQLite::Database db(service.data_dir() + "/pelmar.db", SQLite::OPEN_READWRITE);
    db.exec("DELETE FROM quote_pdfs");
  };
  drop_file();

  // Everything the quote printed changes before its PDF is first asked for.
  auto renamed = pelmar::testing::put_json(service, "/clients/" + who,
                                           {{"name", "Martine Durand"},
                                            {"email", "martine.durand@exemple.fr"},
                                            {"addressLine1", "1 rue Neuve"},
                                            {"postalCode", "75001"},
                                            {"city", "Paris"}},
                                           owner);
  ASSERT_EQ(renamed.status, 200) << renamed.body.dump();
  // Only the legal name changes; the rest of the identity is the one the testing helper supplies.
  // The old name, Atelier Dupré EI, must stay in the print.
  auto identity = pelmar::testing::sole_trader_identity();
  identity["legalName"] = "Menuiserie Nouvelle";
  pelmar::testing::save_identity(service, owner, identity);
  settings["paymentTerms"] = "Comptant à la commande.";
  settings["insurerName"] = "Assureur Bis";
  ASSERT_EQ(pelmar::testing::put_json(service, "/quote-settings", settings, owner).status, 204);
  // Moves the company to the VAT franchise after signing. A print made from today's settings would
  // show the 293 B mention and lose the 20 % rate, which is what the two lists below check.
  pelmar::testing::confirm_taxes(service, owner, "NO");

  const auto pdf = raw_get(path);
  ASSERT_TRUE(pdf);
  ASSERT_EQ(pdf->status, 200);
  const std::string text = pdf_text(pdf->body);
  // Printed at signing and expected word for word: client, address, seller, terms, insurer, rate
  // and total.
  for (const std::string kept : {"Martine Lefèvre", "4 place du Marché", "38000 Grenoble", "Atelier Dupré EI",
                                 "Paiement à 30 jours par virement.", "Mutuelle du Bâtiment", "TVA 20 %", "144,00 €"})
    EXPECT_NE(text.find(kept), std::string::npos) << "lost " << kept << " in\n" << text;
  // Each of these comes only from a change made after signing, so finding one would mean that the
  // print read a current record.
  for (const std::string later : {"Durand", "Paris", "Menuiserie Nouvelle", "Comptant", "Assureur Bis", "293 B"})
    EXPECT_EQ(text.find(later), std::string::npos) << "printed " << later << " in\n" << text;

  json record = service.get("/quotes/" + id, owner).body;
  // The record mixes two sources: the name and address come from what was signed, while the e-mail
  // comes from the client as it is now.
  EXPECT_EQ(record["client"]["name"], "Martine Lefèvre");
  EXPECT_EQ(record["client"]["addressLine1"], "4 place du Marché");
  EXPECT_EQ(record["client"]["city"], "Grenoble");
  EXPECT_EQ(record["client"]["email"], "martine.durand@exemple.fr") << "the address to write to is today's";
  // 12 × 1000 cents plus 20 % VAT, although the company no longer charges any.
  EXPECT_EQ(record["totalTtcCents"], 14400);
  EXPECT_EQ(service.get("/quotes", owner).body["quotes"][0]["clientName"], "Martine Lefèvre");

  // The approved e-mail carries the very same file.
  Answer prepared = service.post(
      "/quotes/" + id + "/email",
      {{"to", "martine@exemple.fr"}, {"subject", "Votre devis"}, {"text", "Bonjour."}, {"saveEmailOnClient", false}},
      owner);
  ASSERT_EQ(prepared.status, 200) << prepared.body.dump();
  // The approval sends back the payload hash that the preparation returned, so it names the exact
  // content that was prepared.
  ASSERT_EQ(service
                .post("/actions/" + prepared.body["actionId"].get<std::string>() + "/approve",
                      {{"payloadSha256", prepared.body["payloadSha256"]}}, owner)
                .status,
            200);
  // Approving does not send by itself: the clock is moved 9 s on and then the due actions are run.
  service.advance_clock_ms(9000);
  service.post("/_test/actions/run", json::object());
  auto attached = raw_get("/_test/mail/last/attachment?to=martine@exemple.fr");
  ASSERT_TRUE(attached);
  // The whole file is compared, so the client receives the same bytes that the owner can download.
  EXPECT_EQ(attached->body, pdf->body);

  // Anonymising the client erases its record, not the documents it signed for.
  ASSERT_EQ(service.post("/clients/" + who + "/anonymize", json::object(), owner).status, 204);
  // After anonymising, the name printed at signing stays on the quote, while the address to write
  // to is gone and anonymizedAt says when.
  record = service.get("/quotes/" + id, owner).body;
  EXPECT_EQ(record["client"]["name"], "Martine Lefèvre");
  EXPECT_EQ(record["client"]["email"], nullptr);
  EXPECT_TRUE(record["client"]["anonymizedAt"].is_string());
  EXPECT_EQ(service.get("/quotes", owner).body["quotes"][0]["clientName"], "Martine Lefèvre");
  EXPECT_EQ(raw_get(path)->body, pdf->body);
  // With the file gone once more and the client's record erased, the PDF can only come from what
  // was kept at signing. Equal bytes also require a rendering that puts in nothing of the moment
  // it is made.
  drop_file();
  EXPECT_EQ(raw_get(path)->body, pdf->body) << "the kept print no longer gives the same bytes";
}

// The taxes are confirmed before the quote is drafted, unlike in SignedQuoteKeepsWhatItPrinted, so
// this time the franchise is what the signature keeps. 12 hours at 10.00 € stay at 120,00 €, with
// the legal mention in place of a rate, not even a zero one.
TEST_F(QuoteLifecycle, QuoteUnderTheVatFranchisePrintsTheExemptionAndNoRate) {
  pelmar::testing::confirm_taxes(service, owner, "NO");
  const auto quote = signed_quote(json::array({line(nullptr, "Pose de parquet", 12'000)}), client("Martine Lefèvre"));
  const std::string text = pdf_text(raw_get("/quotes/" + quote["id"].get<std::string>() + "/pdf")->body);
  EXPECT_NE(text.find("TVA non applicable, art. 293 B du CGI"), std::string::npos) << text;
  EXPECT_NE(text.find("120,00 €"), std::string::npos) << text;
  for (const std::string rate : {"20 %", "Total TVA", "TVA 0 %"})
    EXPECT_EQ(text.find(rate), std::string::npos) << "printed " << rate << " in\n" << text;
}

// Adds one signed quote, for a client with an address, and the steps of its sending in the order
// they must come: prepare() records what would leave, approve() allows it, run_due_actions() lets
// it go. Each test stops or interferes at one of these steps.
class QuoteEmail : public QuoteLifecycle {
 protected:
  // Signed while the fixture is being built, which works because the QuoteLifecycle part, company
  // setup included, is complete by then.
  json quote =
      signed_quote(json::array({line(nullptr, "Pose", 1000)}), client("Martine Lefèvre", "martine@exemple.fr"));
  // Must stay declared after quote, from which it is read.
  std::string id = quote["id"].get<std::string>();

  Answer prepare(const json& body) const { return service.post("/quotes/" + id + "/email", body, owner); }
  // The text holds a line break and a tab on purpose: both are allowed in a message, and
  // ApprovedSendingLeavesWithThePdfAndIsRemembered finds them again in the mail as it was written.
  static json request(const std::string& to, bool save = false) {
    return {{"to", to}, {"subject", "Votre devis"}, {"text", "Bonjour,\n\tci-joint."}, {"saveEmailOnClient", save}};
  }
  // Takes the answer of prepare(), which carries both the action's id and the hash of what is
  // being approved.
  Answer approve(const Answer& prepared) const {
    return service.post("/actions/" + prepared.body["actionId"].get<std::string>() + "/approve",
                        {{"payloadSha256", prepared.body["payloadSha256"]}}, owner);
  }
  // Moves the clock before running the actions, since an approved one does not leave at once; that
  // delay is what gives a cancellation its chance.
  void run_due_actions() const {
    service.advance_clock_ms(9000);
    service.post("/_test/actions/run", json::object());
  }
};

// The draft only proposes values for the owner to edit; nothing is prepared by reading it. One
// hour at 10.00 € with 20 % VAT gives the 1200 cents, which the text must show as 12,00 €.
TEST_F(QuoteEmail, DraftProposesTheClientAndTheQuote) {
  Answer draft = service.get("/quotes/" + id + "/email-draft", owner);
  ASSERT_EQ(draft.status, 200) << draft.body.dump();
  EXPECT_EQ(draft.body["quoteNumber"], quote["number"]);
  EXPECT_EQ(draft.body["to"], "martine@exemple.fr");
  EXPECT_EQ(draft.body["toName"], "Martine Lefèvre");
  EXPECT_EQ(draft.body["totalTtcCents"], 1200);
  EXPECT_EQ(draft.body["attachmentName"], "Devis-" + quote["number"].get<std::string>() + ".pdf");
  EXPECT_NE(draft.body["subject"].get<std::string>().find(quote["number"].get<std::string>()), std::string::npos);
  EXPECT_NE(draft.body["text"].get<std::string>().find("12,00 € TTC"), std::string::npos);
}

// Each row spoils a field of an otherwise acceptable request, and the first issue must name that
// field, so the screen can show the message in the right place.
TEST_F(QuoteEmail, RequestsOutsideTheContractAreRefused) {
  struct Case {
    json body;
    // The field that the first reported issue must point to. The long address counts 250 + 5 = 255
    // characters. In the last row saveEmailOnClient is missing as well, and the unknown cc is
    // still what comes first.
    const char* path;
  } cases[] = {
      {request("pas-une-adresse"), "to"},
      {request(std::string(250, 'a') + "@x.fr"), "to"},
      {{{"to", "a@b.fr"}, {"subject", "Objet\tavec tabulation"}, {"text", "t"}, {"saveEmailOnClient", false}},
       "subject"},
      {{{"to", "a@b.fr"}, {"subject", "   "}, {"text", "t"}, {"saveEmailOnClient", false}}, "subject"},
      {{{"to", "a@b.fr"}, {"subject", std::string(201, 'o')}, {"text", "t"}, {"saveEmailOnClient", false}}, "subject"},
      {{{"to", "a@b.fr"}, {"subject", "o"}, {"text", " \n "}, {"saveEmailOnClient", false}}, "text"},
      {{{"to", "a@b.fr"}, {"subject", "o"}, {"text", "t\u0007"}, {"saveEmailOnClient", false}}, "text"},
      {{{"to", "a@b.fr"}, {"subject", "o"}, {"text", "t"}, {"saveEmailOnClient", "oui"}}, "saveEmailOnClient"},
      {{{"to", "a@b.fr"}, {"subject", "o"}, {"text", "t"}, {"cc", "x@y.fr"}}, "cc"},
  };
  for (const auto& c : cases) {
    Answer a = prepare(c.body);
    EXPECT_EQ(a.status, 400) << c.body.dump();
    EXPECT_EQ(pelmar::testing::first_issue_path(a), c.path) << c.body.dump() << " " << a.body.dump();
  }
}

// Follows one sending from its preparation to the written mail, then checks what the quote and the
// client remember of it. The recipient is not the client's recorded address, so the change on the
// client can be seen.
TEST_F(QuoteEmail, ApprovedSendingLeavesWithThePdfAndIsRemembered) {
  Answer prepared = prepare(request("nouvelle@exemple.fr", true));
  ASSERT_EQ(prepared.status, 200) << prepared.body.dump();
  const auto action = service.get("/actions/" + prepared.body["actionId"].get<std::string>(), owner).body;
  EXPECT_EQ(action["kind"], "QUOTE_EMAIL");
  EXPECT_EQ(action["payloadSha256"], prepared.body["payloadSha256"]);
  EXPECT_EQ(action["payload"]["quoteNumber"], quote["number"]);
  ASSERT_EQ(approve(prepared).status, 200);
  // While an approved e-mail has not left, another cannot even be prepared for the same quote.
  EXPECT_EQ(prepare(request("autre@exemple.fr")).body["error"], "ENVOI_EN_COURS");

  run_due_actions();
  Answer mail = service.get("/_test/mail/last?to=nouvelle@exemple.fr");
  ASSERT_EQ(mail.status, 200);
  EXPECT_EQ(mail.body["subject"], "Votre devis");
  ASSERT_EQ(mail.body["attachments"].size(), 1u);
  EXPECT_EQ(mail.body["attachments"][0]["name"], "Devis-" + quote["number"].get<std::string>() + ".pdf");
  EXPECT_EQ(mail.body["attachments"][0]["mediaType"], "application/pdf");
  // The file that left has the hash shown in the action, so the approval covered the attachment
  // and not only the words.
  EXPECT_EQ(mail.body["attachments"][0]["sha256"], action["payload"]["pdfSha256"]);
  // The message as written to the mail folder: text part, then the PDF in Base64 ("%PDF-" reads "JVBERi0").
  std::string eml;
  // The folder may hold other messages, so the right one is picked by its To header. Binary
  // reading keeps the \r\n line ends that the checks below rely on.
  for (const auto& f : std::filesystem::directory_iterator(service.data_dir() + "/mail")) {
    std::ifstream in(f.path(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (content.find("To: nouvelle@exemple.fr") != std::string::npos) eml = content;
  }
  const auto boundary_at = eml.find("Content-Type: multipart/mixed; boundary=\"");
  ASSERT_NE(boundary_at, std::string::npos) << eml.substr(0, 600);
  // 41 is the length of the header text searched for, opening quote included, so the boundary runs
  // from there up to the closing quote.
  const auto boundary = eml.substr(boundary_at + 41, eml.find('"', boundary_at + 41) - boundary_at - 41);
  const auto file_at =
      eml.find("Content-Disposition: attachment; filename=\"Devis-" + quote["number"].get<std::string>() + ".pdf\"");
  ASSERT_NE(file_at, std::string::npos);
  // The text was sent with a bare \n and must be written with \r\n, as e-mail requires.
  EXPECT_LT(eml.find("Bonjour,\r\n\tci-joint."), file_at) << "the text comes first";
  // A blank line ends the headers of the attachment's part; 4 skips its \r\n\r\n, and the 7
  // characters after it are where the file begins.
  EXPECT_EQ(eml.compare(eml.find("\r\n\r\n", file_at) + 4, 7, "JVBERi0"), 0);
  // The boundary with two more dashes behind it closes a multipart message; without it the last
  // part would have no end.
  EXPECT_NE(eml.find("--" + boundary + "--\r\n"), std::string::npos);

  auto attached = raw_get("/_test/mail/last/attachment?to=nouvelle@exemple.fr");
  ASSERT_TRUE(attached);
  EXPECT_NE(pdf_text(attached->body).find(quote["number"].get<std::string>()), std::string::npos);

  const auto after = service.get("/quotes/" + id, owner).body;
  EXPECT_EQ(after["lastEmail"]["to"], "nouvelle@exemple.fr");
  EXPECT_TRUE(after["lastEmail"]["at"].is_string());
  // The request asked for the address to be saved. It is written once the mail has gone, as
  // CancelledSendingLeavesNothingAndKeepsTheClientAddress shows from the other side.
  EXPECT_EQ(after["client"]["email"], "nouvelle@exemple.fr") << "the address was to be saved on the client";
  // Once gone, another sending may be prepared.
  EXPECT_EQ(prepare(request("martine@exemple.fr")).status, 200);
}

// Saving the address is asked for here too, so the test sees that a cancelled sending leaves the
// client untouched as well as the quote.
TEST_F(QuoteEmail, CancelledSendingLeavesNothingAndKeepsTheClientAddress) {
  Answer prepared = prepare(request("nouvelle@exemple.fr", true));
  ASSERT_EQ(approve(prepared).status, 200);
  const std::string action = "/actions/" + prepared.body["actionId"].get<std::string>();
  ASSERT_EQ(service.post(action + "/cancel", json::object(), owner).status, 204);
  // Rejecting is still accepted after the cancellation, so cancelling withdraws the approval
  // without closing the action.
  ASSERT_EQ(service.post(action + "/reject", json::object(), owner).status, 204);
  // The actions are run all the same, past the usual delay, to show that nothing was left waiting
  // to go.
  run_due_actions();
  EXPECT_EQ(service.get("/_test/mail/last?to=nouvelle@exemple.fr").status, 404);
  const auto after = service.get("/quotes/" + id, owner).body;
  EXPECT_EQ(after["lastEmail"], nullptr);
  EXPECT_EQ(after["client"]["email"], "martine@exemple.fr");
  // A preparation never approved gives way to the next one.
  Answer left = prepare(request("a@exemple.fr"));
  // Only an approved sending blocks the next preparation. One still waiting for approval is
  // rejected by the service itself when another is prepared for the quote.
  Answer next = prepare(request("b@exemple.fr"));
  ASSERT_EQ(next.status, 200);
  EXPECT_EQ(service.get("/actions/" + left.body["actionId"].get<std::string>(), owner).body["status"], "REJECTED");
}

// An e-mail to a client that is waiting, approved or leaving holds the client's address:
// anonymising waits for it, and once anonymised nothing more leaves to them.
TEST_F(QuoteEmail, AnonymisingWaitsForTheEmailsToTheClient) {
  const std::string client_id = quote["client"]["id"];
  auto anonymise = [&] { return service.post("/clients/" + client_id + "/anonymize", json::object(), owner); };
  // Writes the status straight into the database, because an action is EXECUTING only while its
  // mail is leaving and a test cannot hold it there through the routes.
  auto force_status = [&](const Answer& prepared, const char* status) {
    SQLite::Database db(service.data_dir() + "/pelmar.db", SQLite::OPEN_READWRITE);
    SQLite::Statement q(db, "UPDATE actions SET status = ? WHERE id = ?");
    q.bind(1, status);
    q.bind(2, prepared.body["actionId"].get<std::string>());
    q.exec();
  };

  Answer first = prepare(request("martine@exemple.fr"));
  Answer prepared = prepare(request("martine@exemple.fr"));  // the first one gives way (rejected)
  ASSERT_EQ(prepared.status, 200) << prepared.body.dump();
  // The rows take the same action further each time, from waiting to approved to leaving, so they
  // must run in this order: approve() needs an action that still waits.
  struct {
    const char* status;
    std::function<void()> reach;
  } under_way[] = {
      {"waiting for approval", [] {}},
      {"approved", [&] { ASSERT_EQ(approve(prepared).status, 200); }},
      {"leaving", [&] { force_status(prepared, "EXECUTING"); }},
  };
  for (const auto& c : under_way) {
    c.reach();
    Answer a = anonymise();
    EXPECT_EQ(a.status, 409) << c.status;
    EXPECT_EQ(a.body["error"], "ACTION_EN_COURS") << c.status;
  }
  // Three refused requests must have erased nothing: the name and the address are both still
  // there.
  const auto kept = service.get("/clients/" + client_id + "/overview", owner).body["client"];
  EXPECT_EQ(kept["name"], "Martine Lefèvre");
  EXPECT_EQ(kept["email"], "martine@exemple.fr");
  EXPECT_EQ(kept["anonymizedAt"], nullptr);

  // Once it has left, the client can be anonymised; the earlier, rejected preparation holds nothing back.
  force_status(prepared, "APPROVED");
  // The status was put back to APPROVED just above, so the run picks the action up and the mail
  // leaves for good.
  run_due_actions();
  ASSERT_EQ(service.get("/_test/mail/last?to=martine@exemple.fr").status, 200);
  EXPECT_EQ(service.get("/actions/" + first.body["actionId"].get<std::string>(), owner).body["status"], "REJECTED");
  EXPECT_EQ(anonymise().status, 204);
  EXPECT_EQ(prepare(request("martine@exemple.fr")).body["error"], "CLIENT_ANONYMISE");
}

// A preparation that crossed the anonymisation still leaves nothing: the sending checks the client.
TEST_F(QuoteEmail, NothingLeavesToAClientAnonymisedSinceTheApproval) {
  Answer prepared = prepare(request("nouvelle@exemple.fr"));
  ASSERT_EQ(approve(prepared).status, 200);
  {
    // Written in the database because the route would answer 409 while the approved e-mail waits,
    // as the test before this one checks. The block closes the connection before the actions are
    // run.
    SQLite::Database db(service.data_dir() + "/pelmar.db", SQLite::OPEN_READWRITE);
    SQLite::Statement q(db, "UPDATE clients SET anonymized_at = 1, email = NULL WHERE id = ?");
    q.bind(1, quote["client"]["id"].get<std::string>());
    q.exec();
  }
  run_due_actions();
  EXPECT_EQ(service.get("/_test/mail/last?to=nouvelle@exemple.fr").status, 404);
  const auto action = service.get("/actions/" + prepared.body["actionId"].get<std::string>(), owner).body;
  // The action ends as FAILED and does not stay approved, and the quote shows no last e-mail,
  // since none left.
  EXPECT_EQ(action["status"], "FAILED");
  EXPECT_EQ(service.get("/quotes/" + id, owner).body["lastEmail"], nullptr);
}

// A refused quote can neither be prepared nor proposed as a draft e-mail, with the same code from
// both routes. An accepted one still can be sent.
TEST_F(QuoteEmail, OnlySignedOrAcceptedQuotesAreSent) {
  move(quote, "refuse");
  EXPECT_EQ(prepare(request("a@exemple.fr")).body["error"], "PAS_ENVOYABLE");
  EXPECT_EQ(service.get("/quotes/" + id + "/email-draft", owner).body["error"], "PAS_ENVOYABLE");
  // The client made here has no address of its own; the preparation succeeds because the recipient
  // comes from the request.
  const auto accepted = signed_quote(json::array({line(nullptr, "Pose", 1000)}));
  move(accepted, "accept");
  EXPECT_EQ(
      service.post("/quotes/" + accepted["id"].get<std::string>() + "/email", request("a@exemple.fr"), owner).status,
      200);
}

}  // namespace

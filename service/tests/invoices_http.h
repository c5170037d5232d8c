/*
 * Drives a running service over HTTP for the invoice tests. Building the fixture starts the
 * service, sets its clock and signs the owner in; a test then calls ready() to make the company
 * able to issue, creates clients and articles, and passes the JSON records returned by one call on
 * to the next. The shared state is `owner`, the token most calls are sent with: assigning another
 * token moves the helpers to another organisation, which needs its own setup. Helpers returning an
 * Answer leave the status to the test, while those returning a record or an id mostly check it
 * themselves.
 */
#pragma once
// What the invoice tests share: a service whose clock stands on a known day, a company set up to
// issue, complete clients, articles with stock, accepted quotes, and the invoice calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "company_setup.h"

namespace pelmar::testing {

// The day the invoice tests run on, in Paris.
inline constexpr const char* kTestNow = "2026-03-14T09:00:00.000Z";
// Must stay the Paris date of kTestNow: 09:00 UTC is 10:00 in Paris on that day.
inline constexpr const char* kTestToday = "2026-03-14";

// Members are initialised in the order they are declared, and that order matters: the service must
// run before its clock is set, and the clock must be set before the owner signs in, so that the
// session starts on the test day.
class Invoicing : public ::testing::Test {
 protected:
  ServiceProcess service;
  // Exists for its initialiser, which runs set_clock() between the two members around it.
  bool clock_set = set_clock(kTestNow);
  std::string owner = service.owner_token("patron@exemple.fr");

  // A new session of the owner, for a clock moved past the session's end.
  void sign_in_again(const std::string& email = "patron@exemple.fr") {
    // The request makes the service mail a code, which is read back for the verification, so the
    // two calls cannot be swapped. If the verification fails, `owner` becomes empty. A test that
    // has switched organisation must give the address of its own owner.
    service.post("/auth/login/request", {{"email", email}});
    owner = service.post("/auth/login/verify", {{"email", email}, {"code", service.mailed_code(email)}})
                .body.value("token", "");
  }
  bool set_clock(const std::string& instant) const {
    const Answer moved = service.post("/_test/clock", {{"now", instant}});
    EXPECT_EQ(moved.status, 200) << moved.body.dump();
    // The result is constant and lets the call initialise a member; a failure is reported by the
    // check above.
    return true;
  }

  // A sole trader of Lyon with its rates confirmed (VAT charged with its VAT number, or the franchise).
  void ready(const std::string& charges_vat = "YES", const nlohmann::json& identity = sole_trader_identity()) const {
    set_up_company(service, owner, charges_vat, identity);
    // A company that charges VAT cannot issue without its VAT number (TVA_NUMERO_MANQUANT), so it
    // is part of being ready.
    if (charges_vat == "YES") invoice_settings({{"vatNumber", "FR40732829320"}});
  }
  void invoice_settings(const nlohmann::json& changes) const {
    nlohmann::json s = service.get("/invoice-settings", owner).body;
    // These keys are in what the service returns but are not settings to send back, so they are
    // dropped before the save.
    for (const char* k : {"proposedVatNumber", "counterStartOpen", "counterYear"}) s.erase(k);
    // update() replaces the given keys and keeps the others. A null in `changes` is written as
    // null, not ignored, which is how a test clears the VAT number.
    s.update(changes);
    const Answer saved = put_json(service, "/invoice-settings", s, owner);
    EXPECT_EQ(saved.status, 204) << saved.body.dump();
  }
  void quote_settings(const nlohmann::json& changes) const {
    nlohmann::json s = service.get("/quote-settings", owner).body;
    // The same read, merge and save as for the invoice settings, with no key to drop.
    s.update(changes);
    EXPECT_EQ(put_json(service, "/quote-settings", s, owner).status, 204);
  }

  // A client an invoice may be issued to; `changes` over its fields.
  std::string client(const nlohmann::json& changes = nlohmann::json::object()) const {
    nlohmann::json body = {{"name", "Mme Durand"},
                           {"addressLine1", "4 place du Marché"},
                           {"postalCode", "38000"},
                           {"city", "Grenoble"},
                           {"kind", "PARTICULIER"}};
    // A null value blanks a field, as in {"city", nullptr}, to get a client that is not complete
    // enough for an issue.
    body.update(changes);
    const Answer made = service.post("/clients", body, owner);
    EXPECT_EQ(made.status, 200) << made.body.dump();
    return made.body.value("id", "");
  }
  // An article counted in pieces, with `received` pieces in stock.
  std::string article(const std::string& label, long long price_cents, const std::string& received) const {
    const Answer made = service.post("/catalog",
                                     {{"kind", "ARTICLE"},
                                      {"label", label},
                                      {"reference", nullptr},
                                      {"unit", "PIECE"},
                                      {"unitPriceCents", price_cents},
                                      {"vatCategory", "NORMAL"},
                                      {"purchasePriceCents", nullptr}},
                                     owner);
    EXPECT_EQ(made.status, 200) << made.body.dump();
    const std::string id = made.body.value("id", "");
    // The reception takes pieces as text while stock is read in thousandths: "10" shows as 10000.
    // An empty text skips the call and leaves the article without a reception.
    if (!received.empty()) service.post("/catalog/" + id + "/reception", {{"quantity", received}}, owner);
    return id;
  }
  nlohmann::json stock_of(const std::string& item_id) const {
    const Answer catalog = service.get("/catalog", owner);
    // Stock is read from the catalogue list, so the item is searched for by id.
    for (const auto& item : catalog.body["items"])
      if (item["id"] == item_id) return item["stock"];
    // An unknown item gives null, which makes the caller's comparison fail instead of stopping the
    // test here.
    return nullptr;
  }
  nlohmann::json movements_of(const std::string& item_id) const {
    return service.get("/catalog/" + item_id + "/movements", owner).body["movements"];
  }

  // A free line (hours, a service), or a catalog article's line (pieces, goods).
  static nlohmann::json line(const std::string& label, long long qty_milli, long long price_cents,
                             const std::string& category = "NORMAL", const nlohmann::json& item_id = nullptr) {
    // Quantities are in thousandths, so 1500 is 1,5 hours. Whether an article is given decides
    // both the unit and the nature of the line.
    return {{"catalogItemId", item_id},
            {"label", label},
            {"unit", item_id.is_null() ? "HEURE" : "PIECE"},
            {"qtyMilli", qty_milli},
            {"unitPriceCents", price_cents},
            {"vatCategory", category},
            {"nature", item_id.is_null() ? "SERVICE" : "BIEN"}};
  }
  static nlohmann::json invoice_body(const nlohmann::json& client_id, const nlohmann::json& lines) {
    // The fields a test is not about get plain values here; a test changes the returned object
    // before sending it.
    return {{"clientId", client_id},
            {"site", nullptr},
            {"operationDate", kTestToday},
            {"purchaseOrder", nullptr},
            {"paymentDays", 30},
            {"note", nullptr},
            {"lines", lines}};
  }

  Answer create(const nlohmann::json& body) const { return service.post("/invoices", body, owner); }
  Answer save(const nlohmann::json& invoice, const nlohmann::json& body) const {
    return put_json(service, "/invoices/" + invoice["id"].get<std::string>(), body, owner);
  }
  Answer read(const std::string& id) const { return service.get("/invoices/" + id, owner); }
  Answer read(const nlohmann::json& invoice) const { return read(invoice["id"].get<std::string>()); }
  // Issues what the record shows, as the checking screen does.
  Answer issue(const nlohmann::json& invoice) const {
    // The version and total come from the record passed in, so it must be the latest one. An older
    // or altered copy is refused with FACTURE_CHANGEE, which some tests do on purpose.
    return service.post("/invoices/" + invoice["id"].get<std::string>() + "/issue",
                        {{"updatedAt", invoice["updatedAt"]}, {"totalTtcCents", invoice["totalTtcCents"]}}, owner);
  }
  Answer credit(const nlohmann::json& invoice, const nlohmann::json& body) const {
    return service.post("/invoices/" + invoice["id"].get<std::string>() + "/credit-notes", body, owner);
  }
  // A draft made and issued in one go; the issued record.
  nlohmann::json issued(const nlohmann::json& body) const {
    const Answer draft = create(body);
    // EXPECT and not ASSERT, here and in the other helpers that return a value: ASSERT can be used
    // only in functions returning void.
    EXPECT_EQ(draft.status, 200) << draft.body.dump();
    const Answer done = issue(draft.body);
    EXPECT_EQ(done.status, 200) << done.body.dump();
    return done.body;
  }

  // A quote signed with these lines (and deposit rate), then accepted by its client.
  nlohmann::json accepted_quote(const nlohmann::json& lines, const nlohmann::json& deposit_bp = nullptr,
                                nlohmann::json client_id = nullptr) const {
    if (client_id.is_null()) client_id = client();
    // Shared by all the tests of the process, so every quote gets a draft id of its own. The
    // counter has no lock: call this from one thread at a time.
    static int drafts = 0;
    char local[37];
    // The prefix has 24 characters and the padded counter 12, so 36 and the final null fill
    // `local` exactly.
    std::snprintf(local, sizeof local, "7a2d2e66-3b5a-4d2b-8e6a-%012d", ++drafts);
    nlohmann::json quote_lines = nlohmann::json::array();
    // Each line is copied, so removing `nature`, which quote lines do not carry, leaves the
    // caller's list fit for an invoice.
    for (auto l : lines) {
      l.erase("nature");
      quote_lines.push_back(l);
    }
    const Answer draft = service.post("/quotes",
                                      {{"clientId", client_id},
                                       {"site", "12 rue des Lilas"},
                                       {"note", nullptr},
                                       {"validityDays", 30},
                                       {"depositBp", deposit_bp},
                                       {"lines", quote_lines},
                                       {"editedAt", kTestNow},
                                       {"baseEditedAt", nullptr},
                                       {"localDraftId", local}},
                                      owner);
    EXPECT_EQ(draft.status, 200) << draft.body.dump();
    const Answer signed_ =
        service.post("/quotes/" + draft.body.value("id", "") + "/sign",
                     {{"updatedAt", draft.body["updatedAt"]}, {"totalTtcCents", draft.body["totalTtcCents"]}}, owner);
    EXPECT_EQ(signed_.status, 200) << signed_.body.dump();
    const Answer accepted =
        service.post("/quotes/" + draft.body.value("id", "") + "/accept", nlohmann::json::object(), owner);
    EXPECT_EQ(accepted.status, 200) << accepted.body.dump();
    // Read again after the acceptance, so the caller gets the quote's record with its number,
    // invoice and deposits.
    return service.get("/quotes/" + draft.body.value("id", ""), owner).body;
  }
  Answer from_quote(const nlohmann::json& quote, const std::string& what) const {
    // `what` is the end of the path: "invoice" for the invoice of the quote, "deposit-invoice" for
    // a deposit.
    return service.post("/quotes/" + quote["id"].get<std::string>() + "/" + what, nlohmann::json::object(), owner);
  }
  // A deposit asked on the quote, saved with that mode and value, then issued; the issued record.
  nlohmann::json issued_deposit(const nlohmann::json& quote, const std::string& mode,
                                const nlohmann::json& value) const {
    const Answer draft = from_quote(quote, "deposit-invoice");
    EXPECT_EQ(draft.status, 200) << draft.body.dump();
    // With "POURCENTAGE" the value is in hundredths of a percent (6000 is 60 %); with "DEVIS" it
    // is null and the quote's own rate applies. The issue below uses the saved record, since
    // saving changes the version.
    const Answer saved =
        save(draft.body,
             {{"mode", mode}, {"value", value}, {"operationDate", kTestToday}, {"paymentDays", 30}, {"note", nullptr}});
    EXPECT_EQ(saved.status, 200) << saved.body.dump();
    const Answer done = issue(saved.body);
    EXPECT_EQ(done.status, 200) << done.body.dump();
    return done.body;
  }
  std::string pdf_of(const nlohmann::json& invoice) const {
    // The answer is a file and not JSON, so it is fetched with a plain HTTP client.
    httplib::Client c("127.0.0.1", service.port());
    auto res = c.Get(("/invoices/" + invoice["id"].get<std::string>() + "/pdf").c_str(),
                     {{"Authorization", "Bearer " + owner}});
    // `res` is empty when the connection itself fails, so it is tested before its status is read;
    // the caller then gets an empty text.
    EXPECT_TRUE(res && res->status == 200) << (res ? res->status : 0);
    return res ? res->body : "";
  }
};

}  // namespace pelmar::testing

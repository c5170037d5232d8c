// The connection to the e-invoicing platform and the received invoices, over the real service:
// every refusal of the connection, the mailbox read on refresh, and the answers with their delay.
#include <gtest/gtest.h>

#include "cii_fixtures.h"
#include "company_setup.h"

namespace pelmar::testing {
namespace {
using nlohmann::json;

// Sends bytes as they are, which the inbox route needs for XML and for files that are not
// invoices. With no response at all, the default Answer is returned.
Answer post_raw(const ServiceProcess& s, const std::string& path, const std::string& body, const std::string& token) {
  httplib::Client c("127.0.0.1", s.port());
  auto res = c.Post(path.c_str(), {{"Authorization", "Bearer " + token}}, body, "application/octet-stream");
  Answer a;
  if (!res) return a;
  a.status = res->status;
  a.text = res->body;
  a.headers = res->headers;
  // Parsing with exceptions off marks a body that is not JSON as discarded. It is then turned into
  // null, and the original stays readable in text.
  a.body = json::parse(res->body, nullptr, false);
  if (a.body.is_discarded()) a.body = nullptr;
  return a;
}

// The path of an address the stand-in published (its activation page).
std::string path_of(const std::string& url) {
  // In an http address the mark sits at position 4, so the search for the path starts at 7, past
  // the scheme's two slashes. An address with no slash after its host would make substr throw.
  const auto scheme = url.find("://");
  return url.substr(url.find('/', scheme + 3));
}

// Invoices get in by two steps: a file is put in the platform's inbox through a test route, then a
// refresh makes the service read it. Time moves by advance_clock_ms(), so refresh intervals and
// answer delays are tested without waiting.
class Einvoice : public ::testing::Test {
 protected:
  ServiceProcess service;
  std::string owner = service.owner_token("camille@example.test");

  void SetUp() override { set_up_company(service, owner); }

  // The short way to an active connection, for tests that are not about activation: the test route
  // stands in for the confirmation on the platform's page.
  void connect() {
    const auto url = service.post("/einvoice/activation", json::object(), owner);
    ASSERT_EQ(url.status, 200) << url.body.dump();
    ASSERT_EQ(service.post("/_test/einvoice/activation", {{"outcome", "ACTIF"}}, owner).status, 204);
  }
  // A supplier's invoice delivered and read; its id.
  std::string deliver(const std::string& file = cii_xml()) {
    EXPECT_EQ(post_raw(service, "/_test/einvoice/inbox", file, owner).status, 204);
    // Refreshes too close together are refused with TROP_TOT, so the clock moves more than a
    // minute first. That lets a test call deliver() several times in a row.
    service.advance_clock_ms(61'000);
    EXPECT_EQ(service.post("/einvoice/refresh", json::object(), owner).status, 204);
    const auto list = service.get("/received-invoices", owner);
    // Takes the last invoice listed as the one just delivered, so it relies on the list putting
    // new arrivals at the end.
    return list.body["invoices"].back()["id"].get<std::string>();
  }
  // Fetches on every call, so a check made after the clock has moved sees the new state.
  json detail(const std::string& id) { return service.get("/received-invoices/" + id, owner).body; }
};

TEST_F(Einvoice, ActivationOnThePlatformPageAndItsRefusals) {
  EXPECT_EQ(service.get("/einvoice/status", owner).body["state"], "AUCUN");
  EXPECT_EQ(service.post("/einvoice/refresh", json::object(), owner).body["error"], "AUCUN_BRANCHEMENT");

  // The outage is tested before any activation is open, and lifted again afterwards, so that the
  // next attempt succeeds.
  ASSERT_EQ(service.post("/_test/einvoice/switches", {{"platform", "DOWN"}}, owner).status, 204);
  const auto down = service.post("/einvoice/activation", json::object(), owner);
  EXPECT_EQ(down.status, 503);
  EXPECT_EQ(down.body["error"], "PLATEFORME_INDISPONIBLE");
  ASSERT_EQ(service.post("/_test/einvoice/switches", {{"platform", "UP"}}, owner).status, 204);

  const auto first = service.post("/einvoice/activation", json::object(), owner);
  ASSERT_EQ(first.status, 200);
  const auto url = first.body["url"].get<std::string>();
  // rfind with position 0 tests for a prefix: the activation page must be on this service's own
  // port and under the expected path.
  EXPECT_EQ(url.rfind("http://127.0.0.1:" + std::to_string(service.port()) + "/plateforme/activation/", 0), 0u) << url;
  // A second request while the first is still open is refused, and the status says so too through
  // canActivate.
  const auto again = service.post("/einvoice/activation", json::object(), owner);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["error"], "ACTIVATION_EN_COURS");
  EXPECT_FALSE(service.get("/einvoice/status", owner).body["canActivate"].get<bool>());

  // Ten minutes on, the open activation no longer blocks a new one, whose page replaces it.
  service.advance_clock_ms(10 * 60'000);
  const auto renewed = service.post("/einvoice/activation", json::object(), owner);
  ASSERT_EQ(renewed.status, 200);
  // Renewing withdraws the old page at once, so two valid activation pages never exist side by
  // side in this flow.
  EXPECT_EQ(service.get(path_of(url)).status, 404) << "the first page is no longer valid";

  const auto page = service.get(path_of(renewed.body["url"]));
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.text.find("Atelier Dupré"), std::string::npos);
  EXPECT_NE(page.header("Content-Security-Policy"), "");
  // Posted without a token, like the page read above: the address alone designates the activation
  // being confirmed.
  EXPECT_EQ(service.post(path_of(renewed.body["url"]) + "/confirmer", json::object()).status, 200);
  const auto status = service.get("/einvoice/status", owner).body;
  EXPECT_EQ(status["state"], "ACTIF");
  EXPECT_TRUE(status["activatedAt"].is_string());
  EXPECT_EQ(service.post("/einvoice/activation", json::object(), owner).body["error"], "DEJA_ACTIVE");

  // The same company under another account is refused.
  const auto other = service.owner_token("autre@example.test", "Autre compte");
  // Gives the second account the same company as the first, which is what leads to
  // DEJA_ACTIVE_AILLEURS rather than DEJA_ACTIVE.
  set_up_company(service, other);
  EXPECT_EQ(service.post("/einvoice/activation", json::object(), other).body["error"], "DEJA_ACTIVE_AILLEURS");

  // Without a SIRET there is nothing to activate.
  const auto bare = service.owner_token("nouveau@example.test", "Sans SIRET");
  // This owner never went through set_up_company(), so its company has no SIRET. The status gives
  // the same reason as the refused activation.
  const auto bare_status = service.get("/einvoice/status", bare).body;
  EXPECT_EQ(bare_status["blockedReason"], "SIRET_A_COMPLETER");
  EXPECT_FALSE(bare_status["canActivate"].get<bool>());
  EXPECT_EQ(service.post("/einvoice/activation", json::object(), bare).body["error"], "SIRET_A_COMPLETER");
}

TEST_F(Einvoice, ElsewhereUntilTheDirectoryIsTakenThenDisconnected) {
  const auto url = service.post("/einvoice/activation", json::object(), owner).body["url"].get<std::string>();
  // The other outcome of the activation page, besides /confirmer: the account is known to the
  // platform but its invoices still go elsewhere.
  EXPECT_EQ(service.post(path_of(url) + "/ailleurs", json::object()).status, 200);
  EXPECT_EQ(service.get("/einvoice/status", owner).body["state"], "NON_INSCRIT");
  // Nothing arrives while the invoices still go elsewhere.
  ASSERT_EQ(post_raw(service, "/_test/einvoice/inbox", cii_xml(), owner).status, 204);
  // This refresh succeeds although it brings nothing, and it still counts for the interval: the
  // next one, with the clock not advanced, gets TROP_TOT.
  ASSERT_EQ(service.post("/einvoice/refresh", json::object(), owner).status, 204);
  EXPECT_TRUE(service.get("/received-invoices", owner).body["invoices"].empty());
  EXPECT_EQ(service.post("/einvoice/refresh", json::object(), owner).body["error"], "TROP_TOT");

  ASSERT_EQ(service.post("/einvoice/directory", json::object(), owner).status, 204);
  // Exactly one minute is enough for a new refresh.
  service.advance_clock_ms(60'000);
  ASSERT_EQ(service.post("/einvoice/refresh", json::object(), owner).status, 204);
  // The file put in the inbox before the directory was taken was not lost; it arrives with the
  // first refresh after that.
  EXPECT_EQ(service.get("/received-invoices", owner).body["invoices"].size(), 1u);
  EXPECT_EQ(service.get("/einvoice/status", owner).body["toReview"], 1);

  ASSERT_EQ(service.post("/einvoice/disconnect", json::object(), owner).status, 204);
  const auto status = service.get("/einvoice/status", owner).body;
  EXPECT_EQ(status["state"], "DEBRANCHE");
  // Disconnecting is not final: a new activation is allowed, while a second disconnection finds
  // nothing to undo.
  EXPECT_TRUE(status["canActivate"].get<bool>());
  EXPECT_EQ(service.post("/einvoice/disconnect", json::object(), owner).body["error"], "AUCUN_BRANCHEMENT");
}

TEST_F(Einvoice, ReceivedFilesAreReadAndServedOnlyAsPdf) {
  connect();
  CiiFixture credit;
  // In the CII format, type 381 marks a credit note.
  credit.type = "381";
  credit.number = "AV-12";
  const auto invoice = deliver();
  const auto note = deliver(cii_xml(credit));
  const auto d = detail(invoice);
  EXPECT_EQ(d["sellerName"], "Matériaux Roux");
  EXPECT_EQ(d["totalTtcCents"], 12000);
  EXPECT_EQ(d["state"], "A_REGARDER");
  // Rates are in basis points: 2000 is 20 %.
  EXPECT_EQ(d["vat"][0]["rateBp"], 2000);
  // The credit note's total is stored negative, -12000 where the invoice has 12000, so amounts can
  // be added up without looking at the type.
  EXPECT_EQ(detail(note)["totalTtcCents"], -12000);
  EXPECT_TRUE(detail(note)["isCreditNote"].get<bool>());

  // A bare XML comes with a readable copy, served as a PDF that is never sniffed.
  const auto file = service.get("/received-invoices/" + invoice + "/pdf", owner);
  ASSERT_EQ(file.status, 200);
  EXPECT_EQ(file.text.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(file.header("Content-Type"), "application/pdf");
  EXPECT_EQ(file.header("X-Content-Type-Options"), "nosniff");
  EXPECT_NE(pdf_text(file.text).find("FR-2026-117"), std::string::npos);

  // What the platform could not read never enters; other files are refused at the door.
  EXPECT_EQ(post_raw(service, "/_test/einvoice/inbox", "GIF89a", owner).status, 415);
  ASSERT_EQ(post_raw(service, "/_test/einvoice/inbox", "<not-an-invoice/>", owner).status, 204);
  service.advance_clock_ms(61'000);
  ASSERT_EQ(service.post("/einvoice/refresh", json::object(), owner).status, 204);
  EXPECT_EQ(service.get("/received-invoices", owner).body["invoices"].size(), 2u);
}

TEST_F(Einvoice, AnswersWaitFiveSecondsAndCanBeCancelled) {
  connect();
  const auto id = deliver();
  const auto status = "/received-invoices/" + id + "/status";

  const auto sent = service.post(status, {{"kind", "VALIDEE"}}, owner);
  ASSERT_EQ(sent.status, 200) << sent.body.dump();
  EXPECT_TRUE(sent.body["requestId"].is_string());
  // The answer is only queued at this point. While it waits, another one is refused with EN_COURS.
  EXPECT_EQ(detail(id)["request"]["state"], "EN_ATTENTE");
  EXPECT_EQ(service.post(status, {{"kind", "VALIDEE"}}, owner).body["error"], "EN_COURS");
  ASSERT_EQ(service.post(status + "/cancel", json::object(), owner).status, 204);
  EXPECT_EQ(detail(id)["request"]["state"], "ANNULEE");
  // Cancelling leaves the invoice as it was, so the same answer can be sent again just below.
  EXPECT_EQ(detail(id)["state"], "A_REGARDER");

  ASSERT_EQ(service.post(status, {{"kind", "VALIDEE"}}, owner).status, 200);
  service.advance_clock_ms(4'900);
  EXPECT_EQ(detail(id)["request"]["state"], "EN_ATTENTE") << "not before its time";
  // 4 900 + 100 ms makes exactly five seconds. From that instant the answer counts as sent and
  // cancelling comes too late.
  service.advance_clock_ms(100);
  EXPECT_EQ(service.post(status + "/cancel", json::object(), owner).body["error"], "TROP_TARD");
  EXPECT_EQ(detail(id)["state"], "VALIDEE");
  EXPECT_EQ(detail(id)["request"]["state"], "ENVOYEE");
  // The body is valid, with its reason, so the refusal comes from the invoice's state: VALIDEE can
  // no longer become REFUSEE.
  EXPECT_EQ(service.post(status, {{"kind", "REFUSEE"}, {"reason", "MONTANT_FAUX"}}, owner).body["error"], "NON_PERMIS");
}

TEST_F(Einvoice, NextAnswersByStateAndTheUncertainOne) {
  connect();
  // Sends an answer and moves the clock by the full five-second delay, so the detail returned
  // shows the outcome and not a waiting request.
  const auto settle = [&](const std::string& id, const json& choice) {
    const auto sent = service.post("/received-invoices/" + id + "/status", choice, owner);
    EXPECT_EQ(sent.status, 200) << choice.dump() << sent.body.dump();
    service.advance_clock_ms(5'000);
    return detail(id);
  };
  // Paid straight from "to look at": paying accepts it too.
  const auto paid = deliver();
  EXPECT_EQ(settle(paid, {{"kind", "PAYEE"}, {"paidOn", "2026-09-20"}})["state"], "PAYEE");
  EXPECT_EQ(service
                .post("/received-invoices/" + paid + "/status", {{"kind", "REFUSEE"}, {"reason", "DEJA_RECUE"}}, owner)
                .body["error"],
            "NON_PERMIS");

  const auto refused = deliver();
  EXPECT_EQ(settle(refused, {{"kind", "REFUSEE"}, {"reason", "PAS_COMMANDE"}, {"note", "  Pas chez nous  "}})["state"],
            "REFUSEE");

  // The platform does not say whether the answer left: nothing else until it is sent again.
  const auto uncertain = deliver();
  // Set just before the answer it is meant for, since it applies to the next one.
  ASSERT_EQ(service.post("/_test/einvoice/switches", {{"nextAnswer", "INCERTAINE"}}, owner).status, 204);
  const auto d = settle(uncertain, {{"kind", "VALIDEE"}});
  EXPECT_EQ(d["request"]["state"], "INCERTAINE");
  EXPECT_TRUE(d["canUnblock"].get<bool>());
  // An uncertain answer does not move the invoice: it stays A_REGARDER until the unblocking, after
  // which it becomes VALIDEE.
  EXPECT_EQ(d["state"], "A_REGARDER");
  EXPECT_EQ(service.post("/received-invoices/" + uncertain + "/status", {{"kind", "VALIDEE"}}, owner).body["error"],
            "EN_COURS");
  ASSERT_EQ(service.post("/received-invoices/" + uncertain + "/status/unblock", json::object(), owner).status, 204);
  EXPECT_EQ(detail(uncertain)["state"], "VALIDEE");
  EXPECT_FALSE(detail(uncertain)["canUnblock"].get<bool>());
  // Unblocking works only while an answer is uncertain; once settled, there is nothing to send
  // again.
  EXPECT_EQ(service.post("/received-invoices/" + uncertain + "/status/unblock", json::object(), owner).body["error"],
            "NON_PERMIS");

  // The answer's body is checked: unknown kinds and missing reasons or dates are refused.
  const auto open = deliver();
  // Sent on an invoice that has had no answer yet, so each 400 comes from the body and not from
  // the state. Besides the missing fields, the list holds a payment date in 1999, a reason on an
  // acceptance, and a note of 201 characters.
  for (const auto& bad :
       {json{{"kind", "PAYEE"}}, json{{"kind", "REFUSEE"}}, json{{"kind", "AUTRE"}},
        json{{"kind", "PAYEE"}, {"paidOn", "1999-12-31"}}, json{{"kind", "VALIDEE"}, {"reason", "MONTANT_FAUX"}},
        json{{"kind", "REFUSEE"}, {"reason", "MONTANT_FAUX"}, {"note", std::string(201, 'a')}}})
    EXPECT_EQ(service.post("/received-invoices/" + open + "/status", bad, owner).status, 400) << bad.dump();
}

}  // namespace
}  // namespace pelmar::testing

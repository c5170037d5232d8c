// The check of a draft before it is issued: whether it would leave through the platform, and what
// the platform would refuse in it.
#include <gtest/gtest.h>

#include "invoices_http.h"

namespace pelmar::testing {
namespace {
using nlohmann::json;

// Adds the platform connection to the invoicing fixture. Each test calls ready() first, then
// connect() when it needs a connected company, then check(), which goes from a client to a draft
// to the answer about that draft.
class EinvoiceCheck : public Invoicing {
 protected:
  // Opens an activation and has the test route settle it as ACTIF. A failed ASSERT leaves only
  // this helper, not the test that called it.
  void connect() {
    ASSERT_EQ(service.post("/einvoice/activation", json::object(), owner).status, 200);
    ASSERT_EQ(service.post("/_test/einvoice/activation", {{"outcome", "ACTIF"}}, owner).status, 204);
  }
  // Makes a new client and draft on every call, so checks within a test do not share a draft. The
  // updatedAt and total sent are the ones the draft was just created with, so they match what the
  // service holds.
  json check(const json& client_changes) {
    const auto draft = create(invoice_body(client(client_changes), json::array({line("Pose", 2000, 4500)})));
    EXPECT_EQ(draft.status, 200) << draft.body.dump();
    const auto answer =
        service.post("/invoices/" + draft.body["id"].get<std::string>() + "/einvoice-check",
                     {{"updatedAt", draft.body["updatedAt"]}, {"totalTtcCents", draft.body["totalTtcCents"]}}, owner);
    EXPECT_EQ(answer.status, 200) << answer.body.dump();
    return answer.body;
  }
};

// The directory switch in the route test names this same SIREN; the two must change together.
const json kBusiness = {{"name", "SARL Roux"}, {"kind", "PROFESSIONNEL"}, {"siren", "552081317"}};

TEST_F(EinvoiceCheck, RouteByClientConnectionDirectoryAndPlatform) {
  ready();
  EXPECT_EQ(check(kBusiness)["route"], "EMAIL") << "not connected";
  connect();
  EXPECT_EQ(check(json::object())["route"], "EMAIL") << "a private person";
  const auto through = check(kBusiness);
  EXPECT_EQ(through["route"], "PLATEFORME");
  EXPECT_TRUE(through["problems"].empty());
  EXPECT_FALSE(through["outsideDirectory"].get<bool>());

  ASSERT_EQ(service.post("/_test/einvoice/switches", {{"outsideDirectory", {"552081317"}}}, owner).status, 204);
  const auto outside = check(kBusiness);
  EXPECT_EQ(outside["route"], "EMAIL");
  EXPECT_TRUE(outside["outsideDirectory"].get<bool>());
  // The directory exclusion is cleared in the same request, so the platform being down is what
  // turns the route to A_VERIFIER.
  ASSERT_EQ(service.post("/_test/einvoice/switches", {{"outsideDirectory", json::array()}, {"platform", "DOWN"}}, owner)
                .status,
            204);
  EXPECT_EQ(check(kBusiness)["route"], "A_VERIFIER");
}

TEST_F(EinvoiceCheck, WhatThePlatformWouldRefuseIsSaidBeforeIssuing) {
  ready();
  connect();
  // A copy, since kBusiness is shared by the tests and constant.
  json no_city = kBusiness;
  no_city["city"] = nullptr;
  const auto refused = check(no_city);
  // A problem does not change the route: the invoice would still go through the platform, and the
  // refusal is reported beside it.
  EXPECT_EQ(refused["route"], "PLATEFORME");
  ASSERT_EQ(refused["problems"].size(), 1u);
  EXPECT_EQ(refused["problems"][0], "L'adresse du client doit comporter un code postal et une ville.");
}

}  // namespace
}  // namespace pelmar::testing

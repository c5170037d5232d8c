// The bodies of the invoice routes against the shared table of cases (contracts/invoice_inputs.json),
// sent to the running binary: every refused case answers 400 with its first issue, every accepted
// one is taken (its ids replaced by records of the organisation).
#include <fstream>

#include "invoices_http.h"

using nlohmann::json;
using pelmar::testing::Answer;

namespace {

json table(const std::string& name) {
  std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/invoice_inputs.json");
  return json::parse(in).at(name);
}

json body_of(const json& table, const json& c) {
  json body = table.at("base");
  const json set = c.value("set", json::object()), unset = c.value("unset", json::array());
  for (const auto& [key, value] : set.items()) body[key] = value;
  for (const auto& key : unset) body.erase(key.get<std::string>());
  return body;
}

// The placeholder ids of the table become records of the organisation.
json with_ids(json body, const std::map<std::string, std::string>& ids) {
  if (body.is_string() && ids.count(body.get<std::string>())) return ids.at(body.get<std::string>());
  if (body.is_structured())
    for (auto& v : body) v = with_ids(v, ids);
  return body;
}

constexpr const char* kFirst = "5e0f2a3c-1b7d-4e8a-9c6f-000000000001";
constexpr const char* kSecond = "5e0f2a3c-1b7d-4e8a-9c6f-000000000002";

class InvoiceInputs : public pelmar::testing::Invoicing {
 protected:
  // Each case of the table through `send`: refused ones with their issue, accepted ones with 200.
  void run(const std::string& name, const std::function<Answer(const json&)>& send) {
    const auto t = table(name);
    for (const auto& c : t.at("cases")) {
      SCOPED_TRACE(name + ": " + c.at("about").get<std::string>());
      const Answer a = send(body_of(t, c));
      if (c.contains("issue")) {
        ASSERT_EQ(a.status, 400) << a.body.dump();
        EXPECT_EQ(a.body["error"], "INVALIDE");
        EXPECT_EQ(a.body["issues"][0], c["issue"]) << a.body.dump();
      } else {
        EXPECT_EQ(a.status, 200) << a.body.dump();
      }
    }
  }
};

TEST_F(InvoiceInputs, InvoiceDraftsFollowTheSharedCases) {
  ready();
  const auto quote = accepted_quote(json::array({line("Pose", 1000, 10000)}));
  const std::map<std::string, std::string> ids = {{kFirst, client()}, {kSecond, quote["id"]}};
  const auto draft = create(invoice_body(nullptr, json::array())).body;
  run("invoice", [&](const json& body) {
    const auto sent = with_ids(body, ids);
    // The quote is an origin: a new draft may name it once, a saved draft keeps its own.
    if (sent.value("quoteId", json()).is_string()) {
      Answer made = create(sent);
      if (made.status == 200)
        service.post("/invoices/" + made.body["id"].get<std::string>() + "/discard", json::object(), owner);
      return made;
    }
    return save(draft, sent);
  });
}

TEST_F(InvoiceInputs, DepositDraftsFollowTheSharedCases) {
  ready();
  const auto quote = accepted_quote(json::array({line("Pose", 1000, 10000)}), 3000);
  const auto deposit = from_quote(quote, "deposit-invoice").body;
  run("deposit", [&](const json& body) { return save(deposit, body); });
}

TEST_F(InvoiceInputs, CreditNotesFollowTheSharedCases) {
  ready();
  const auto customer = client();
  run("creditNote", [&](const json& body) {
    // A fresh invoice each time, whose two lines the placeholders name.
    const auto invoice = issued(invoice_body(customer, {line("Pose", 3000, 1000), line("Dépose", 3000, 500)}));
    const std::map<std::string, std::string> ids = {{kFirst, invoice["lines"][0]["id"]},
                                                    {kSecond, invoice["lines"][1]["id"]}};
    return credit(invoice, with_ids(body, ids));
  });
}

TEST_F(InvoiceInputs, PaymentsFollowTheSharedCases) {
  ready();
  const auto invoice = issued(invoice_body(client(), json::array({line("Pose", 1000, 10000)})));
  run("payment", [&](const json& body) {
    return service.post("/invoices/" + invoice["id"].get<std::string>() + "/payments", body, owner);
  });
}

TEST_F(InvoiceInputs, IssueRequestsFollowTheSharedCases) {
  ready();
  const auto draft = create(invoice_body(nullptr, json::array())).body;
  // The platform check reads the same request, and answers a draft whatever it holds.
  run("issue", [&](const json& body) {
    return service.post("/invoices/" + draft["id"].get<std::string>() + "/einvoice-check", body, owner);
  });
  const Answer refused = service.post("/invoices/" + draft["id"].get<std::string>() + "/issue",
                                      {{"updatedAt", "hier"}, {"totalTtcCents", 0}}, owner);
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.body["issues"][0]["path"], "updatedAt");
}

}  // namespace

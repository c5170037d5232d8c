// The company setup on the running binary: the onboarding state derived from what is
// stored, directory lookups, taxes, the prefill from old invoices, signature and stamp.
#include <gtest/gtest.h>

#include <future>

#include "company_client.h"
#include "pdf_fixtures.h"
#include "service_process.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::ServiceProcess;
namespace t = pelmar::testing;

namespace {

const json kEmpty = json::object();
// The lookup tests expect FOUND for this number. Its Luhn sum is 50, a multiple of ten; ending it
// in 4 instead of 3 makes the sum 51, which is why 81234567800014 serves as the failing SIRET
// below.
constexpr const char* kFound = "81234567800013";
// A stroke of ink on the smallest canvas the program's signature step draws (50 × 20).
constexpr const char* kPng =
    "iVBORw0KGgoAAAANSUhEUgAAADIAAAAUCAYAAADPym6aAAAABmJLR0QA/wD/AP+gvaeTAAABYklEQVRIie2VsUrEQBCG/5lTTGWR"
    "5i7JnaeFoI0oBxZe7AQfwTfwRXwtwSYpBK8QETtFuSwJWAoi6oxFTrAw2TPkAkK+JkVmdr/Z/UmAlpaW/0wnCIJdz/OObYVLTdjM"
    "y2g0WjbG7BDREYAQwIGqukT0BGBY1kuNGBbguu6q4zj7yKXHs6dTUD40xjwVrdXojXS73Q1mDpk5VNUQwDbsh5kAiJh5paxokTfS"
    "6fV6W0Q0nokfAli3NRHRPYBYRCJVjdM0vZ1ns9oG+S3fAFxL2weAawAxEUWqemGMea6yf+VB/pjvb16Qi0cAzpk5nk6nr1UdfjL3"
    "IIPBwBeR8SzbYwB7ANjSlgK4Qi4ee553OZlM3ivbllA6SL/f3xSRM+SnHVjWUgB3RBSJSCQiUZZlD3WJ2ij9aonIG4CTgte15bsO"
    "rNHyff8RwBoWmO86sP5HVPWUmbMkSW4AfDbg1NLSsgC+ANU+f03iMvqnAAAAAElFTkSuQmCC";
// One pixel: a PNG, but not a signature the program draws.
constexpr const char* kPixel =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

// A valid set of answers, with overrides replacing whole top-level keys. An override of nullptr
// stores a JSON null and keeps the key, which is how the tests blank an answer without making it
// an absent field.
json micro_answers(json overrides = json::object()) {
  json a = {{"territory", "FR_METRO"},
            {"isMicro", true},
            {"microActivity", "SERVICES_BIC"},
            {"cfpCategory", "ARTISAN"},
            {"vlOption", false},
            {"activityStart", nullptr},
            {"chargesVat", "NO"},
            {"declarationPeriod", "TRIMESTRIELLE"},
            {"secondMicroActivity", nullptr}};
  a.update(overrides);
  return a;
}

// Each line feeds one part of the expected extraction: the heading gives DEVIS, "te" gives TU, the
// second line is the one offer, and the total must not become another. \200 is byte 0x80, the euro
// sign in PDF's WinAnsi encoding.
std::string invoice_pdf() {
  return t::pdf_of_lines(
      {"DEVIS 2024-07", "Pose de carrelage : 45,00 \200", "Salut, je te propose ceci", "Total : 45,00 \200"});
}

// GoogleTest builds a new fixture object for each test, so each test has its own ServiceProcess
// and its own owner; switches, clock changes and stored answers are set up anew by the test that
// needs them.
class Company : public ::testing::Test {
 protected:
  ServiceProcess service;
  // Must stay declared after service: members are initialised in declaration order, and this one
  // already calls the service.
  std::string owner = service.owner_token("patronne@exemple.fr");

  json state() const { return service.get("/onboarding", owner).body; }
  Answer put(const std::string& path, const json& body) const { return t::put(service, path, body, owner); }
  // Builds the body for PUT /company/identity from a live lookup, adding the source that the
  // lookup's identity lacks. It uses the same capped route as the lookup test, so a call after the
  // cap is reached would bring back no identity.
  json found_identity() const {
    json identity = service.get(std::string("/company/lookup?siret=") + kFound, owner).body["identity"];
    identity["source"] = "SIRENE";
    return identity;
  }
  // Takes two steps: the owner adds a field user and receives a code, then the pairing call, made
  // without a token, trades that code for the worker's own token. If either step fails there is no
  // token string, and get throws, which fails the test.
  std::string field_worker() const {
    Answer added = service.post("/team/field-users", {{"displayName", "Louis"}}, owner);
    return service.post("/auth/pair", {{"code", added.body["code"]}}).body["token"].get<std::string>();
  }
  // The ASSERT only leaves this helper, not the calling test, so a refused switch is reported as a
  // failure while the test carries on. A switch stays set in the service until another call
  // changes it.
  void switches(const json& body) const { ASSERT_EQ(service.post("/_test/company/switches", body).status, 200); }
};

// Walks the whole journey in order: IDENTITY, TRADE_PACK, TAXES, ACCOUNTANT, MEMORY, SIGNATURE,
// then null. The state is fetched again after each write, since a json copy taken earlier does not
// follow the service.
TEST_F(Company, JourneyMovesOnAsAnswersAreStored) {
  json s = state();
  EXPECT_EQ(s["completed"], false);
  EXPECT_EQ(s["nextStep"], "IDENTITY");
  EXPECT_EQ(s["memoryImport"], true);

  ASSERT_EQ(put("/company/identity", found_identity()).status, 204);
  s = state();
  EXPECT_EQ(s["nextStep"], "TRADE_PACK");
  EXPECT_EQ(s["identity"]["source"], "SIRENE");
  EXPECT_EQ(s["identity"]["legalName"], "Atelier Martin Rénovation");

  ASSERT_EQ(put("/company/trade-pack", {{"tradePack", "CHANTIER"}}).status, 204);
  EXPECT_EQ(service.get("/me", owner).body["organization"]["tradePack"], "CHANTIER");
  EXPECT_EQ(state()["nextStep"], "TAXES");

  // Postponing a step moves the journey on without inventing an answer: the next step becomes
  // ACCOUNTANT while taxes stays null.
  ASSERT_EQ(service.post("/onboarding/taxes/later", kEmpty, owner).status, 204);
  EXPECT_EQ(state()["nextStep"], "ACCOUNTANT");
  EXPECT_EQ(state()["taxes"], nullptr);
  ASSERT_EQ(put("/company/accountant", {{"hasAccountant", false}}).status, 204);
  EXPECT_EQ(state()["nextStep"], "MEMORY");
  // The extra pair of braces around the offer matters: it makes "offers" an array holding one
  // object rather than the object itself. The spaces around the label are there to be trimmed, as
  // checked below.
  const json habits = {{"offers", {{{"label", " Pose de parquet "}, {"usualPriceCents", 4500}}}},
                       {"workDays", {"MON", "TUE"}},
                       {"workHours", {{"start", "08:00"}, {"end", "17:30"}}},
                       {"clientAddress", "VOUS"},
                       {"tone", nullptr}};
  ASSERT_EQ(put("/company/memory", habits).status, 204);
  s = state();
  EXPECT_EQ(s["memory"]["offers"][0]["label"], "Pose de parquet");
  EXPECT_EQ(s["nextStep"], "SIGNATURE");
  ASSERT_EQ(service.post("/onboarding/signature/later", kEmpty, owner).status, 204);
  s = state();
  EXPECT_EQ(s["nextStep"], nullptr);
  EXPECT_EQ(s["completed"], true);
  EXPECT_EQ(s["hasAccountant"], false);
}

TEST_F(Company, SkippedJourneyIsCompletedForEveryOrganisation) {
  switches({{"journey", "SKIPPED"}});
  EXPECT_EQ(state()["completed"], true);
  EXPECT_EQ(state()["nextStep"], nullptr);
  // Switching back puts the same organisation at IDENTITY again, which shows that skipping stored
  // no completion for it.
  switches({{"journey", "ASKED"}});
  EXPECT_EQ(state()["nextStep"], "IDENTITY");
}

TEST_F(Company, LookupAnswersLikeTheDirectory) {
  // A null lookup_status marks the refused numbers, for which only the HTTP status is compared.
  // Masked, closed and unknown companies still answer 200, with the outcome in the body. Fourteen
  // zeros have a Luhn sum of 0 and would pass that check alone, yet 400 is expected.
  struct {
    std::string siret;
    int status;
    const char* lookup_status;
  } cases[] = {
      {"812 345 678 00013", 200, "FOUND"},  {"52109876500014", 200, "MASKED"}, {"30214567800017", 200, "CLOSED"},
      {"73282932000074", 200, "NOT_FOUND"}, {"81234567800014", 400, nullptr},  {"00000000000000", 400, nullptr},
  };
  for (const auto& c : cases) {
    // The first number contains spaces, which have to be percent-encoded to travel in a query
    // string; the service is expected to accept them.
    Answer a = service.get("/company/lookup?siret=" + httplib::detail::encode_query_param(c.siret), owner);
    EXPECT_EQ(a.status, c.status) << c.siret;
    if (c.lookup_status) EXPECT_EQ(a.body["status"], c.lookup_status) << c.siret;
  }
  Answer found = service.get(std::string("/company/lookup?siret=") + kFound, owner);
  EXPECT_EQ(found.body["suggestedTradePack"], "CHANTIER");
  EXPECT_EQ(found.body["suggestedTerritory"], "FR_METRO");
  EXPECT_EQ(found.body["suggestedActivityStart"], "2021-03-15");

  switches({{"directory", "UNAVAILABLE"}});
  Answer off = service.get(std::string("/company/lookup?siret=") + kFound, owner);
  EXPECT_EQ(off.body["status"], "UNAVAILABLE");
  // Comparing the whole object proves that only the requested SIRET comes back, with no name or
  // address from the successful lookup just before.
  EXPECT_EQ(off.body["identity"], json({{"siret", kFound}}));
  switches({{"directory", "AVAILABLE"}});

  int last = 200;
  // Stops at the first answer other than 200. If 30 more lookups all succeed, last is still 200
  // and the check fails; the exact cap is deliberately not pinned, as the lookups above may count
  // towards it.
  for (int i = 0; i < 30 && last == 200; ++i)
    last = service.get(std::string("/company/lookup?siret=") + kFound, owner).status;
  EXPECT_EQ(last, 429) << "lookups are not capped";
  // The worker gets 403 rather than 429, so the role is what refuses this request, even right
  // after the owner met the cap.
  EXPECT_EQ(service.get(std::string("/company/lookup?siret=") + kFound, field_worker()).status, 403);
}

TEST_F(Company, IdentityIsCheckedAndACorrectionIsNotLabelledAsTheDirectorys) {
  // The body still claims SIRENE as its source. Reading back MANUAL therefore shows that the
  // service decides the label itself once the address differs from the directory's.
  json corrected = found_identity();
  corrected["addressLine1"] = "14 rue des Lilas";
  ASSERT_EQ(put("/company/identity", corrected).status, 204);
  EXPECT_EQ(state()["identity"]["source"], "MANUAL");

  // Valid on its own, and the base for the refusals below. It also carries values to be
  // normalised: the name loses its outer spaces, the blank second address line becomes null, and
  // postal code 97411 sets the time zone to Indian/Reunion.
  json manual = {{"siret", nullptr},
                 {"legalName", "  Jo Peinture "},
                 {"addressLine1", "1 place Ronde"},
                 {"addressLine2", "  "},
                 {"postalCode", "97411"},
                 {"city", "Saint-Pierre"},
                 {"legalFormCode", "1000"},
                 {"nafCode", nullptr},
                 {"nafNomenclature", nullptr},
                 {"source", "MANUAL"}};
  ASSERT_EQ(put("/company/identity", manual).status, 204);
  json saved = state()["identity"];
  EXPECT_EQ(saved["legalName"], "Jo Peinture");
  EXPECT_EQ(saved["addressLine2"], nullptr);
  EXPECT_EQ(service.get("/me", owner).body["organization"]["timeZone"], "Indian/Reunion");

  // Each change is laid over the valid identity by itself, so the first issue must point at that
  // field. An unknown field is refused rather than ignored, and an activity code without its
  // nomenclature is reported on nafCode, not on the missing partner.
  struct {
    const char* what;
    json change;
    const char* path;
  } refused[] = {
      {"unknown field", {{"website", "https://jo.fr"}}, "website"},
      {"e-mail that is not one", {{"email", "jo@peinture"}}, "email"},
      {"phone too long", {{"phone", std::string(21, '0')}}, "phone"},
      {"SIRET failing its check", {{"siret", "81234567800014"}}, "siret"},
      {"control character", {{"legalName", "Jo\x01"}}, "legalName"},
      {"four-digit postal code", {{"postalCode", "9741"}}, "postalCode"},
      {"activity code without nomenclature", {{"nafCode", "43.32A"}}, "nafCode"},
      {"three-digit legal form", {{"legalFormCode", "100"}}, "legalFormCode"},
      {"name too long", {{"legalName", std::string(201, 'a')}}, "legalName"},
  };
  for (const auto& c : refused) {
    json body = manual;
    body.update(c.change);
    Answer a = put("/company/identity", body);
    EXPECT_EQ(a.status, 400) << c.what;
    EXPECT_EQ(a.body["issues"][0]["path"], c.path) << c.what;
  }
}

TEST_F(Company, TaxesAreConfirmedExactlyAsPreviewed) {
  Answer preview = service.post("/company/tax-settings/preview", micro_answers(), owner);
  ASSERT_EQ(preview.status, 200);
  ASSERT_EQ(preview.body["status"], "OK");
  // Two rows are expected: one for the activity and one for the training category. With vlOption
  // false and chargesVat "NO", no income tax or VAT row joins them. The list is kept whole because
  // confirming means sending it back unchanged.
  const json rates = preview.body["rates"];
  ASSERT_EQ(rates.size(), 2u);
  EXPECT_EQ(rates[0]["rateBp"], 2120);
  EXPECT_EQ(rates[0]["verifiedOn"], "2026-12-13");

  // One altered rate, 2000 for 2120, is enough for a 409, and so is an empty list. Taxes must
  // still be null afterwards, so a refused confirmation leaves nothing behind.
  json changed = rates;
  changed[0]["rateBp"] = 2000;
  EXPECT_EQ(service.post("/company/tax-settings", {{"answers", micro_answers()}, {"rates", changed}}, owner).status,
            409);
  EXPECT_EQ(
      service.post("/company/tax-settings", {{"answers", micro_answers()}, {"rates", json::array()}}, owner).status,
      409);
  EXPECT_EQ(state()["taxes"], nullptr);

  ASSERT_EQ(service.post("/company/tax-settings", {{"answers", micro_answers()}, {"rates", rates}}, owner).status, 204);
  json s = state();
  EXPECT_EQ(s["taxes"]["answers"], micro_answers());
  EXPECT_EQ(s["taxes"]["rates"], rates);
  EXPECT_EQ(s["taxesStale"], false);
  EXPECT_EQ(s["taxesIncomplete"], false);

  // Before the table's first date no row is in force: what was confirmed no longer matches.
  ASSERT_EQ(service.post("/_test/clock", {{"now", "2025-12-01T10:00:00.000Z"}}).status, 200);
  // Nothing but the clock has changed since taxesStale was false, so the flag has to be worked out
  // when the state is read, not frozen at confirmation.
  EXPECT_EQ(state()["taxesStale"], true);
}

TEST_F(Company, TaxAnswersBreakingTheirRulesAreRefused) {
  // Starting from valid answers, each case breaks one rule. LIBERAL_BNC fails because the first
  // activity is SERVICES_BIC, so neither of the two is goods. The company case also nulls every
  // micro-only answer, leaving the second activity as the only thing wrong. 2026 is not a leap
  // year, so it has no 29 February.
  struct {
    const char* what;
    json answers;
    const char* message;
  } cases[] = {
      {"VENTE twice", micro_answers({{"microActivity", "VENTE"}, {"secondMicroActivity", "VENTE"}}),
       "deuxième activité incohérente"},
      {"second activity without goods", micro_answers({{"secondMicroActivity", "LIBERAL_BNC"}}),
       "deuxième activité incohérente"},
      {"second activity of a company",
       micro_answers({{"isMicro", false},
                      {"microActivity", nullptr},
                      {"cfpCategory", nullptr},
                      {"vlOption", nullptr},
                      {"declarationPeriod", nullptr},
                      {"secondMicroActivity", "VENTE"}}),
       "deuxième activité incohérente"},
      {"micro without training category", micro_answers({{"cfpCategory", nullptr}}),
       "réponses micro-entrepreneur incohérentes"},
      {"micro without rhythm", micro_answers({{"declarationPeriod", nullptr}}), "rythme de déclaration incohérent"},
      {"impossible day", micro_answers({{"activityStart", "2026-02-29"}}), "date inexistante"},
  };
  for (const auto& c : cases) {
    Answer a = service.post("/company/tax-settings/preview", c.answers, owner);
    EXPECT_EQ(a.status, 400) << c.what;
    bool said = false;
    // One bad answer may raise several issues, so the message is looked for among all of them and
    // their order is left open.
    for (const auto& issue : a.body["issues"]) said = said || issue["message"] == c.message;
    EXPECT_TRUE(said) << c.what << ": " << a.body.dump();
  }
}

TEST_F(Company, ProposalReadsAnOldInvoice) {
  Answer read = t::upload(service, "/company/memory/proposal", invoice_pdf(), "application/pdf", owner);
  ASSERT_EQ(read.status, 200);
  EXPECT_EQ(read.body, json::parse(R"({"ok": true, "extraction": {"kind": "DEVIS", "clientAddress": "TU",
      "offers": [{"label": "Pose de carrelage", "priceCents": 4500}]}})"));

  // The media type says PDF but the bytes do not, so 415 has to come from looking at the content.
  EXPECT_EQ(t::upload(service, "/company/memory/proposal", "GIF89a not a pdf", "application/pdf", owner).status, 415);
  // 5'242'881 is one byte over 5 MiB (5 × 1024 × 1024 = 5'242'880). No body follows the headers,
  // so a service that waited for it could not answer here. Twelve characters keep the protocol and
  // code and drop the reason phrase.
  EXPECT_EQ(t::announced_upload_status(service, "/company/memory/proposal", 5'242'881, owner).substr(0, 12),
            "HTTP/1.1 413");

  // The same readable PDF is sent under both switches, so the reason can only come from the
  // reader's state.
  switches({{"reader", "BUDGET"}});
  EXPECT_EQ(t::upload(service, "/company/memory/proposal", invoice_pdf(), "application/pdf", owner).body["reason"],
            "BUDGET");
  switches({{"reader", "INDISPONIBLE"}});
  EXPECT_EQ(t::upload(service, "/company/memory/proposal", invoice_pdf(), "application/pdf", owner).body["reason"],
            "INDISPONIBLE");
}

// Files made to overwhelm a reader: each is answered within the reader's bounds, and the
// service goes on reading other files meanwhile.
TEST_F(Company, ProposalOfHostileFilesEndsWithinBounds) {
  // A content stream with a heading and one sold line, giving the extraction in `read`. Nothing in
  // it addresses the client, hence the null clientAddress.
  const std::string head =
      "BT /F1 12 Tf 50 800 Td (FACTURE 2025-001) Tj 0 -20 Td (Pose de carrelage : 45,00 \200) Tj ET";
  const json read = json::parse(R"({"ok": true, "extraction": {"kind": "FACTURE", "clientAddress": null,
      "offers": [{"label": "Pose de carrelage", "priceCents": 4500}]}})");
  const json unreadable = {{"ok", false}, {"reason", "ILLISIBLE"}};
  // Letters at 800 places of the page, each place drawn again and again.
  std::string letters = "BT /F1 9 Tf";
  // Ten columns 55 apart and 80 rows 10 apart make the 800 places. With five letters at each, one
  // drawing holds 4 000 letters, and 3 000 drawings make the twelve million named below.
  for (int row = 0; row < 80; ++row)
    for (int column = 0; column < 10; ++column)
      letters += " 1 0 0 1 " + std::to_string(column * 55) + " " + std::to_string(20 + row * 10) + " Tm (abcde) Tj";
  letters += " ET";
  const auto repeated = [](const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
  };
  // A page drawing stream 0 `times` times, then its text (stream 1).
  const auto again_and_again = [](int times) {
    // The parentheses matter: braces would build a two-element list of times and 0. For times = 3
    // the result is {0, 0, 0, 1}, so the page's text comes after all the repeated drawing.
    std::vector<int> contents(times, 0);
    contents.push_back(1);
    return contents;
  };
  // The long line is passed over while the sold line in the other stream is still found, so that
  // file reads normally. In the other two the text comes only after the heavy drawing, and they
  // must end as ILLISIBLE instead of holding the reader.
  struct {
    const char* what;
    std::string pdf;
    json answer;
  } cases[] = {
      {"one line of 50 000 characters on a wide page",
       t::WrittenPdf({head, "BT /F1 0.5 Tf 50 760 Td (Pose " + repeated("abcdefghi ", 4998) + ": 10,00 \200) Tj ET"})
           .page_size(14400, 842)
           .bytes(),
       read},
      {"a page drawing a compressed megabyte of white space 5 000 times before its text",
       t::WrittenPdf({std::string(1 << 20, ' '), head}).page(again_and_again(5000)).bytes(), unreadable},
      {"a page drawing twelve million letters", t::WrittenPdf({letters, head}).page(again_and_again(3000)).bytes(),
       unreadable},
  };
  // std::launch::async starts every upload at once; a deferred launch would wait for get() and
  // leave the ordinary upload below without company. The tasks refer to elements of cases, which
  // must outlive them.
  std::vector<std::future<Answer>> answers;
  for (const auto& c : cases)
    answers.push_back(std::async(std::launch::async, [&] {
      return t::upload(service, "/company/memory/proposal", c.pdf, "application/pdf", owner);
    }));
  const auto ordinary = t::upload(service, "/company/memory/proposal", invoice_pdf(), "application/pdf", owner);
  EXPECT_EQ(ordinary.body["ok"], true);
  for (size_t i = 0; i < answers.size(); ++i) {
    const auto answer = answers[i].get();
    // A file the reader gives up on is still a 200, with the failure told by ok and reason. An
    // answer slower than upload's 30-second read timeout would arrive as a default Answer and fail
    // the comparison.
    EXPECT_EQ(answer.status, 200) << cases[i].what;
    EXPECT_EQ(answer.body, cases[i].answer) << cases[i].what;
  }
  EXPECT_EQ(service.get("/me", owner).status, 200);
}

TEST_F(Company, SignatureIsAStrictPngSeenByTheOwnerOnly) {
  EXPECT_EQ(t::get_file(service, "/company/signature", owner).status, 404);
  // A lenient base64 decoder might skip the newline or decode the padded piece separately; both
  // must be refused. Cutting at 400 characters, a multiple of four, keeps the base64 well formed,
  // so only the PNG inside is incomplete. The last cases use the good image, so the source or the
  // extra field alone causes the refusal.
  struct {
    const char* what;
    json body;
  } refused[] = {
      {"line breaks in the text", {{"imagePngBase64", std::string(kPng).insert(20, "\n")}, {"source", "DRAWN"}}},
      {"chunks encoded apart", {{"imagePngBase64", std::string("iVBORw==") + kPng}, {"source", "DRAWN"}}},
      {"not a PNG", {{"imagePngBase64", "R0lGODlhAQABAAAAACw="}, {"source", "DRAWN"}}},
      {"a PNG cut short", {{"imagePngBase64", std::string(kPng).substr(0, 400)}, {"source", "DRAWN"}}},
      {"smaller than the drawing's canvas", {{"imagePngBase64", kPixel}, {"source", "DRAWN"}}},
      {"unknown source", {{"imagePngBase64", kPng}, {"source", "SCAN"}}},
      {"empty", {{"imagePngBase64", ""}, {"source", "PHOTO"}}},
      {"unknown field", {{"imagePngBase64", kPng}, {"source", "PHOTO"}, {"width", 1}}},
  };
  for (const auto& c : refused) EXPECT_EQ(put("/company/signature", c.body).status, 400) << c.what;

  ASSERT_EQ(put("/company/signature", {{"imagePngBase64", kPng}, {"source", "PHOTO"}}).status, 204);
  EXPECT_EQ(state()["signature"]["source"], "PHOTO");
  auto image = t::get_file(service, "/company/signature", owner);
  EXPECT_EQ(image.status, 200);
  EXPECT_EQ(image.media_type, "image/png");
  EXPECT_EQ(image.nosniff, "nosniff");
  // A PNG starts with byte 0x89 and then the letters PNG, so the comparison skips the first byte.
  EXPECT_EQ(image.body.substr(1, 3), "PNG");
  // The image is stored by now, so a 403 shows the role being refused rather than an absent file.
  EXPECT_EQ(t::get_file(service, "/company/signature", field_worker()).status, 403);
}

TEST_F(Company, StampIsDrawnFromTheIdentity) {
  // With no identity stored there is nothing to draw, so the stamp answers 404 until the identity
  // is saved.
  EXPECT_EQ(t::get_file(service, "/company/stamp", owner).status, 404);
  ASSERT_EQ(put("/company/identity", found_identity()).status, 204);
  auto stamp = t::get_file(service, "/company/stamp", owner);
  ASSERT_EQ(stamp.status, 200);
  EXPECT_EQ(stamp.media_type, "image/png");
  EXPECT_EQ(stamp.body.substr(1, 3), "PNG");
  // The size stands in for reading the picture: a blank image compresses to very little, while
  // drawn text takes more.
  EXPECT_GT(stamp.body.size(), 1000u) << "the stamp holds no text";
}

}  // namespace

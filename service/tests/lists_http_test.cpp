// The long lists (quotes, clients with their summary) read what the records say, whatever
// changed since the documents were written, on the running binary.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "company_setup.h"
#include "older_schema.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::quote_line;
using pelmar::testing::ServiceProcess;

namespace {

// Runs the service and checks that its quote and client lists agree with the single records, and
// that quote totals are kept in the database. The fixture's helpers write through `service`, while
// the quote list and records are read through `at`, which a test can point at a second process on
// the same data folder. Each test sets up the company or its taxes before it writes quotes.
// expect_list_of_records then rebuilds each list entry from its record, and left_to_price looks
// past the service into the database file.
class Lists : public ::testing::Test {
 protected:
  ServiceProcess service;
  // The process the reads go to: `service`, or the one started again on its data folder.
  const ServiceProcess* at = &service;
  // Members are initialized in declaration order, so this has to stay below `service`, which must
  // be running to give the token.
  std::string owner = service.owner_token("patron@exemple.fr");
  // Counts up through a test so that no two quotes are sent with the same localDraftId.
  int drafts = 0;

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
  // the test runs on, with an empty id if the answer has none.
  std::string client(const std::string& name) const {
    const Answer a = service.post("/clients", {{"name", name}}, owner);
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body.value("id", "");
  }
  // Saves a new draft and returns the whole answer, since later steps need its updatedAt, editedAt
  // and total as well as its id. A null client_id makes a quote without client.
  json quote(const json& client_id, json lines, const json& deposit_bp = nullptr, int validity_days = 30) {
    // A UUID's 36 characters and the closing NUL: the fixed prefix takes 24 and the padded counter
    // 12, so the first draft ends in 000000000001.
    char local[37];
    std::snprintf(local, sizeof local, "6f1c1f55-2a49-4c1a-9d59-%012d", ++drafts);
    const Answer a = service.post("/quotes",
                                  {{"clientId", client_id},
                                   {"site", nullptr},
                                   {"note", nullptr},
                                   {"validityDays", validity_days},
                                   {"depositBp", deposit_bp},
                                   {"lines", std::move(lines)},
                                   {"editedAt", "2026-12-21T08:00:00.000Z"},
                                   {"baseEditedAt", nullptr},
                                   {"localDraftId", local}},
                                  owner);
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body;
  }
  // Expects 200 with a body, so it does not fit "discard", which answers 204 and is posted
  // directly by the tests.
  json act(const json& quote, const std::string& what, const json& body = json::object()) const {
    const Answer a = service.post("/quotes/" + quote["id"].get<std::string>() + "/" + what, body, owner);
    EXPECT_EQ(a.status, 200) << what << ": " << a.body.dump();
    return a.body;
  }
  // Sends back the updatedAt and total found in the quote, so it needs a full quote answer, not
  // just an id.
  json sign(const json& quote) const {
    return act(quote, "sign", {{"updatedAt", quote["updatedAt"]}, {"totalTtcCents", quote["totalTtcCents"]}});
  }
  json record(const std::string& id) const { return at->get("/quotes/" + id, owner).body; }
  // Works in two steps: the preview turns the answers into rates, and the confirmation posts the
  // same answers together with those rates. A failed ASSERT leaves this helper only, not the test
  // that called it.
  void confirm(nlohmann::json answers) const {
    const Answer preview = service.post("/company/tax-settings/preview", answers, owner);
    ASSERT_EQ(preview.status, 200) << preview.body.dump();
    ASSERT_EQ(preview.body["status"], "OK") << preview.body.dump();
    const Answer confirmed =
        service.post("/company/tax-settings", {{"answers", answers}, {"rates", preview.body["rates"]}}, owner);
    ASSERT_EQ(confirmed.status, 204) << confirmed.body.dump();
  }
  // Counts the quotes stored without a total. It reads the file directly because the service's
  // answers would not show whether a total was kept or worked out on reading.
  long long left_to_price() const {
    SQLite::Database db(service.data_dir() + "/pelmar.db", SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT count(*) FROM quotes WHERE total_ttc_cents IS NULL").getInt64();
  }

  // The list holds every quote kept, latest change first, each entry as its record tells it, in
  // the one text form of the service's answers.
  void expect_list_of_records(const std::set<std::string>& kept, const std::string& when) const {
    const Answer list = at->get("/quotes", owner);
    ASSERT_EQ(list.status, 200) << when;
    // dump() writes keys in alphabetical order without spaces, so the service's raw text must have
    // that same order, spacing and escaping.
    EXPECT_EQ(list.text, list.body.dump()) << when;
    std::set<std::string> listed;
    // Sorts after any timestamp of a four-digit year below 9999, so the first entry passes.
    // Timestamps of one ISO form compare as text in time order, and equal ones are accepted.
    std::string previous = "9999";
    for (const auto& entry : list.body["quotes"]) {
      const auto id = entry["id"].get<std::string>();
      const json r = record(id);
      const json name = r["client"].is_object() ? r["client"]["name"] : json(nullptr);
      // Whole objects are compared, so a field too many in the entry fails as surely as a wrong
      // value.
      EXPECT_EQ(entry, (json{{"id", id},
                             {"number", r["number"]},
                             {"status", r["status"]},
                             {"displayState", r["displayState"]},
                             {"clientName", name},
                             {"totalTtcCents", r["totalTtcCents"]},
                             {"updatedAt", r["updatedAt"]},
                             {"signedAt", r["signedAt"]},
                             {"validUntil", r["validUntil"]}}))
          << when;
      EXPECT_LE(entry["updatedAt"].get<std::string>(), previous) << when;
      previous = entry["updatedAt"].get<std::string>();
      listed.insert(id);
    }
    // Equality works both ways: a kept quote that is missing fails, and so does a discarded one
    // that still shows.
    EXPECT_EQ(listed, kept) << when;
  }
};

TEST_F(Lists, QuoteListShowsTheRecordsTotalsAfterEveryChangeOfWhatPricesThem) {
  pelmar::testing::set_up_company(service, owner, "NO");
  const auto durand = client("Mme Durand");
  // The quotes, backslash and emoji put the list's own escaping to the test when its text is
  // compared.
  const auto sarl = client("SARL \"Les Énergies\" \\ Nord 🌿");
  // 100 000 000 € is within the cap without VAT; once VAT is charged it is not.
  const json over_the_cap_later = quote(durand, {quote_line("Chantier", 100000, 100000000)});
  // Comes after the quote above so that it crosses the cap while already stored: 100000
  // thousandths is 100 units, at 1 000 000 € each.
  pelmar::testing::confirm_taxes(service, owner, "YES");

  // The quote whose total is followed through the rate changes. Its lines are of three rate kinds
  // and come to 60.00 + 9.99 + 100.01 = 170.00 € before VAT.
  const json mixed = quote(durand,
                           {quote_line("Pose", 1500, 4000), quote_line("Fournitures", 3000, 333, "REDUIT"),
                            quote_line("Étude", 1000, 10001, "INTERMEDIAIRE")},
                           3000);
  const json empty = quote(sarl, json::array());
  // 1.5 units at 1 cent make 1.5 cents, an amount that has to be rounded.
  const json nameless = quote(nullptr, {quote_line("Vis", 1500, 1)});
  // An edit names the save it starts from: baseEditedAt repeats the draft's editedAt, and the new
  // editedAt is an hour later. The added line changes the total, so the kept one must follow.
  const Answer edited = pelmar::testing::put_json(
      service, "/quotes/" + nameless["id"].get<std::string>(),
      {{"clientId", nullptr},
       {"site", nullptr},
       {"note", nullptr},
       {"validityDays", 30},
       {"depositBp", nullptr},
       {"lines", json::array({quote_line("Vis", 1500, 1), quote_line("Chevilles", 2000, 250, "REDUIT")})},
       {"editedAt", "2026-12-21T09:00:00.000Z"},
       {"baseEditedAt", nameless["editedAt"]}},
      owner);
  ASSERT_EQ(edited.status, 200) << edited.body.dump();
  const json discarded = quote(durand, {quote_line("Pose", 1000, 5000)});
  const Answer gone = service.post("/quotes/" + discarded["id"].get<std::string>() + "/discard", json::object(), owner);
  ASSERT_EQ(gone.status, 204);
  std::vector<json> signed_;
  // Quantities of 1, 1.5, 2 and 2.5 give the four quotes different totals. Their validity is 5
  // days, against 30 for the drafts, so that only these can run out later.
  for (int i = 0; i < 4; ++i)
    signed_.push_back(sign(quote(sarl, {quote_line("Dépannage", 1000 + 500 * i, 9999, "REDUIT")}, nullptr, 5)));
  act(signed_[1], "accept");
  act(signed_[2], "refuse");
  // Correcting gives a new quote beside the signed one, and both ids are expected in the list.
  const json copy = act(signed_[0], "correct");
  // A signed quote lists the name it printed; a draft, the client's name of today.
  ASSERT_EQ(pelmar::testing::put_json(service, "/clients/" + sarl, {{"name", "SARL Nord"}}, owner).status, 200);

  std::set<std::string> kept;
  for (const json* q : {&over_the_cap_later, &mixed, &empty, &nameless, &copy})
    kept.insert((*q)["id"].get<std::string>());
  for (const auto& q : signed_) kept.insert(q["id"].get<std::string>());
  const auto mixed_id = mixed["id"].get<std::string>();
  // Total of the mixed quote at each step, keyed by the step's label. The comparisons below must
  // repeat the labels exactly: a misspelt one would yield null, and an EXPECT_NE would still pass.
  std::map<std::string, json> totals;
  // What a signed quote's list entry shows is what it was signed for, whatever the rates became.
  std::map<std::string, json> signed_figures;
  for (const auto& q : signed_) signed_figures[q["id"].get<std::string>()] = q["totalTtcCents"];
  // Run after each change. Pass false for `repriced` when the change did not go through the
  // service, as the stored totals are then still empty.
  auto expect_lists = [&](const std::string& when, bool repriced = true) {
    expect_list_of_records(kept, when);
    if (repriced) EXPECT_EQ(left_to_price(), 0) << when << ": each total kept by the write that changed it";
    totals[when] = record(mixed_id)["totalTtcCents"];
    const Answer list = at->get("/quotes", owner);
    for (const auto& entry : list.body["quotes"]) {
      const auto figure = signed_figures.find(entry["id"].get<std::string>());
      if (figure != signed_figures.end()) EXPECT_EQ(entry["totalTtcCents"], figure->second) << when;
    }
  };

  expect_lists("as written");
  EXPECT_EQ(record(over_the_cap_later["id"].get<std::string>())["totalTtcCents"], 0) << "over the cap at today's rates";
  confirm(pelmar::testing::tax_answers("NO"));
  expect_lists("without VAT");
  json reunion = pelmar::testing::tax_answers("YES");
  reunion["territory"] = "REUNION";
  confirm(reunion);
  expect_lists("at the rates of Réunion");
  // Returns to the first answers, so the total must come back to its first value whatever rates
  // were applied in between.
  confirm(pelmar::testing::tax_answers("YES"));
  expect_lists("back at the metropolitan rates");
  EXPECT_NE(totals["as written"], totals["without VAT"]);
  EXPECT_NE(totals["as written"], totals["at the rates of Réunion"]);
  EXPECT_EQ(totals["as written"], totals["back at the metropolitan rates"]);

  // Rates changed in the database by hand: the list still answers the records' totals, and the
  // next write of the service keeps them.
  {
    // Sets the NORMAL rate to 19.60 % and rebuilds the array with the other rates unchanged;
    // json() keeps them objects instead of quoted strings. The block closes this connection before
    // the service writes again.
    SQLite::Database db(service.data_dir() + "/pelmar.db", SQLite::OPEN_READWRITE);
    db.exec(
        "UPDATE company_profiles SET tax_rates = (SELECT json_group_array(CASE WHEN json_extract(r.value, "
        "'$.activityType') = 'NORMAL' THEN json_set(r.value, '$.rateBp', 1960) ELSE json(r.value) END) "
        "FROM json_each(tax_rates) r)");
  }
  // The count was 0 at the previous step, so it is the UPDATE itself that emptied these totals.
  EXPECT_GT(left_to_price(), 0);
  expect_lists("rates changed outside the service", false);
  EXPECT_NE(totals["rates changed outside the service"], totals["as written"]);
  // Adding a client touches no quote, yet as a write of the service it must fill the empty totals,
  // which the next check requires.
  client("Mme Martin");
  expect_lists("after the next write");

  // Past its validity, the quote still waiting is expired in the list as in its record.
  service.advance_clock_ms(6LL * 24 * 3600 * 1000);
  expect_lists("6 days later");
  // All four were signed for 5 days, but only the one left waiting expires: a correction, an
  // acceptance or a refusal outlasts the date.
  EXPECT_EQ(record(signed_[0]["id"].get<std::string>())["displayState"], "REMPLACE");
  EXPECT_EQ(record(signed_[1]["id"].get<std::string>())["displayState"], "ACCEPTE");
  EXPECT_EQ(record(signed_[2]["id"].get<std::string>())["displayState"], "REFUSE");
  EXPECT_EQ(record(signed_[3]["id"].get<std::string>())["displayState"], "EXPIRE");
}

TEST_F(Lists, QuotesOfADatabaseFromBeforeKeptTotalsListTheirTotals) {
  pelmar::testing::set_up_company(service, owner, "YES");
  const auto durand = client("Mme Durand");
  std::set<std::string> kept;
  // Covers a draft with a deposit, one with neither client nor lines, a signed quote and a plain
  // draft.
  for (const json& q :
       {quote(durand, {quote_line("Pose", 1500, 4000), quote_line("Fournitures", 3000, 333, "REDUIT")}, 3000),
        quote(nullptr, json::array()), sign(quote(durand, {quote_line("Étude", 1000, 10001, "INTERMEDIAIRE")})),
        quote(durand, {quote_line("Chantier", 2000, 125000)})})
    kept.insert(q["id"].get<std::string>());
  // Stopped first, so that the file is changed with no service running on it.
  service.stop();
  {
    SQLite::Database db(service.data_dir() + "/pelmar.db", SQLite::OPEN_READWRITE);
    pelmar::testing::undo_kept_list_totals(db);
  }
  const ServiceProcess upgraded({"--test-hooks"}, service.data_dir());
  // The first process no longer answers, so list and records must come from the new one. The
  // owner's token, given by the first, is used unchanged.
  at = &upgraded;
  // Checked before any list is requested, so reading cannot be what filled the totals.
  EXPECT_EQ(left_to_price(), 0) << "priced once, as the service starts";
  expect_list_of_records(kept, "after the upgrade");
  // `upgraded` is destroyed at the end of this body while the fixture lives on, so the pointer
  // must not be left on it.
  at = &service;
}

TEST_F(Lists, ClientSummariesGiveEachClientsLatestActivity) {
  pelmar::testing::confirm_taxes(service, owner, "YES");
  const auto busy = client("Dupont \"père\" & fils");
  const auto idle = client("Émile");
  const auto only_discarded = client("Martin");
  const auto archived = client("Albert");
  std::vector<json> quotes;
  for (int i = 0; i < 3; ++i) quotes.push_back(quote(busy, {quote_line("Pose", 1000, 100 * (i + 1))}));
  quotes.push_back(quote(archived, {quote_line("Pose", 1000, 100)}));
  // Its only quote is discarded, so this client must show no activity, just like the one that
  // never had a quote.
  const json discarded = quote(only_discarded, json::array());
  ASSERT_EQ(service.post("/quotes/" + discarded["id"].get<std::string>() + "/discard", json::object(), owner).status,
            204);
  // The oldest quote of the busy client changes last: its activity is that change.
  const Answer later = pelmar::testing::put_json(service, "/quotes/" + quotes[0]["id"].get<std::string>(),
                                                 {{"clientId", busy},
                                                  {"site", nullptr},
                                                  {"note", nullptr},
                                                  {"validityDays", 30},
                                                  {"depositBp", nullptr},
                                                  {"lines", json::array({quote_line("Pose", 2000, 100)})},
                                                  {"editedAt", "2026-12-21T09:00:00.000Z"},
                                                  {"baseEditedAt", quotes[0]["editedAt"]}},
                                                 owner);
  ASSERT_EQ(later.status, 200) << later.body.dump();
  ASSERT_EQ(service.post("/clients/" + archived + "/archive", json::object(), owner).status, 204);

  // The archived client keeps the time of its quote: archiving it afterwards does not count as
  // activity.
  const std::map<std::string, json> activity = {{busy, later.body["updatedAt"]},
                                                {idle, nullptr},
                                                {only_discarded, nullptr},
                                                {archived, quotes[3]["updatedAt"]}};
  const std::pair<const char*, const char*> lists[] = {{"/clients?summary=1", "/clients"},
                                                       {"/clients?summary=1&archived=1", "/clients?archived=1"}};
  for (const auto& [path, without_summary] : lists) {
    const Answer list = service.get(path, owner);
    ASSERT_EQ(list.status, 200) << path;
    EXPECT_EQ(list.text, list.body.dump()) << path;
    EXPECT_EQ(list.body["clients"], service.get(without_summary, owner).body["clients"])
        << path << ": the same records with or without the summary";
    // Summaries are matched to clients by position, so the sizes must agree before the loop
    // indexes both.
    ASSERT_EQ(list.body["summaries"].size(), list.body["clients"].size()) << path;
    for (size_t i = 0; i < list.body["clients"].size(); ++i) {
      const auto id = list.body["clients"][i]["id"].get<std::string>();
      // No invoice is made in this test, so nothing is due. at() throws on an id that is not in
      // the map, so an unexpected client fails too.
      EXPECT_EQ(list.body["summaries"][i],
                (json{{"clientId", id}, {"dueCount", 0}, {"dueCents", 0}, {"lastActivityAt", activity.at(id)}}))
          << path << " " << list.body["clients"][i]["name"];
    }
  }
  // The loop above would also pass on empty lists; these counts make sure that three active
  // clients and one archived were really compared.
  EXPECT_EQ(service.get("/clients?summary=1", owner).body["clients"].size(), 3u);
  EXPECT_EQ(service.get("/clients?summary=1&archived=1", owner).body["clients"].size(), 1u);
}

}  // namespace

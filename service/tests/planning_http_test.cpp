// The planning on the running binary: its settings shared with the working habits, the linked
// outside calendars and their readings, the week, and the planning published as a calendar.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "sales_http.h"

using nlohmann::json;
using pelmar::testing::Answer;
using pelmar::testing::ServiceProcess;

namespace {

// TheSecretAddressIsNeverShownKeptPlainOrLogged searches the answers, the database files and the
// log for the text 5ecret found in this address. A new address here must keep that text, or the
// search proves nothing.
const std::string kGoogle = "https://calendar.google.com/calendar/ical/camille%40gmail.com/private-5ecret/basic.ics";
// LinkingCalendarsByTheirRules prepares no answer for this address, which is how it gets a
// calendar that is linked but could not be read.
const std::string kOutlook = "https://outlook.office365.com/owa/calendar/0a1b@atelier.fr/c2d3/calendar.ics";

// Busy on Monday 4 January 2027, 10:00 to 11:00 in Paris, and on the 6th all day.
const char* kBusyText =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Dentiste\r\n"
    "DTSTART;TZID=Europe/Paris:20270104T100000\r\nDTEND;TZID=Europe/Paris:20270104T110000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:b\r\nDTSTART;VALUE=DATE:20270106\r\nDTEND;VALUE=DATE:20270107\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// Reads in binary, so the bytes come back as they lie on disk. The string may hold zero bytes, and
// std::string::find searches past them.
std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// GoogleTest builds this fixture anew for each test, so each starts from its own ServiceProcess.
// Time is moved by hand through the service's test clock, and the linked calendars answer what
// answer() prepared, so a test decides both when a reading happens and what it finds.
class Planning : public ::testing::Test {
 protected:
  ServiceProcess service;
  // Declared after service because its initialiser calls it: members are built in the order they
  // are declared.
  std::string owner = service.owner_token("patron@exemple.fr");

  void SetUp() override { set_clock("2027-01-04T07:00:00.000Z"); }  // Monday, 08:00 in Paris

  // Returns void because ASSERT_EQ can only stand in a function that does. A failed assertion
  // leaves this helper, not the test that called it.
  void set_clock(const std::string& now) const { ASSERT_EQ(service.post("/_test/clock", {{"now", now}}).status, 200); }
  Answer put(const std::string& path, const json& body) const {
    return pelmar::testing::put_json(service, path, body, owner);
  }
  // Prepares what the service finds when it reads this address: `text` for a body, `failure` for a
  // reading that fails with that code. Another call for the same address replaces the answer,
  // which is how a test changes a calendar between two readings.
  void answer(const std::string& url, const json& what) const {
    json body = what;
    body["url"] = url;
    ASSERT_EQ(service.post("/_test/calendars", body).status, 204);
  }
  // A null label lets the service choose the name, such as Agenda Google for a Google address.
  Answer link(const std::string& url, const json& label = nullptr) const {
    return service.post("/planning/calendars", {{"url", url}, {"label", label}}, owner);
  }
  json calendars() const { return service.get("/planning/calendars", owner).body; }
  // The default start is the Monday on which SetUp puts the clock, so days[0] is 4 January and
  // days[6] the 10th.
  Answer week(const std::string& start = "2027-01-04") const {
    return service.get("/planning/week?start=" + start, owner);
  }
  // Returns once the work the service does after its answers (readings of calendars) is done.
  void settle() const { service.get("/_test/mail/last?to=personne@exemple.fr"); }
  // No margin and no notice, so free time touches the busy hours exactly. 08:00 to 17:00 in Paris
  // is 07:00Z to 16:00Z in January, the bounds TheWeek expects.
  void work_hours() const {
    const Answer saved = put("/planning/settings", {{"rules", {{"bufferMinutes", 0}, {"noticeDays", 0}}},
                                                    {"workDays", {"MON", "TUE", "WED", "THU", "FRI"}},
                                                    {"workHours", {{"start", "08:00"}, {"end", "17:00"}}}});
    ASSERT_EQ(saved.status, 200) << saved.body.dump();
  }
};

// The days and hours are written through the company memory and read in the settings, then written
// in the settings and read in the memory, so both directions are seen.
TEST_F(Planning, SettingsShareTheirDaysAndHoursWithTheWorkingHabits) {
  // Nothing has been saved yet: the service answers defaults, with no work days and null hours,
  // and not an error.
  const Answer first = service.get("/planning/settings", owner);
  EXPECT_EQ(first.body, json::parse(R"({"rules":{"bufferMinutes":30,"noticeDays":1,"parallelJobs":1,
    "defaultDurationMinutes":60,"breakStart":null,"breakEnd":null},"workDays":[],"workHours":null})"));

  ASSERT_EQ(put("/company/memory", {{"offers", {{{"label", "Débouchage"}, {"usualPriceCents", 9000}}}},
                                    {"workDays", {"MON", "TUE"}},
                                    {"workHours", {{"start", "09:00"}, {"end", "18:00"}}},
                                    {"clientAddress", "VOUS"},
                                    {"tone", nullptr}})
                .status,
            204);
  const json read = service.get("/planning/settings", owner).body;
  EXPECT_EQ(read["workDays"], json({"MON", "TUE"}));
  EXPECT_EQ(read["workHours"], json({{"start", "09:00"}, {"end", "18:00"}}));

  json settings = read;
  // A braced list holding one string becomes a JSON array of one element, so this sends ["WED"]
  // and not the bare string.
  settings["workDays"] = {"WED"};
  settings["rules"]["breakStart"] = "12:00";
  settings["rules"]["breakEnd"] = "13:30";
  const Answer saved = put("/planning/settings", settings);
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  EXPECT_EQ(saved.body, settings);
  const json memory = service.get("/onboarding", owner).body["memory"];
  EXPECT_EQ(memory["workDays"], json({"WED"})) << "one record for both screens";
  EXPECT_EQ(memory["offers"][0]["label"], "Débouchage") << "the other answers stay";
  EXPECT_EQ(memory["clientAddress"], "VOUS");

  // 20 is not among the allowed margins. The margin read back is still 30, the default that the
  // accepted save had carried along.
  settings["rules"]["bufferMinutes"] = 20;
  const Answer refused = put("/planning/settings", settings);
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.body["issues"][0]["message"], "marge : 0, 15, 30, 45, 60, 90 ou 120 min");
  EXPECT_EQ(service.get("/planning/settings", owner).body["rules"]["bufferMinutes"], 30);
}

// The cases form one sequence for the same owner: each call meets the calendars the earlier ones
// left. Refused calls must take no place, since the limit of three is reached by the accepted
// addresses alone. Reordering the rows changes what they should expect.
TEST_F(Planning, LinkingCalendarsByTheirRules) {
  answer(kGoogle, {{"text", kBusyText}});
  struct {
    const char* name;
    // Kept as a function so that the call is made in the loop, in its turn, and not while the
    // table is being built.
    std::function<Answer()> call;
    int status;
    // Empty when the call succeeds, and then no error code is looked for.
    const char* code;
  } cases[] = {
      {"a Google address", [&] { return link(kGoogle); }, 204, ""},
      {"the same address again leaves it linked once", [&] { return link(kGoogle, "Encore"); }, 204, ""},
      {"another address", [&] { return link("https://exemple.fr/agenda.ics"); }, 409, "ADRESSE_REFUSEE"},
      {"an address of 2049 characters",
       [&] { return link("https://calendar.google.com/calendar/ical/" + std::string(2049 - 45, 'a') + ".ics"); }, 400,
       "INVALIDE"},
      {"a name of 41 characters", [&] { return link(kOutlook, std::string(41, 'n')); }, 400, "INVALIDE"},
      {"an Outlook address", [&] { return link(kOutlook, "  Bureau "); }, 204, ""},
      {"a third", [&] { return link("https://outlook.live.com/owa/calendar/1/2/calendar.ics"); }, 204, ""},
      {"a fourth", [&] { return link("https://outlook.live.com/owa/calendar/3/4/calendar.ics"); }, 409,
       "TROP_D_AGENDAS"},
  };
  for (const auto& c : cases) {
    const Answer a = c.call();
    EXPECT_EQ(a.status, c.status) << c.name << " " << a.body.dump();
    if (*c.code) EXPECT_EQ(a.body.value("error", ""), c.code) << c.name;
  }
  const json linked = calendars();
  // Eight calls leave three calendars: the repeated address added none and four calls were
  // refused. The assertion stops the test here because indexing past the end of a const json array
  // is undefined.
  ASSERT_EQ(linked.size(), 3u);
  EXPECT_EQ(linked[0]["kind"], "GOOGLE");
  // The repeated link was sent with the label Encore, and the first name stays.
  EXPECT_EQ(linked[0]["label"], "Agenda Google");
  EXPECT_EQ(linked[0]["lastError"], nullptr);
  // Linking reads the calendar at once; equal times say that this last reading was a good one.
  EXPECT_EQ(linked[0]["lastOkAt"], linked[0]["refreshedAt"]);
  EXPECT_EQ(linked[1]["kind"], "OUTLOOK");
  // The label was sent with spaces around it and is kept without them.
  EXPECT_EQ(linked[1]["label"], "Bureau");
  EXPECT_EQ(linked[1]["lastError"], "INJOIGNABLE") << "an address nobody answers";
  EXPECT_EQ(linked[1]["lastOkAt"], nullptr);

  const std::string id = linked[0]["id"];
  auto refresh = [&](const std::string& which) {
    return service.post("/planning/calendars/" + which + "/refresh", json::object(), owner);
  };
  // 59 s after the reading made by the link, a refresh is too soon; 2 s later, at 61 s, it passes.
  // The refused try in between did not start the wait again.
  service.advance_clock_ms(59'000);
  EXPECT_EQ(refresh(id).body.value("error", ""), "TROP_TOT");
  service.advance_clock_ms(2'000);
  EXPECT_EQ(refresh(id).status, 204);
  EXPECT_EQ(service.post("/planning/calendars/" + id + "/remove", json::object(), owner).status, 204);
  EXPECT_EQ(refresh(id).body.value("error", ""), "INTROUVABLE");
  EXPECT_EQ(service.post("/planning/calendars/" + id + "/remove", json::object(), owner).status, 404);
  const std::string other = linked[1]["id"];
  // The owner of another company gets the same 404 as for a calendar that does not exist. The
  // removal must also have had no effect, hence the count of two that follows.
  const auto intruder = service.owner_token("intrus@exemple.fr", "Autre");
  EXPECT_EQ(service.post("/planning/calendars/" + other + "/remove", json::object(), intruder).status, 404);
  EXPECT_EQ(calendars().size(), 2u);
  EXPECT_EQ(link("https://outlook.live.com/owa/calendar/3/4/calendar.ics").status, 204) << "room again after a removal";
}

// A reading that fails does not fail the link: each case links with 204, and the outcome is read
// on the calendar, in lastError, truncated and lastOkAt. The end of the test covers a failure that
// comes after a good reading.
TEST_F(Planning, EachOutcomeOfAReading) {
  // 5 MiB of newlines plus the 17 and 15 bytes around them make 5,242,912 bytes, 32 over 5 MiB.
  // The text still opens and closes as a calendar, so its size is what gets it refused.
  std::string large = "BEGIN:VCALENDAR\r\n" + std::string(5 * 1024 * 1024, '\n') + "END:VCALENDAR\r\n";
  std::string crowded = "BEGIN:VCALENDAR\r\n";
  // 2100 events of one second on 5 January: i % 10 moves the start from 10:00:00Z to 10:00:09Z, so
  // the digits still spell a valid time. Each has its own UID, so none can pass for a new version
  // of another.
  for (int i = 0; i < 2100; ++i)
    crowded += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) + "\r\nDTSTART:20270105T" + std::to_string(100000 + i % 10) +
               "Z\r\nDURATION:PT1S\r\nEND:VEVENT\r\n";
  crowded += "END:VCALENDAR\r\n";
  struct {
    const char* name;
    json answer;
    json error;
    bool truncated;
  } cases[] = {
      {"read", {{"text", kBusyText}}, nullptr, false},
      {"not answering", {{"failure", "INJOIGNABLE"}}, "INJOIGNABLE", false},
      {"too slow", {{"failure", "TROP_LENT"}}, "TROP_LENT", false},
      {"refused", {{"failure", "ADRESSE_REFUSEE"}}, "ADRESSE_REFUSEE", false},
      {"too large", {{"text", large}}, "TROP_GROS", false},
      {"a login page", {{"text", "<html><body>Connexion</body></html>"}}, "PAS_UN_AGENDA", false},
      {"cut short", {{"text", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\n"}}, "ILLISIBLE", false},
      {"too many occurrences", {{"text", crowded}}, nullptr, true},
  };
  for (const auto& c : cases) {
    answer(kGoogle, c.answer);
    ASSERT_EQ(link(kGoogle).status, 204) << c.name;
    const json read = calendars()[0];
    EXPECT_EQ(read["lastError"], c.error) << c.name;
    EXPECT_EQ(read["truncated"], c.truncated) << c.name;
    // lastOkAt is null exactly when an error is expected. The crowded calendar counts as read: it
    // is truncated, has no error and has a time.
    EXPECT_EQ(read["lastOkAt"].is_null(), !c.error.is_null()) << c.name;
    // Without this the next case would find the address already linked, with the lastOkAt of an
    // earlier case.
    service.post("/planning/calendars/" + read["id"].get<std::string>() + "/remove", json::object(), owner);
  }

  // A failed reading keeps the hours of the last good one.
  answer(kGoogle, {{"text", kBusyText}});
  link(kGoogle);
  answer(kGoogle, {{"failure", "INJOIGNABLE"}});
  // Past the minute a refresh has to wait after the last reading.
  service.advance_clock_ms(61'000);
  const std::string id = calendars()[0]["id"];
  service.post("/planning/calendars/" + id + "/refresh", json::object(), owner);
  EXPECT_EQ(calendars()[0]["lastError"], "INJOIGNABLE");
  EXPECT_EQ(week().body["days"][0]["busy"].size(), 1u);
}

// The address is linked and the week looked at first, so that it has been stored and read by the
// time the list, the database files and the log are searched for it.
TEST_F(Planning, TheSecretAddressIsNeverShownKeptPlainOrLogged) {
  answer(kGoogle, {{"text", kBusyText}});
  ASSERT_EQ(link(kGoogle).status, 204);
  week();
  const auto listed = service.get("/planning/calendars", owner);
  EXPECT_EQ(listed.body.dump().find("5ecret"), std::string::npos);
  EXPECT_EQ(listed.body.dump().find("calendar.google.com"), std::string::npos);
  const std::filesystem::path dir = service.data_dir();
  // In SQLite's WAL mode recent writes sit in the -wal file until a checkpoint, so searching the
  // main database alone could miss them.
  for (const char* file : {"pelmar.db", "pelmar.db-wal", "service.log"})
    EXPECT_EQ(file_bytes(dir / file).find("5ecret"), std::string::npos) << file << " holds the address";
  EXPECT_EQ(file_bytes(dir / "pelmar.db-wal").find("Dentiste"), std::string::npos) << "a title was kept";
}

// Looking at the week is what sets off a new reading, once the last is 15 minutes old. The
// prepared answer becomes an empty calendar after the link, so a second reading shows twice:
// refreshedAt moves and Monday's busy hour disappears.
TEST_F(Planning, CalendarsAreReadAgainWhenTheWeekIsSeenAfter15Minutes) {
  answer(kGoogle, {{"text", kBusyText}});
  link(kGoogle);
  const json linked = calendars()[0];
  answer(kGoogle, {{"text", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"}});
  service.advance_clock_ms(14 * 60'000);
  week();
  // Gives a reading that should not have started the time to end; without this wait the check
  // could pass merely by coming too early.
  settle();
  EXPECT_EQ(calendars()[0]["refreshedAt"], linked["refreshedAt"]) << "read again before 15 minutes";
  // 14 + 1 minutes: exactly 15 is already enough.
  service.advance_clock_ms(60'000);
  EXPECT_EQ(week().body["days"][0]["busy"].size(), 1u) << "the week answers what was read, then reads";
  settle();
  EXPECT_NE(calendars()[0]["refreshedAt"], linked["refreshedAt"]);
  EXPECT_TRUE(week().body["days"][0]["busy"].empty());
}

// The calendar fails from the start, so its time without a good reading counts from createdAt.
// Past two hours the week names it in agendaStale, and one good reading clears that.
TEST_F(Planning, ACalendarUnreadFor2HoursIsStale) {
  answer(kGoogle, {{"failure", "INJOIGNABLE"}});
  link(kGoogle, "Perso");
  const std::string linked_at = calendars()[0]["createdAt"];
  // 2 h less 1 minute. The last try is over 15 minutes old, so this look at the week also starts
  // another reading, which fails too and must not move `since` forward.
  service.advance_clock_ms(2 * 3'600'000 - 60'000);
  EXPECT_TRUE(week().body["agendaStale"].is_null()) << "under 2 hours";
  settle();
  service.advance_clock_ms(2 * 60'000);
  EXPECT_EQ(week().body["agendaStale"], json({{"label", "Perso"}, {"since", linked_at}}))
      << "failed since it was linked, read again meanwhile";
  answer(kGoogle, {{"text", kBusyText}});
  service.advance_clock_ms(61'000);
  service.post("/planning/calendars/" + calendars()[0]["id"].get<std::string>() + "/refresh", json::object(), owner);
  EXPECT_TRUE(week().body["agendaStale"].is_null()) << "read since";
}

// One week with each kind of entry: an hour and a whole day from an outside calendar, a timed
// mission, one over several days and a cancelled one. Hours are sent as Paris time and answered in
// UTC, one hour less in January.
TEST_F(Planning, TheWeek) {
  // Seen from Sunday, none of Monday's hours are past, so its free time is not cut short.
  set_clock("2027-01-03T12:00:00.000Z");  // the Sunday before
  const Answer without_hours = week();
  ASSERT_EQ(without_hours.status, 200) << without_hours.body.dump();
  EXPECT_TRUE(without_hours.body["needsHours"]);
  EXPECT_TRUE(without_hours.body["nextFree"].is_null());
  EXPECT_EQ(without_hours.body["timeZone"], "Europe/Paris");
  ASSERT_EQ(without_hours.body["days"].size(), 7u);
  EXPECT_EQ(without_hours.body["days"][6]["date"], "2027-01-10");
  EXPECT_TRUE(without_hours.body["days"][1]["free"].empty());

  work_hours();
  answer(kGoogle, {{"text", kBusyText}});
  link(kGoogle);
  const std::string client = service.post("/clients", {{"name", "Dupont"}}, owner).body["id"];
  const std::string timed = service
                                .post("/missions",
                                      {{"title", "Fuite"},
                                       {"clientId", client},
                                       {"scheduledOn", "2027-01-05"},
                                       {"startTime", "14:00"},
                                       {"durationMinutes", 90}},
                                      owner)
                                .body["id"];
  // Runs from Thursday to the Monday after this week, so the week shows four of its five days.
  const std::string long_one =
      service
          .post("/missions", {{"title", "Salle de bains"}, {"scheduledOn", "2027-01-07"}, {"endsOn", "2027-01-11"}},
                owner)
          .body["id"];
  const std::string cancelled =
      service.post("/missions", {{"title", "Annulée"}, {"scheduledOn", "2027-01-05"}, {"startTime", "09:00"}}, owner)
          .body["id"];
  service.post("/missions/" + cancelled + "/status", {{"to", "ANNULEE"}}, owner);
  service.post("/missions/" + timed + "/status", {{"to", "TERMINEE"}}, owner);

  const json w = week().body;
  EXPECT_FALSE(w["needsHours"]);
  const auto& monday = w["days"][0];
  EXPECT_EQ(monday["busy"],
            json::array({{{"start", "2027-01-04T09:00:00.000Z"}, {"end", "2027-01-04T10:00:00.000Z"}}}));
  // 08:00 to 17:00 less the appointment from 10:00 to 11:00 leaves 08:00 to 10:00 and 11:00 to
  // 17:00, written here in UTC.
  EXPECT_EQ(monday["free"], json::parse(R"([{"start":"2027-01-04T07:00:00.000Z","end":"2027-01-04T09:00:00.000Z"},
    {"start":"2027-01-04T10:00:00.000Z","end":"2027-01-04T16:00:00.000Z"}])"));
  EXPECT_EQ(w["nextFree"], monday["free"][0]);
  const auto& tuesday = w["days"][1];
  ASSERT_EQ(tuesday["missions"].size(), 1u) << "the cancelled one is not listed";
  EXPECT_EQ(tuesday["missions"][0], json({{"id", timed},
                                          {"title", "Fuite"},
                                          {"clientName", "Dupont"},
                                          {"start", "2027-01-05T13:00:00.000Z"},
                                          {"end", "2027-01-05T14:30:00.000Z"},
                                          {"allDay", false},
                                          {"done", true}}));
  // 08:00 to 14:00 and 15:30 to 17:00, since a finished mission keeps its hours. Were the
  // cancelled one at 09:00 counted, it would split the morning and make three.
  EXPECT_EQ(tuesday["free"].size(), 2u);
  EXPECT_TRUE(w["days"][2]["free"].empty()) << "a calendar's whole day";
  for (int d = 3; d < 7; ++d) {
    ASSERT_EQ(w["days"][d]["missions"].size(), 1u) << "listed on each of its days";
    EXPECT_EQ(w["days"][d]["missions"][0]["id"], long_one);
    EXPECT_TRUE(w["days"][d]["missions"][0]["allDay"]);
    EXPECT_TRUE(w["days"][d]["free"].empty());
  }
  // A whole-day mission starts at midnight in Paris, which is 23:00Z the day before.
  EXPECT_EQ(w["days"][3]["missions"][0]["start"], "2027-01-06T23:00:00.000Z");
  EXPECT_EQ(service.get("/planning/week?start=2027-02-30", owner).status, 400);
}

// The published planning read back as a calendar program reads it.
struct Event {
  // Start and end keep the iCalendar spelling: 20261210 for a whole day, 20270105T083000Z for a
  // time in UTC.
  std::string uid, summary, start, end;
};
std::vector<Event> read_feed(const std::string& text) {
  std::vector<Event> out;
  icalcomponent* calendar = icalparser_parse_string(text.c_str());
  // EXPECT and a return, because ASSERT cannot be used in a function that returns a value. A text
  // that does not parse gives no events.
  EXPECT_TRUE(calendar) << text;
  if (!calendar) return out;
  for (auto* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
    out.push_back({icalcomponent_get_uid(e), icalcomponent_get_summary(e),
                   icaltime_as_ical_string(icalcomponent_get_dtstart(e)),
                   icaltime_as_ical_string(icalcomponent_get_dtend(e))});
  // Freed only once the strings are copied into out, since libical hands out pointers into the
  // component.
  icalcomponent_free(calendar);
  return out;
}

// Follows the published address through its life: active on the first read, the same when read
// again, replaced by renew and cut by revoke. In between, the feed is parsed to check which
// missions it holds and how much it tells of them.
TEST_F(Planning, ThePublishedPlanning) {
  const std::string client =
      service.post("/clients", {{"name", "Martine Lefèvre"}, {"phone", "0612345678"}}, owner).body["id"];
  auto mission = [&](json body) { return service.post("/missions", body, owner).body["id"].get<std::string>(); };
  const auto timed = mission({{"title", "Fuite chez Martine"},
                              {"clientId", client},
                              {"place", "4 place du Marché"},
                              {"contactPhone", "0612345678"},
                              {"scheduledOn", "2027-01-05"},
                              {"startTime", "09:30"}});
  const auto days = mission({{"title", "Rénovation"}, {"scheduledOn", "2026-12-10"}, {"endsOn", "2027-01-02"}});
  mission({{"title", "Trop ancienne"}, {"scheduledOn", "2026-12-01"}});
  mission({{"title", "Sans date"}});
  const auto cancelled = mission({{"title", "Annulée"}, {"scheduledOn", "2027-01-06"}});
  service.post("/missions/" + cancelled + "/status", {{"to", "ANNULEE"}}, owner);

  const json feed = service.get("/agenda/feed", owner).body;
  EXPECT_TRUE(feed["active"]);
  EXPECT_TRUE(feed["available"]);
  EXPECT_FALSE(feed["showTitles"]);
  const std::string url = feed["url"];
  const std::string origin = "http://127.0.0.1:" + std::to_string(service.port());
  // rfind at position 0 matches only at the start, so the address must begin with the service's
  // own origin.
  ASSERT_EQ(url.rfind(origin + "/agenda/", 0), 0u) << url;
  const std::string path = url.substr(origin.size());
  EXPECT_EQ(service.get("/agenda/feed", owner).body["url"], url) << "the same address when read again";

  const Answer published = service.get(path);  // no session
  ASSERT_EQ(published.status, 200);
  EXPECT_EQ(published.header("Content-Type"), "text/calendar; charset=utf-8");
  httplib::Client c("127.0.0.1", service.port());
  const std::string text = c.Get(path.c_str())->body;
  for (const char* private_data : {"Martine", "Marché", "0612345678", "Fuite"})
    EXPECT_EQ(text.find(private_data), std::string::npos) << private_data;
  const auto events = read_feed(text);
  // Two of five: the old, the undated and the cancelled missions are left out.
  ASSERT_EQ(events.size(), 2u) << text;
  EXPECT_EQ(events[0].uid, days + "@pelmar");
  EXPECT_EQ(events[0].start, "20261210");
  // DTEND of a whole-day event is the first day after it, so a mission ending on 2 January gives
  // the 3rd.
  EXPECT_EQ(events[0].end, "20270103");
  EXPECT_EQ(events[1].uid, timed + "@pelmar");
  EXPECT_EQ(events[1].summary, "Mission · Pelmar");
  // 09:30 in Paris is 08:30Z; with no duration given, the settings' default of 60 minutes ends it
  // at 09:30Z.
  EXPECT_EQ(events[1].start, "20270105T083000Z");
  EXPECT_EQ(events[1].end, "20270105T093000Z") << "the usual length without a duration";

  ASSERT_EQ(put("/company/trade-pack", {{"tradePack", "CHANTIER"}}).status, 204);
  EXPECT_EQ(read_feed(c.Get(path.c_str())->body)[0].summary, "Chantier · Pelmar");
  EXPECT_TRUE(put("/agenda/feed", {{"showTitles", true}}).body["showTitles"]);
  EXPECT_EQ(read_feed(c.Get(path.c_str())->body)[1].summary, "Fuite chez Martine");

  const json renewed = service.post("/agenda/feed/renew", json::object(), owner).body;
  EXPECT_NE(renewed["url"], url);
  EXPECT_EQ(service.get(path).status, 404) << "the old address after a new one";
  const std::string new_path = renewed["url"].get<std::string>().substr(origin.size());
  EXPECT_EQ(service.get(new_path).status, 200);
  EXPECT_TRUE(renewed["showTitles"]);
  const json revoked = service.post("/agenda/feed/revoke", json::object(), owner).body;
  EXPECT_EQ(revoked, json({{"url", nullptr}, {"active", false}, {"available", true}, {"showTitles", true}}));
  EXPECT_EQ(service.get(new_path).status, 404) << "a cut address";
  EXPECT_FALSE(service.get("/agenda/feed", owner).body["active"]) << "a cut feed stays cut when read";
  // Has the form of a token, 32 hexadecimal digits, but no feed was given it.
  EXPECT_EQ(service.get("/agenda/0123456789abcdef0123456789abcdef.ics").status, 404);
  EXPECT_EQ(service.get("/agenda/..%2Fpelmar.db.ics").status, 404);

  const auto log = file_bytes(std::filesystem::path(service.data_dir()) / "service.log");
  // "/agenda/" is 8 characters and the token the 32 after it. The log must name the route with
  // {token} in its place, as the next check expects.
  EXPECT_EQ(log.find(path.substr(8, 32)), std::string::npos) << "a token reached the log";
  EXPECT_NE(log.find("GET /agenda/{token}.ics 200"), std::string::npos) << log;
}

}  // namespace

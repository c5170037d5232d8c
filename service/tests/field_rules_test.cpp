// Rules of missions and of the planning shared with the program (the tables of contracts/),
// the status table, and which addresses count as outside calendars.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "common/failure.h"
#include "field/mission_input.h"
#include "field/mission_status.h"
#include "field/mission_words.h"
#include "planning/calendar_address.h"
#include "planning/planning_settings.h"

namespace {

using nlohmann::json;
using namespace pelmar;

// Returns the cases alone. If the file lacks that key, the lookup on the parsed object yields
// null, which check_cases then reports as empty.
json contract(const std::string& name) {
  std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/" + name);
  EXPECT_TRUE(in) << "missing contracts/" << name;
  return json::parse(in)["cases"];
}

// Turns an absent optional into JSON null, the form in which the tables write a missing field.
json nullable(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// Writes the parsed input back under the names the tables use. Absent fields are written as null
// and not left out, so a case can demand absence by listing null, and check_cases finds each key
// it looks up.
json mission_json(const MissionInput& in) {
  return {{"title", in.title},
          {"clientId", nullable(in.client_id)},
          {"quoteId", nullable(in.quote_id)},
          {"place", nullable(in.place)},
          {"contactName", nullable(in.contact_name)},
          {"contactPhone", nullable(in.contact_phone)},
          {"scheduledOn", nullable(in.scheduled_on)},
          {"steps", in.steps},
          {"instructions", nullable(in.instructions)},
          {"assignees", in.assignees},
          {"startTime", nullable(in.start_time)},
          {"durationMinutes", in.duration_minutes ? json(*in.duration_minutes) : json(nullptr)},
          {"endsOn", nullable(in.ends_on)}};
}

// Each case of a contract table: accepted with the fields it lists, or refused with exactly its issues.
template <class Read>
void check_cases(const json& cases, Read&& read) {
  // Without this a table with no cases would pass, since the loop would check nothing.
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c["name"].get<std::string>());
    try {
      // The reader either returns or throws Failure, and the two outcomes are judged separately.
      // An exception of another type isn't caught here and fails the test.
      const json value = read(c["body"]);
      EXPECT_FALSE(c.contains("issues")) << "accepted: " << value.dump();
      // Kept in a named variable because items() only refers to the object it is called on; a
      // temporary would be gone before the loop ran.
      const json listed = c.value("value", json::object());
      // Only the fields a case lists are compared, so a case can stay silent on the others. The
      // lookup is on a const object and needs a key that exists.
      for (const auto& [key, expected] : listed.items()) EXPECT_EQ(value[key], expected) << key;
    } catch (const Failure& f) {
      ASSERT_EQ(f.kind(), FailureKind::Invalid) << f.code();
      // Comes before the comparison below, which reads the key from a const object and needs it to
      // be there.
      ASSERT_TRUE(c.contains("issues")) << "refused: " << f.issues().dump();
      EXPECT_EQ(f.issues(), c["issues"]);
    }
  }
}

TEST(FieldRules, MissionInputAsTheProgramBuildsIt) {
  // The input passes through the reader and back to JSON, so the table compares what was
  // understood and not what was sent.
  check_cases(contract("mission_input.json"), [](const json& body) { return mission_json(read_mission_input(body)); });
}

TEST(FieldRules, PlanningSettingsAsTheProgramSendsThem) {
  check_cases(contract("planning_settings.json"),
              [](const json& body) { return planning_settings_json(read_planning_settings(body)); });
}

// Checks all 16 pairs. For example, row 2 allows only column 1: a TERMINEE mission may go back to
// COMMENCEE, but not to A_FAIRE or ANNULEE. The diagonal is false, as staying in a status is not a
// move.
TEST(FieldRules, TheWholeStatusTable) {
  const char* statuses[] = {"A_FAIRE", "COMMENCEE", "TERMINEE", "ANNULEE"};
  // Row: from; column: to, in the order above.
  const bool allowed[4][4] = {{false, true, true, true},
                              {false, false, true, true},
                              {false, true, false, false},
                              {true, true, false, false}};
  for (int from = 0; from < 4; ++from)
    for (int to = 0; to < 4; ++to)
      EXPECT_EQ(can_move(statuses[from], statuses[to]), allowed[from][to]) << statuses[from] << " → " << statuses[to];
  // A status outside the four is answered with a refusal.
  EXPECT_FALSE(can_move("A_FAIRE", "EN_COURS"));
}

// The article is checked with the word because it can't be added blindly: the gender varies, and
// before a vowel it is elided with no space, as in "l'intervention". No pack at all gives the
// words for a mission.
TEST(FieldRules, MissionWordsByTradePack) {
  struct {
    std::optional<std::string> pack;
    const char* singular;
    const char* with_article;
  } cases[] = {{std::nullopt, "Mission", "la mission"},
               {"CHANTIER", "Chantier", "le chantier"},
               {"INTERVENTION", "Intervention", "l'intervention"},
               {"COMMANDE", "Commande", "la commande"},
               {"DOSSIER", "Dossier", "le dossier"}};
  for (const auto& c : cases) {
    const auto words = mission_words(c.pack);
    EXPECT_EQ(words.singular, c.singular);
    EXPECT_EQ(words.with_article(), c.with_article);
  }
}

TEST(FieldRules, OnlyTheSecretAddressesOfGoogleAndOutlookAreCalendars) {
  // Scheme, host and extension are accepted in any case. The refused rows mostly change one thing
  // in a plausible address: plain http, another path, a query, no extension, a longer host that
  // only begins like the real one, a user name, a port, dot segments or a space.
  struct {
    const char* address;
    const char* kind;  // nullptr: refused
  } cases[] = {
      {"https://calendar.google.com/calendar/ical/camille%40gmail.com/private-0123abcd/basic.ics", "GOOGLE"},
      {"HTTPS://Calendar.Google.com/calendar/ical/x/private-y/basic.ICS", "GOOGLE"},
      {"https://outlook.office365.com/owa/calendar/0a1b@atelier.fr/c2d3/calendar.ics", "OUTLOOK"},
      {"https://outlook.live.com/owa/calendar/00000000-0000/e5f6/cid-1/calendar.ics", "OUTLOOK"},
      {"http://calendar.google.com/calendar/ical/x/private-y/basic.ics", nullptr},
      {"https://calendar.google.com/calendar/embed/x/basic.ics", nullptr},
      {"https://calendar.google.com/calendar/ical/.ics", nullptr},
      {"https://calendar.google.com/calendar/ical/x/private-y/basic.ics?alt=json", nullptr},
      {"https://calendar.google.com/calendar/ical/x/private-y/basic", nullptr},
      {"https://calendar.google.com.evil.fr/calendar/ical/x/basic.ics", nullptr},
      {"https://user@calendar.google.com/calendar/ical/x/basic.ics", nullptr},
      {"https://calendar.google.com:8443/calendar/ical/x/basic.ics", nullptr},
      {"https://calendar.google.com/calendar/ical/../../admin/basic.ics", nullptr},
      {"https://calendar.google.com/calendar/ical/x y/basic.ics", nullptr},
      {"https://outlook.office365.com/calendar/x/calendar.ics", nullptr},
      {"https://outlook.office.com/owa/calendar/x/calendar.ics", nullptr},
      {"https://exemple.fr/agenda.ics", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const auto kind = calendar_kind(c.address);
    // The expected text is wrapped in an optional string so that contents are compared, and so
    // that an empty result fails instead of being dereferenced.
    if (c.kind) EXPECT_EQ(kind, std::optional<std::string>(c.kind)) << c.address;
    else EXPECT_EQ(kind, std::nullopt) << c.address;
  }
}

}  // namespace

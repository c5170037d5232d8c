// Rules of the client requests: the bodies shared with the program (contracts/requests.json),
// what the reading assistant understands, and the slots found by the planning's engine.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "common/failure.h"
#include "requests/request_bodies.h"
#include "requests/request_reading.h"
#include "requests/request_slots.h"

namespace {

using nlohmann::json;
using namespace pelmar;

// A missing file is reported first, then the parse throws on the empty input. A table name that is
// not in the file comes back as null, which check_cases refuses as empty.
json contract(const char* table) {
  std::ifstream in(std::string(PELMAR_CONTRACTS_DIR) + "/requests.json");
  EXPECT_TRUE(in) << "missing contracts/requests.json";
  return json::parse(in)[table];
}

// "@N" stands for N letters "a", so that bounds read in the table.
json expanded(json v) {
  // "@3" becomes "aaa". A lone "@" is kept as it is, while "@" followed by something other than a
  // number makes stoul throw.
  if (v.is_string() && v.get<std::string>().size() > 1 && v.get<std::string>()[0] == '@')
    return std::string(std::stoul(v.get<std::string>().substr(1)), 'a');
  // Objects are walked in place through references, at any depth. Arrays are not entered, so a
  // "@N" inside one stays as written.
  if (v.is_object())
    for (auto& [key, item] : v.items()) item = expanded(item);
  return v;
}

json nullable(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// The reader takes an expanded body and gives back JSON, or throws a Failure. A case with "issues"
// must be refused with exactly those; a case without them must be accepted.
template <class Read>
void check_cases(const json& cases, Read&& read) {
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c["name"].get<std::string>());
    try {
      const json value = read(expanded(c["body"]));
      EXPECT_FALSE(c.contains("issues")) << "accepted: " << value.dump();
      // Just the fields that a case lists are compared, so a table can stay short. A case with
      // neither "value" nor "issues" checks acceptance alone.
      const json listed = c.value("value", json::object());
      for (const auto& [key, expected] : listed.items()) EXPECT_EQ(value[key], expanded(expected)) << key;
    } catch (const Failure& f) {
      // A failure of another kind is a wrong answer even where a refusal is expected. ASSERT
      // leaves the function here, so the remaining cases of that table are not run.
      ASSERT_EQ(f.kind(), FailureKind::Invalid) << f.code();
      ASSERT_TRUE(c.contains("issues")) << "refused: " << f.issues().dump();
      EXPECT_EQ(f.issues(), c["issues"]);
    }
  }
}

// The readers return structs; each lambda turns its struct into JSON under the key names of the
// contract, with null for an absent value, so that one comparison serves the three tables.
TEST(RequestRules, BodiesAsTheProgramSendsThem) {
  check_cases(contract("paste"), [](const json& b) { return json{{"text", read_paste_body(b)}}; });
  check_cases(contract("contact"), [](const json& b) {
    const auto c = read_contact_body(b);
    return json{{"name", nullable(c.name)},
                {"email", nullable(c.email)},
                {"phone", nullable(c.phone)},
                {"address", nullable(c.address)}};
  });
  check_cases(contract("reply"), [](const json& b) {
    const auto r = read_reply_body(b);
    return json{{"subject", r.subject},
                {"text", r.text},
                {"slotStartsAt", r.slot_starts_at ? json(format_instant(*r.slot_starts_at)) : json(nullptr)}};
  });
}

// "Pose de carrelage" contains the whole label "Carrelage", so the reading has to choose between
// two entries that both match the same words.
std::vector<CatalogEntry> catalog() {
  CatalogEntry tuile{"i-tuile", "Tuile", "ARTICLE", "PIECE", "NORMAL", 250, 10, 5, 100000};
  CatalogEntry pose{"i-pose", "Pose de carrelage", "PRESTATION", "M2", "NORMAL", 4000, 30, std::nullopt, 0};
  CatalogEntry carrelage{"i-carrelage", "Carrelage", "ARTICLE", "M2", "NORMAL", 2500, std::nullopt, std::nullopt, 0};
  CatalogEntry debouchage{"i-deb", "Débouchage", "PRESTATION", "FORFAIT", "NORMAL", 9000, 90, std::nullopt, 0};
  return {tuile, pose, carrelage, debouchage};
}

// Writes one line as item id, label and quantity in thousandths, joined by "; ". "?" marks a line
// tied to no catalogue item and "-" a line without a quantity, so "1,5" of a tile reads "i-tuile
// Tuile 1500".
std::string lines_text(const Understood& u) {
  std::string out;
  for (const auto& l : u.lines)
    out += (out.empty() ? "" : "; ") + l.item_id.value_or("?") + " " + l.label + " " +
           (l.qty_milli ? std::to_string(*l.qty_milli) : "-");
  return out;
}

// The first case pins three things: plurals match, the longer label wins over "Carrelage", and the
// lines do not follow the order of the text. Further down, "2 semaines", the phone number and the
// street number must not become quantities.
TEST(RequestRules, TheAssistantReadsLinesNextToTheirNumbers) {
  struct Case {
    const char* text;
    const char* lines;
  } cases[] = {
      {"Il me faudrait 12 tuiles et 3 m2 de pose de carrelage.", "i-pose Pose de carrelage 3000; i-tuile Tuile 12000"},
      {"UN DEBOUCHAGE x 2 svp", "i-deb Débouchage 2000"},
      {"Tuile : 1,5 merci", "i-tuile Tuile 1500"},
      {"Une tuile cassée", "i-tuile Tuile -"},
      {"Je voudrais 3 radiateurs posés dans 2 semaines", "? radiateurs 3000"},
      {"Rappelez-moi au 06 12 34 56 78, au 12 rue des Lilas.", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(lines_text(understand_request(c.text, std::nullopt, {}, std::nullopt, catalog(), 20820)), c.lines);
  }
}

TEST(RequestRules, TheContactAndTheWishedTime) {
  // A fixed day makes the dates without a year predictable: "15/01" is still ahead and falls in
  // 2027.
  const auto today = *parse_day("2027-01-04");
  const std::string forwarded =
      "---------- Message transféré ---------\nDe : Léa Martin <Lea.Martin@Exemple.fr>\nDate : lun. 4 janv. 2027\n"
      "Objet : Fuite\n\nBonjour, passez le 15/01 si possible. Mon portable : +33 6 12 34 56 78.";
  // The owner is the contact handed in with the text. The "De :" line of the forwarded block must
  // win over it, with the address put in lower case.
  const RequestContact owner{"Camille", "camille@atelier.fr", std::nullopt, std::nullopt};
  const auto u = understand_request(forwarded, owner, {}, std::nullopt, catalog(), today);
  EXPECT_EQ(u.contact.name, "Léa Martin");
  EXPECT_EQ(u.contact.email, "lea.martin@exemple.fr");
  EXPECT_EQ(u.contact.phone, "+33 6 12 34 56 78");
  EXPECT_EQ(u.wished.kind, "DATE");
  EXPECT_EQ(day_text(*u.wished.date), "2027-01-15");

  // 02/01 is two days before today, so it moves to 2028. 31/02 exists in no year and falls back to
  // ASAP instead of sliding into March.
  struct Case {
    const char* text;
    const char* kind;
    const char* date;
  } wishes[] = {{"cette semaine si possible", "SEMAINE", ""},
                {"Dans le courant de CE MOIS", "MOIS", ""},
                {"le 02/01 (déjà passé cette année)", "DATE", "2028-01-02"},
                {"le 31/02", "ASAP", ""},
                {"quand vous voulez", "ASAP", ""}};
  for (const auto& w : wishes) {
    SCOPED_TRACE(w.text);
    const auto read = understand_request(w.text, std::nullopt, {}, std::nullopt, {}, today);
    EXPECT_EQ(read.wished.kind, w.kind);
    EXPECT_EQ(read.wished.date ? day_text(*read.wished.date) : "", w.date);
  }
}

// Monday to Friday, 8:00 to 17:00 with a break from 12:00 to 13:00, in minutes since local
// midnight. That leaves eight working hours a day, a figure the long job below relies on.
PlanningInputs weekdays(const char* zone, const char* now) {
  PlanningInputs in;
  in.time_zone = zone;
  in.work_days = {true, true, true, true, true, false, false};
  in.hours = WorkHours{8 * 60, 17 * 60};
  // Without a buffer a slot may start the minute the previous one ends, and without notice it may
  // fall on the current day.
  in.rules.buffer_minutes = 0;
  in.rules.notice_days = 0;
  in.rules.break_start_minute = 12 * 60;
  in.rules.break_end_minute = 13 * 60;
  in.now = *parse_instant(now);
  return in;
}

std::string shown(const std::optional<ProposedSlot>& s) {
  return s ? slot_json(*s, true).dump() + " " + slot_text(*s) : "none";
}

TEST(RequestRules, SlotsFromThePlanningsEngine) {
  // The searches count from this Monday, so monday + 4 is Friday the 27th.
  const DayNumber monday = *parse_day("2026-03-23");
  {
    SCOPED_TRACE("a slot the week the clocks go forward, in the zone's local hours");
    // The clocks change on Sunday the 29th. Monday 08:00 in Paris is therefore 06:00 UTC, where a
    // week earlier it was 07:00; a fixed offset would be an hour off.
    auto in = weekdays("Europe/Paris", "2026-03-27T16:30:00.000Z");  // Friday 17:30: the day is over
    EXPECT_EQ(
        shown(first_slot(in, 90, monday + 4, monday + 30)),
        R"({"date":"2026-03-30","debut":"08:00","endsAt":"2026-03-30T07:30:00.000Z","fin":"09:30","startsAt":"2026-03-30T06:00:00.000Z"} lundi 30 mars, de 8 h 00 à 9 h 30)");
  }
  {
    SCOPED_TRACE("an overseas zone keeps its own hours");
    // Guadeloupe is four hours behind UTC, so 12:30 falls in the break and the slot starts when it
    // ends, at 13:00 local or 17:00 UTC.
    auto in = weekdays("America/Guadeloupe", "2026-03-27T16:30:00.000Z");  // Friday 12:30 there
    EXPECT_EQ(
        shown(first_slot(in, 60, monday + 4, monday + 30)),
        R"({"date":"2026-03-27","debut":"13:00","endsAt":"2026-03-27T18:00:00.000Z","fin":"14:00","startsAt":"2026-03-27T17:00:00.000Z"} vendredi 27 mars, de 13 h 00 à 14 h 00)");
  }
  {
    SCOPED_TRACE("a job longer than a day takes whole working days, skipping the weekend and a taken day");
    auto in = weekdays("Europe/Paris", "2026-03-23T06:00:00.000Z");
    // Monday is free, but three days in a row cannot start there once Tuesday is gone. The first
    // run that fits is Wednesday to Friday; 8 * 60 * 3 minutes is three days of eight working
    // hours.
    in.bookings.push_back(Booking::whole_days(monday + 1, monday + 1));  // Tuesday is taken
    EXPECT_EQ(
        shown(first_slot(in, 8 * 60 * 3, monday, monday + 30)),
        R"({"date":"2026-03-25","debut":"08:00","endsAt":"2026-03-27T16:00:00.000Z","fin":"17:00","jours":3,"startsAt":"2026-03-25T07:00:00.000Z"} 3 jours à partir du mercredi 25 mars, 8 h 00)");
  }
  {
    SCOPED_TRACE("a slot held by a reply is busy for the next one, and free again without it");
    auto in = weekdays("Europe/Paris", "2026-03-23T06:00:00.000Z");
    const auto first = first_slot(in, 60, monday, monday + 30);
    ASSERT_TRUE(first);
    // The first slot is 08:00 in Paris, 07:00 UTC. Once it is booked for 60 minutes the search
    // gives 08:00 UTC.
    in.bookings.push_back(Booking::timed(first->starts_at, 60));
    const auto second = first_slot(in, 60, monday, monday + 30);
    ASSERT_TRUE(second);
    EXPECT_EQ(format_instant(second->starts_at), "2026-03-23T08:00:00.000Z");
    // The check depends on the bookings passed in: the same slot is refused with the booking and
    // accepted once the list is cleared.
    EXPECT_FALSE(still_free(in, first->starts_at, first->ends_at, 1));
    in.bookings.clear();
    EXPECT_TRUE(still_free(in, first->starts_at, first->ends_at, 1));
  }
  {
    SCOPED_TRACE("no hours, no slot");
    auto in = weekdays("Europe/Paris", "2026-03-23T06:00:00.000Z");
    // The work days are still set here; missing hours alone are enough to leave nothing to
    // propose.
    in.hours.reset();
    EXPECT_EQ(shown(first_slot(in, 60, monday, monday + 30)), "none");
  }
}

}  // namespace

/*
 * Turns a request body into a MissionInput in two passes over one Fields object: each field by its
 * own rule, then the rules that tie fields together. Issues only pile up until done() at the end,
 * so in between a value may be missing because it was refused, and the second pass has to allow
 * for that. Ids are put in lower case as they are read.
 */
#include "field/mission_input.h"

#include <algorithm>
#include <cctype>

#include "common/local_times.h"
#include "common/text_rules.h"
#include "common/value_rules.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;

// The message given to list() for the steps repeats this number, as the one for assignees repeats
// the next; change them together.
constexpr size_t kMaxSteps = 12;
constexpr size_t kMaxAssignees = 50;
const TextRule kLine120{TextVariant::WideLine, 1, 120};

// Ids are stored in lower case; the rule takes any case.
std::string lower(std::string id) {
  // The cast matters: std::tolower is undefined for a negative char, which a byte above 127 can
  // be.
  for (auto& c : id) c = char(std::tolower(static_cast<unsigned char>(c)));
  return id;
}

// A list whose entries each pass `read`, issues named by their place in the list.
template <class Read>
void list(Fields& f, const json& body, const char* key, size_t max, const char* too_many, Read&& read) {
  // A list not given leaves its vector empty, and Missions::update then saves that empty list over
  // the stored one.
  if (!f.given(key)) return;
  const auto& items = body[key];
  if (!items.is_array()) return f.issue(key, "liste attendue");
  if (items.size() > max) return f.issue(key, too_many);
  for (size_t i = 0; i < items.size(); ++i) {
    // Places count from 0: a fault in the third step is reported on "steps.2".
    const auto path = std::string(key) + "." + std::to_string(i);
    if (!items[i].is_string()) {
      f.issue(path, "texte attendu");
      continue;
    }
    read(path, items[i].get_ref<const std::string&>());
  }
}
}  // namespace

MissionInput read_mission_input(const json& body) {
  Fields f(body, {"title", "clientId", "quoteId", "place", "contactName", "contactPhone", "scheduledOn", "steps",
                  "instructions", "assignees", "startTime", "durationMinutes", "endsOn"});
  MissionInput in;
  in.title = f.text("title", kLine120);
  if (auto id = f.optional_value("clientId", check_uuid)) in.client_id = lower(*id);
  if (auto id = f.optional_value("quoteId", check_uuid)) in.quote_id = lower(*id);
  in.place = f.optional_text("place", {TextVariant::Block, 1, 300, false});
  in.contact_name = f.optional_text("contactName", {TextVariant::WideLine, 1, 80, false});
  in.contact_phone = f.optional_text("contactPhone", {TextVariant::WideLine, 1, 20, false});
  in.scheduled_on = f.optional_value("scheduledOn", check_date);
  list(f, body, "steps", kMaxSteps, "au plus 12 étapes", [&](const std::string& path, const std::string& text) {
    const auto checked = check_text(text, kLine120);
    // The text kept is the one check_text gives back, not the raw entry.
    if (checked.ok()) in.steps.push_back(*checked.value);
    else f.issue(path, checked.error);
  });
  in.instructions = f.optional_text("instructions", {TextVariant::Block, 1, 1000, false});
  list(f, body, "assignees", kMaxAssignees, "au plus 50 salariés", [&](const std::string& path, const std::string& id) {
    if (!is_uuid(id)) return f.issue(path, "identifiant invalide");
    // Compared in lower case, so one id written in two cases is kept once, at its first place.
    // That order becomes the stored position.
    if (std::find(in.assignees.begin(), in.assignees.end(), lower(id)) == in.assignees.end())
      in.assignees.push_back(lower(id));
  });
  in.start_time = f.optional_value("startTime", check_time_of_day);
  if (auto minutes = f.integer("durationMinutes", 15, 1440, true)) in.duration_minutes = int(*minutes);
  in.ends_on = f.optional_value("endsOn", check_date);

  // The rules between fields, each on the field it names.
  if (f.given("startTime") && !f.given("scheduledOn")) f.issue("startTime", "heure sans date");
  if (f.given("durationMinutes") && !f.given("startTime")) f.issue("durationMinutes", "durée sans heure");
  if (f.given("endsOn")) {
    if (!f.given("scheduledOn")) {
      // Both days must have passed check_date before they are parsed and dereferenced below.
      f.issue("endsOn", "dernier jour sans date");
    } else if (in.scheduled_on && in.ends_on) {
      const auto days = *parse_day(*in.ends_on) - *parse_day(*in.scheduled_on);
      // The same day (0) and 60 days later are both accepted: 1 March to 30 April passes, 1 May is
      // refused.
      if (days < 0 || days > kMaxMissionDays) f.issue("endsOn", "dernier jour hors limites");
    }
    if (f.given("startTime")) f.issue("endsOn", "dernier jour avec une heure");
  }
  f.done();
  return in;
}

}  // namespace pelmar

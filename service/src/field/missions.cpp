/*
 * Keeps the missions in the database and gives them back as JSON, drafts one from a quote and
 * prepares the e-mail that warns a client of a delay. Full missions are read through one shared
 * query, gathered by read_missions and written by write_mission, so a list and a single mission
 * have the same shape. Changes check the status and the linked rows inside the same store.write
 * that saves them. The delay notice is the exception to this single step: it reads, creates an
 * action, then records it, and settles a race at the end.
 */
#include "field/missions.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "common/failure.h"
#include "common/ids.h"
#include "common/json_writer.h"
#include "common/local_times.h"
#include "common/text_rules.h"
#include "common/value_rules.h"
#include "field/mission_status.h"
#include "field/mission_words.h"
#include "planning/planning_settings.h"
#include "quotes/quotes.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Equal to the limit on steps in read_mission_input; a larger number here would let a draft be
// refused when it is sent back as a mission.
constexpr size_t kMaxDraftSteps = 12;

// The parts of an organisation used here: the zone for days and hours, the name and trade pack for
// the text of the delay e-mail.
struct Organization {
  std::string name;
  std::string time_zone;
  std::optional<std::string> trade_pack;
};

Organization organization(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db, "SELECT name, time_zone, trade_pack FROM organizations WHERE id = ?");
  q.bind(1, organization_id);
  if (!q.executeStep()) throw not_found();
  Organization o{q.getColumn(0).getString(), q.getColumn(1).getString(), std::nullopt};
  if (!q.getColumn(2).isNull()) o.trade_pack = q.getColumn(2).getString();
  return o;
}

// The missions with their client's name, their quote's number and their workers' names, in one
// query (a row per worker); put in order and written here, since a list holds up to thousands.
constexpr const char* kMissionQuery =
    "SELECT m.id, m.title, m.status, m.client_id, c.name, m.quote_id, q.number, m.place, m.contact_name, "
    "m.contact_phone, m.scheduled_on, m.starts_at, m.start_time, m.duration_minutes, m.ends_on, m.steps, "
    "m.instructions, m.started_at, m.closed_at, m.created_at, m.updated_at, u.id, u.display_name, a.position, "
    "(SELECT COUNT(*) FROM mission_reports r WHERE r.mission_id = m.id), "
    "EXISTS (SELECT 1 FROM mission_suggestions g WHERE g.mission_id = m.id AND g.state = 'PROPOSEE') "
    "FROM missions m LEFT JOIN clients c ON c.id = m.client_id LEFT JOIN quotes q ON q.id = m.quote_id "
    "LEFT JOIN mission_assignees a ON a.mission_id = m.id LEFT JOIN users u ON u.id = a.user_id "
    "WHERE m.organization_id = ? ";

// One mission, gathered from the several rows the query gives when it has several workers. An
// empty optional stands for a null column.
struct MissionRow {
  std::string id, title, status, steps;  // steps as stored, a JSON list
  std::optional<std::string> client_id, client_name, quote_id, quote_number, place, contact_name, contact_phone,
      scheduled_on, start_time, ends_on, instructions;
  // Instants are in milliseconds; the duration is in minutes.
  std::optional<std::int64_t> starts_at, started_at, closed_at, duration_minutes;
  std::int64_t created_at = 0, updated_at = 0;
  std::int64_t report_count = 0;
  bool to_review = false;  // a suggestion drawn from a report waits for the owner's decision
  struct Assignee {
    int position;
    std::string id, name;
  };
  std::vector<Assignee> assignees;
};

// By day (undated last), time (untimed first in their day), creation.
std::vector<MissionRow> read_missions(SQLite::Statement& q) {
  // The numbers passed to these readers are column places in kMissionQuery, counted from 0. A
  // column added in the middle of the query shifts the ones after it, here and in the lines below.
  auto text = [&](int i) -> std::optional<std::string> {
    if (q.isColumnNull(i)) return std::nullopt;
    return q.getColumn(i).getText();
  };
  auto integer = [&](int i) -> std::optional<std::int64_t> {
    if (q.isColumnNull(i)) return std::nullopt;
    return q.getColumn(i).getInt64();
  };
  std::vector<MissionRow> rows;
  // From a mission's id to its index in `rows`. An index stays right when the vector grows and
  // moves its elements; a pointer would not.
  std::unordered_map<std::string, size_t> at;
  while (q.executeStep()) {
    std::string id = q.getColumn(0).getText();
    // rows.size() is the index the mission will have if it is new. A mission with three workers
    // comes as three rows: the first creates the entry, the next two find it and add only their
    // worker.
    auto [found, added] = at.try_emplace(id, rows.size());
    if (added) {
      MissionRow& r = rows.emplace_back();
      // The map made its own copy of the id as its key, so this one can be moved out.
      r.id = std::move(id);
      r.title = q.getColumn(1).getString();
      r.status = q.getColumn(2).getString();
      r.client_id = text(3);
      r.client_name = text(4);
      r.quote_id = text(5);
      r.quote_number = text(6);
      r.place = text(7);
      r.contact_name = text(8);
      r.contact_phone = text(9);
      r.scheduled_on = text(10);
      r.starts_at = integer(11);
      r.start_time = text(12);
      r.duration_minutes = integer(13);
      r.ends_on = text(14);
      r.steps = q.getColumn(15).getString();
      r.instructions = text(16);
      r.started_at = integer(17);
      r.closed_at = integer(18);
      r.created_at = q.getColumn(19).getInt64();
      r.updated_at = q.getColumn(20).getInt64();
      r.report_count = q.getColumn(24).getInt64();
      r.to_review = q.getColumn(25).getInt() != 0;
    }
    // With the left joins, a mission without workers still gives one row, with a null user id; it
    // keeps an empty list.
    if (!q.isColumnNull(21))
      rows[found->second].assignees.push_back(
          {q.getColumn(23).getInt(), q.getColumn(21).getString(), q.getColumn(22).getString()});
  }
  // The query has no ORDER BY, so the workers may come in any order; their stored position
  // restores the owner's.
  for (auto& r : rows)
    std::sort(r.assignees.begin(), r.assignees.end(),
              [](const auto& a, const auto& b) { return a.position < b.position; });
  std::sort(rows.begin(), rows.end(), [](const MissionRow& a, const MissionRow& b) {
    // An empty optional sorts before any value. That is wanted for the time, but would put undated
    // missions first, hence the leading flag: false for a dated mission comes before true. The id
    // at the end settles equal creation times, so the order does not vary between readings. The
    // tuples refer to temporaries and are valid only within this expression.
    return std::forward_as_tuple(!a.scheduled_on, a.scheduled_on, a.start_time, a.created_at, a.id) <
           std::forward_as_tuple(!b.scheduled_on, b.scheduled_on, b.start_time, b.created_at, b.id);
  });
  return rows;
}

// The single writer of a mission's JSON, for lists and for one mission alike. A missing value is
// written as null, so the set of keys stays the same.
void write_mission(JsonWriter& w, const MissionRow& r) {
  auto instant = [&](const char* name, const std::optional<std::int64_t>& ms) {
    if (ms) w.key(name).value(format_instant(from_millis(*ms)));
    else w.key(name).null();
  };
  w.begin_object();
  w.key("id").value(r.id);
  w.key("title").value(r.title);
  w.key("status").value(r.status);
  w.key("clientId").value(r.client_id);
  w.key("clientName").value(r.client_name);
  w.key("quoteId").value(r.quote_id);
  w.key("quoteNumber").value(r.quote_number);
  w.key("place").value(r.place);
  w.key("contactName").value(r.contact_name);
  w.key("contactPhone").value(r.contact_phone);
  w.key("scheduledOn").value(r.scheduled_on);
  instant("startsAt", r.starts_at);
  w.key("startTime").value(r.start_time);
  if (r.duration_minutes) w.key("durationMinutes").value(*r.duration_minutes);
  else w.key("durationMinutes").null();
  w.key("endsOn").value(r.ends_on);
  // The column already holds a JSON list, written by bind_fields, and goes in without being
  // parsed. Anything else stored there would break the whole answer.
  w.key("steps").raw(r.steps);
  w.key("instructions").value(r.instructions);
  instant("startedAt", r.started_at);
  instant("closedAt", r.closed_at);
  instant("createdAt", r.created_at);
  instant("updatedAt", r.updated_at);
  w.key("assignees").begin_array();
  for (const auto& a : r.assignees) {
    w.begin_object();
    w.key("id").value(a.id);
    w.key("name").value(a.name);
    w.end_object();
  }
  w.end_array();
  w.key("reportCount").value(r.report_count);
  w.key("toReview").value(r.to_review);
  w.end_object();
}

// Goes through text and parses it back, at a small cost for one mission, so that write_mission
// remains the only description of the shape.
json load_mission(Db& db, const std::string& organization_id, const std::string& mission_id) {
  // A malformed id answers like an unknown one, without a query.
  if (!is_uuid(mission_id)) throw not_found();
  SQLite::Statement q(db, std::string(kMissionQuery) + "AND m.id = ?");
  q.bind(1, organization_id);
  q.bind(2, mission_id);
  const auto found = read_missions(q);
  if (found.empty()) throw not_found();
  JsonWriter w;
  write_mission(w, found[0]);
  return json::parse(w.take());
}

// The present status, read by update and move inside their write before they change anything. A
// mission of another organisation is reported as not found.
std::string status_of(Db& db, const std::string& organization_id, const std::string& mission_id) {
  if (!is_uuid(mission_id)) throw not_found();
  SQLite::Statement q(db, "SELECT status FROM missions WHERE id = ? AND organization_id = ?");
  q.bind(1, mission_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found();
  return q.getColumn(0).getString();
}

// The client, the quote and the workers a mission names must be the organisation's own.
void check_links(Db& db, const std::string& organization_id, const MissionInput& in) {
  if (in.client_id) {
    SQLite::Statement q(db, "SELECT 1 FROM clients WHERE id = ? AND organization_id = ?");
    q.bind(1, *in.client_id);
    q.bind(2, organization_id);
    if (!q.executeStep()) throw conflict("LIEN_INVALIDE");
  }
  if (in.quote_id) {
    // A discarded quote can no longer be linked. The check also runs on update, so a mission that
    // still names one is refused until the link is dropped or changed.
    SQLite::Statement q(db, "SELECT 1 FROM quotes WHERE id = ? AND organization_id = ? AND discarded_at IS NULL");
    q.bind(1, *in.quote_id);
    q.bind(2, organization_id);
    if (!q.executeStep()) throw conflict("LIEN_INVALIDE");
  }
  // Only active field workers of the organisation pass. One statement serves the whole list.
  SQLite::Statement worker(db,
                           "SELECT 1 FROM users WHERE id = ? AND organization_id = ? AND role = 'FIELD' "
                           "AND status = 'ACTIVE'");
  for (const auto& id : in.assignees) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    worker.reset();
    worker.bind(1, id);
    worker.bind(2, organization_id);
    if (!worker.executeStep()) throw conflict("SALARIE_INVALIDE");
  }
}

// The start in the organisation's zone, as entered: a time the clock skips moves on.
std::optional<std::int64_t> starts_at(const MissionInput& in, const std::string& zone) {
  // Needs both day and time. A mission with only a day has no start instant, and the delay e-mail
  // then gives no hour.
  if (!in.scheduled_on || !in.start_time) return std::nullopt;
  return to_millis(LocalZone(zone).at(*parse_day(*in.scheduled_on), minutes_of_time(*in.start_time)));
}

// Fills parameters 1 to 13, shared by the INSERT and the UPDATE. Both must name these columns
// first and in this order, and bind their own from 14 on.
void bind_fields(SQLite::Statement& q, const MissionInput& in, const std::string& zone) {
  // An empty vector becomes "[]", not null, so the stored text is a list that write_mission can
  // insert as it is.
  json steps = in.steps;
  q.bind(1, in.title);
  bind_optional(q, 2, in.client_id);
  bind_optional(q, 3, in.quote_id);
  bind_optional(q, 4, in.place);
  bind_optional(q, 5, in.contact_name);
  bind_optional(q, 6, in.contact_phone);
  bind_optional(q, 7, in.scheduled_on);
  bind_optional(q, 8, in.start_time);
  // Worked out afresh from day, time and zone at each save, so it cannot drift from the two
  // columns it comes from.
  bind_optional(q, 9, starts_at(in, zone));
  bind_optional(q, 10, in.duration_minutes);
  bind_optional(q, 11, in.ends_on);
  q.bind(12, steps.dump());
  bind_optional(q, 13, in.instructions);
}

// Replaces the whole list instead of comparing it with the old one. Callers run it inside the
// write that saves the mission.
void save_assignees(Db& db, const std::string& mission_id, const std::vector<std::string>& assignees) {
  SQLite::Statement gone(db, "DELETE FROM mission_assignees WHERE mission_id = ?");
  gone.bind(1, mission_id);
  gone.exec();
  SQLite::Statement q(db, "INSERT INTO mission_assignees (mission_id, user_id, position) VALUES (?, ?, ?)");
  for (size_t i = 0; i < assignees.size(); ++i) {
    q.reset();
    q.bind(1, mission_id);
    q.bind(2, assignees[i]);
    // The index in the given list is the position that read_missions sorts by.
    q.bind(3, int(i));
    q.exec();
  }
}

// Adapts a text to a rule instead of refusing it, as suits values taken from a quote or a client.
// The result is empty when there was no text or when fit_text gives none.
std::optional<std::string> fitted(const std::optional<std::string>& text, TextRule rule) {
  if (!text) return std::nullopt;
  return fit_text(*text, rule);
}

json nullable(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// "9 h 05" in the zone.
std::string hour_text(TimePoint t, const LocalZone& zone) {
  // Minutes since midnight: 545 gives 545 / 60 = 9 and 545 % 60 = 5, hence "9 h 05". The longest
  // hour of a day, such as "23 h 59", takes 7 characters of the 16.
  const int minute = zone.minute_of(t);
  char out[16];
  std::snprintf(out, sizeof out, "%d h %02d", minute / 60, minute % 60);
  return out;
}
}  // namespace

Missions::Missions(Services& services, std::shared_ptr<Actions> actions) : s_(services), actions_(std::move(actions)) {}

std::string Missions::list(const std::string& organization_id, bool open) {
  const auto rows = s_.store.read([&](Db& db) {
    // The two lists split the four statuses as is_open_status does; a new status has to be placed
    // in both.
    SQLite::Statement q(db, std::string(kMissionQuery) + (open ? "AND m.status IN ('A_FAIRE', 'COMMENCEE')"
                                                               : "AND m.status IN ('TERMINEE', 'ANNULEE')"));
    q.bind(1, organization_id);
    return read_missions(q);
  });
  // The rows own their data, so the text is written after the read has ended and does not hold the
  // store.
  JsonWriter w(rows.size() * 1024);
  w.begin_array();
  for (const auto& r : rows) write_mission(w, r);
  w.end_array();
  return w.take();
}

json Missions::get(const std::string& organization_id, const std::string& mission_id) {
  return s_.store.read([&](Db& db) { return load_mission(db, organization_id, mission_id); });
}

json Missions::create(const std::string& organization_id, const MissionInput& in) {
  const auto id = new_id();
  // One reading of the clock serves both created_at and updated_at, which are therefore equal on a
  // new mission.
  const auto now = to_millis(s_.clock.now());
  s_.store.write([&](Db& db) {
    // Comes before the INSERT, so a refused link or worker leaves nothing written.
    check_links(db, organization_id, in);
    SQLite::Statement q(db,
                        "INSERT INTO missions (title, client_id, quote_id, place, contact_name, contact_phone, "
                        "scheduled_on, start_time, starts_at, duration_minutes, ends_on, steps, instructions, id, "
                        "organization_id, status, created_at, updated_at) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'A_FAIRE', ?, ?)");
    bind_fields(q, in, organization(db, organization_id).time_zone);
    // Continues after the 13 shared parameters; the status is fixed in the statement, so a mission
    // starts as A_FAIRE.
    q.bind(14, id);
    q.bind(15, organization_id);
    q.bind(16, now);
    q.bind(17, now);
    q.exec();
    save_assignees(db, id, in.assignees);
  });
  return {{"id", id}};
}

// A full replacement: an optional field absent from the input is stored as null and an absent list
// as empty. The status is left alone; changing it belongs to move.
json Missions::update(const std::string& organization_id, const std::string& mission_id, const MissionInput& in) {
  s_.store.write([&](Db& db) {
    // Read inside the write, next to the change that depends on it. A mission that does not exist
    // is reported as not found before its status is judged.
    if (!is_open_status(status_of(db, organization_id, mission_id))) throw conflict("FERMEE");
    check_links(db, organization_id, in);
    SQLite::Statement q(
        db,
        "UPDATE missions SET title = ?, client_id = ?, quote_id = ?, place = ?, contact_name = ?, "
        "contact_phone = ?, scheduled_on = ?, start_time = ?, starts_at = ?, duration_minutes = ?, "
        "ends_on = ?, steps = ?, instructions = ?, updated_at = ? WHERE id = ? AND organization_id = ?");
    bind_fields(q, in, organization(db, organization_id).time_zone);
    q.bind(14, to_millis(s_.clock.now()));
    q.bind(15, mission_id);
    q.bind(16, organization_id);
    q.exec();
    save_assignees(db, mission_id, in.assignees);
  });
  return {{"id", mission_id}};
}

// Changes the status and the instants that go with it, then returns the mission as it now stands.
json Missions::move(const std::string& organization_id, const std::string& mission_id, const std::string& to) {
  return s_.store.write([&](Db& db) {
    if (!can_move(status_of(db, organization_id, mission_id), to)) throw conflict("TRANSITION_INTERDITE");
    const auto now = to_millis(s_.clock.now());
    // Started once for good; closed at its last close.
    SQLite::Statement q(db,
                        "UPDATE missions SET status = ?, updated_at = ?, "
                        "started_at = CASE WHEN ? = 'COMMENCEE' THEN COALESCE(started_at, ?) ELSE started_at END, "
                        "closed_at = CASE WHEN ? IN ('TERMINEE', 'ANNULEE') THEN ? ELSE closed_at END "
                        "WHERE id = ? AND organization_id = ?");
    // Each question mark is its own parameter, so `to` and `now` are bound several times. Started
    // at 9, finished at 12 and reopened at 14, a mission keeps 9 as its start and 12 as its close
    // until it closes again; a closing time therefore does not prove that it is closed now.
    // Finished straight from A_FAIRE, it has no start.
    q.bind(1, to);
    q.bind(2, now);
    q.bind(3, to);
    q.bind(4, now);
    q.bind(5, to);
    q.bind(6, now);
    q.bind(7, mission_id);
    q.bind(8, organization_id);
    q.exec();
    return load_mission(db, organization_id, mission_id);
  });
}

// Proposes the content of a mission from a quote and stores nothing. The keys are those
// read_mission_input takes, and texts are fitted to the same lengths.
json Missions::draft(const std::string& organization_id, const std::string& quote_id) {
  return s_.store.read([&](Db& db) {
    const auto quote = load_quote(db, organization_id, quote_id);
    const TextRule line120{TextVariant::WideLine, 1, 120};
    json steps = json::array();
    for (const auto& line : quote.lines) {
      // Counts the steps kept, not the lines read: a label that fit_text cannot use takes no
      // place.
      if (steps.size() == kMaxDraftSteps) break;
      if (auto step = fit_text(line.label, line120)) steps.push_back(*step);
    }
    std::optional<std::string> title;
    if (!quote.lines.empty()) title = fit_text(quote.lines.front().label, line120);
    // Reached when the quote has no line or its first label gives no title, so `title` is set from
    // here on.
    if (!title) title = quote.number ? "Devis " + *quote.number : "Devis";

    std::optional<std::string> client_name, phone, address;
    if (quote.client_id) {
      SQLite::Statement q(db,
                          "SELECT name, phone, address_line1, address_line2, postal_code, city FROM clients "
                          "WHERE id = ? AND organization_id = ?");
      q.bind(1, *quote.client_id);
      q.bind(2, organization_id);
      if (q.executeStep()) {
        // A null column reads as an empty string, which join below skips without leaving a stray
        // separator.
        auto part = [&](int i) { return q.getColumn(i).isNull() ? std::string() : q.getColumn(i).getString(); };
        client_name = part(0);
        if (!part(1).empty()) phone = part(1);
        // As the form fills a place from a client: the street lines, then postal code and city.
        auto join = [](const std::string& a, const std::string& b, const char* between) {
          return a.empty() ? b : b.empty() ? a : a + between + b;
        };
        // With no second street line, postal code 44000 and city Nantes, the result is the first
        // line followed by ", 44000 Nantes".
        const auto street = join(part(2), part(3), ", ");
        const auto town = join(part(4), part(5), " ");
        if (!join(street, town, ", ").empty()) address = join(street, town, ", ");
      }
    }
    // The quote's own site comes before the client's address. The choice depends on the site being
    // there, not on it fitting: if fitting gives nothing, the place is null and the address is not
    // tried.
    const auto place =
        quote.site ? fitted(quote.site, {TextVariant::Block, 1, 300}) : fitted(address, {TextVariant::Block, 1, 300});
    return json{{"title", *title},
                {"clientId", nullable(quote.client_id)},
                {"quoteId", quote.id},
                {"place", nullable(place)},
                {"contactName", nullable(fitted(client_name, {TextVariant::WideLine, 1, 80}))},
                {"contactPhone", nullable(fitted(phone, {TextVariant::WideLine, 1, 20}))},
                {"steps", steps}};
  });
}

// Prepares at most one delay e-mail per mission and day. The first stage checks the mission and
// finds today's notice or composes one, the second creates the action, and the third records it
// under mission and day. Asking again the same day returns the recorded action with its present
// status.
json Missions::delay_notice(const std::string& organization_id, const std::string& mission_id) {
  // Carries the outcome of the read: either action_id is set, because today's notice exists, or
  // `action` is filled and ready to create.
  struct Notice {
    std::string today;
    std::optional<std::string> action_id;
    NewAction action;
  };
  const auto now = s_.clock.now();
  const auto notice = s_.store.read([&](Db& db) {
    const auto mission = load_mission(db, organization_id, mission_id);
    const auto org = organization(db, organization_id);
    const LocalZone zone(org.time_zone);
    // Today is the day in the organisation's zone: at 23:30 UTC, a zone two hours ahead is already
    // on the next day.
    Notice n{day_text(zone.day_of(now)), std::nullopt, {}};
    if (!is_open_status(mission["status"])) throw conflict("MISSION_CLOSE");
    const auto first = mission["scheduledOn"].is_string() ? mission["scheduledOn"].get<std::string>() : "";
    // Without a last day the mission covers its first day alone. One from the 2nd to the 4th
    // accepts a notice on the 3rd and refuses it on the 5th.
    const auto last = mission["endsOn"].is_string() ? mission["endsOn"].get<std::string>() : first;
    if (first.empty() || n.today < first || n.today > last) throw conflict("PAS_AUJOURD_HUI");
    std::optional<std::string> email;
    if (mission["clientId"].is_string()) {
      SQLite::Statement q(db, "SELECT email FROM clients WHERE id = ? AND organization_id = ?");
      q.bind(1, mission["clientId"].get<std::string>());
      q.bind(2, organization_id);
      // An empty address counts as missing, like a null one.
      if (q.executeStep() && !q.getColumn(0).isNull() && !q.getColumn(0).getString().empty())
        email = q.getColumn(0).getString();
    }
    if (!email) throw conflict("EMAIL_MANQUANT");

    // Looked up after the checks, so a mission closed since the morning's notice answers with the
    // conflict and not with the earlier action.
    SQLite::Statement sent(db, "SELECT action_id FROM mission_delay_notices WHERE mission_id = ? AND day = ?");
    sent.bind(1, mission_id);
    sent.bind(2, n.today);
    if (sent.executeStep()) {
      n.action_id = sent.getColumn(0).getString();
      return n;
    }

    const auto words = mission_words(org.trade_pack);
    // The participle agrees with the word: "le chantier prévu aujourd'hui", "l'intervention prévue
    // aujourd'hui".
    std::string when = " prévu" + std::string(words.feminine ? "e" : "") + " aujourd'hui";
    // A start time and a last day exclude each other in read_mission_input, so an hour shown here
    // belongs to a mission of a single day.
    if (mission["startsAt"].is_string())
      when += " à " + hour_text(*parse_instant(mission["startsAt"].get<std::string>()), zone);
    json payload = {{"to", *email},
                    {"subject", "Un peu de retard aujourd'hui"},
                    {"text", "Bonjour,\n\nNous aurons un peu de retard pour " + words.with_article() + when +
                                 ". Nous vous tenons au courant de notre heure d'arrivée.\n\nMerci de votre "
                                 "compréhension.\n" +
                                 org.name}};
    // The name is optional in the payload: without a client name that fits, the key is left out
    // rather than set to null.
    if (auto name =
            fitted(mission["clientName"].is_string() ? std::optional<std::string>(mission["clientName"]) : std::nullopt,
                   {TextVariant::MessageLine, 1, 100}))
      payload["toName"] = *name;
    n.action.kind = "EMAIL";
    n.action.payload = std::move(payload);
    return n;
  });

  auto answer = [&](const std::string& action_id) {
    // The status is asked of the action each time, since the notice row holds only its id.
    return json{{"status", actions_->get(organization_id, action_id)["status"]}, {"actionId", action_id}};
  };
  if (notice.action_id) return answer(*notice.action_id);

  // Created before the row is written, because the row needs the action's id. Another request may
  // do the same in the meantime, which the insert below settles.
  auto action_id = actions_->create(organization_id, notice.action);
  const auto kept = s_.store.write([&](Db& db) {
    SQLite::Statement q(db,
                        "INSERT OR IGNORE INTO mission_delay_notices (mission_id, day, action_id) VALUES (?, ?, ?)");
    q.bind(1, mission_id);
    q.bind(2, notice.today);
    q.bind(3, action_id);
    // One changed row means this request recorded its action. Zero means that a row for this
    // mission and day was already there and the insert was ignored; this relies on the table
    // holding the pair unique.
    if (q.exec() == 1) return action_id;
    // The row that won is read in the same write, and its action is the one kept.
    SQLite::Statement first(db, "SELECT action_id FROM mission_delay_notices WHERE mission_id = ? AND day = ?");
    first.bind(1, mission_id);
    first.bind(2, notice.today);
    first.executeStep();
    return first.getColumn(0).getString();
  });
  // Asked twice at once: the first one prepared stays the day's only e-mail.
  if (kept != action_id) actions_->reject(organization_id, action_id);
  // Both of two simultaneous requests end here with the same action id, whichever of them recorded
  // it.
  return answer(kept);
}

}  // namespace pelmar

// Replies to requests: the draft the service prepares (a free slot, a question, or thanks), the
// reply made an action to approve while its slot is held, the check at approval that the slot is
// still free, the slot booked once sent, and the next slot after one was taken.
#include <algorithm>

#include "common/failure.h"
#include "common/ids.h"
#include "common/organization_dates.h"
#include "common/text_rules.h"
#include "common/time_zones.h"
#include "company/company_records.h"
#include "field/planning_week.h"
#include "requests/request_limits.h"
#include "requests/requests.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace request_limits;
using namespace std::chrono_literals;

// A reply row whose action was not created within this time (a stop in between) holds nothing.
constexpr auto kUnfinishedReply = 1min;

// Replies that hold their slot or have booked it: waiting, approved or leaving, or sent.
constexpr const char* kLiveReplies =
    "SELECT r.action_id, r.starts_at, r.ends_at, r.first_day, r.last_day FROM request_replies r "
    "LEFT JOIN actions a ON a.id = r.action_id WHERE r.organization_id = ? AND r.starts_at IS NOT NULL AND "
    "(r.state = 'BOOKED' OR (r.state = 'HELD' AND ((r.action_id IS NULL AND r.created_at > ?) OR "
    "a.status IN ('PENDING_APPROVAL','APPROVED','EXECUTING'))))";

// The JSON fields hold whatever the row has: null for an empty column, a discarded value for text
// that does not parse. Both fail is_object(), which is why the functions below test it before
// reading a key.
struct RequestFacts {
  json contact, reading, wished;
  bool confirmed = false;
  std::string zone;
};

// Looks the request up by id and organisation together, so a request of another organisation gives
// the same DEMANDE_INTROUVABLE as one that does not exist. reply_next calls it for this check
// alone.
RequestFacts facts_of(Db& db, const std::string& organization_id, const std::string& request_id) {
  SQLite::Statement q(db,
                      "SELECT contact, contact_confirmed, reading, wished FROM requests WHERE id = ? AND "
                      "organization_id = ?");
  q.bind(1, request_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found("DEMANDE_INTROUVABLE");
  // The last argument turns parse exceptions off: broken text comes back as a discarded value and
  // counts as absent instead of failing the whole reply.
  const auto parsed = [](const SQLite::Column& c) {
    return c.isNull() ? json(nullptr) : json::parse(c.getString(), nullptr, false);
  };
  RequestFacts f;
  f.contact = parsed(q.getColumn(0));
  f.confirmed = q.getColumn(1).getInt() != 0;
  f.reading = parsed(q.getColumn(2));
  f.wished = parsed(q.getColumn(3));
  f.zone = effective_time_zone(organization_time_zone(db, organization_id));
  return f;
}

// None for a non-object, a missing key, a null or any other type. An empty string is still
// returned, so callers that need words test for it themselves, as company_name does. The contains
// test must come first, because operator[] on a const json needs the key to exist.
std::optional<std::string> text_field(const json& j, const char* key) {
  return j.is_object() && j.contains(key) && j[key].is_string() ? std::optional(j[key].get<std::string>())
                                                                : std::nullopt;
}

// Rebuilds only what job_minutes uses, so the unit is left out. A null quantity stays none and
// counts as one unit there.
std::vector<ReadLine> lines_of(const json& reading) {
  std::vector<ReadLine> lines;
  if (!reading.is_object()) return lines;
  for (const auto& l : reading.value("lines", json::array())) {
    ReadLine line;
    line.item_id = text_field(l, "itemId");
    line.label = l.value("label", "");
    // The key has to be present, as the const operator[] does not check it. read_one writes it on
    // each line, with null when no quantity was read.
    if (l["qtyMilli"].is_number_integer()) line.qty_milli = l["qtyMilli"].get<std::int64_t>();
    lines.push_back(std::move(line));
  }
  return lines;
}

// The job's length and the first day its slot may be on.
struct Job {
  int minutes = 60;
  // Days to search: from is included, window_end and horizon are not, as first_slot expects.
  DayNumber from = 0, window_end = 0, horizon = 0;
  bool slot_possible = true;
};

// Narrows the search by the wished window first, then by the restocking. The length is worked out
// anew from the stored lines and the present catalog, so a duration changed since the reading
// counts.
Job job_of(Db& db, const std::string& organization_id, const RequestFacts& f, const PlanningInputs& inputs,
           DayNumber today) {
  Job job;
  job.horizon = *parse_day(add_months(day_text(today), kSlotHorizonMonths));
  job.minutes =
      job_minutes(lines_of(f.reading), reading_catalog(db, organization_id), inputs.rules.default_duration_minutes);
  job.from = today;
  job.window_end = job.horizon;
  if (f.wished.is_object()) {
    // A window read some days ago may have begun in the past, so it never starts before today.
    if (auto from = parse_day(f.wished.value("from", ""))) job.from = std::max(today, *from);
    // The stored "to" is the last day included, hence the + 1. With today = 100 and a window of 98
    // to 102, from is 100 and window_end 103. A window already over, say to = 97, leaves 100 to
    // 100, which is empty.
    if (auto to = parse_day(f.wished.value("to", ""))) job.window_end = std::max(job.from, *to + 1);
  }
  if (f.reading.is_object() && f.reading.value("reason", json()) == "STOCK") {
    // Articles to order: the slot comes after the restocking, and none when its delay is unknown.
    job.slot_possible = f.reading.value("restockKnown", false);
    // The day found at reading time already counts the restocking delay, so the search does not
    // begin before it.
    if (auto slot = f.reading.value("slot", json()); slot.is_object())
      if (auto day = parse_day(slot.value("date", ""))) job.from = std::max(job.from, *day);
  }
  return job;
}

// The signature takes the trade name, else the legal name, else the organisation's own name; an
// empty one is passed over. The result is empty only when none of the three gives anything.
std::string company_name(Db& db, const std::string& organization_id) {
  const auto identity = company_identity(db, organization_id);
  if (auto name = text_field(identity, "tradeName"); name && !name->empty()) return *name;
  if (auto name = text_field(identity, "legalName"); name && !name->empty()) return *name;
  SQLite::Statement q(db, "SELECT name FROM organizations WHERE id = ?");
  q.bind(1, organization_id);
  return q.executeStep() ? q.getColumn(0).getString() : std::string();
}

// The draft around a slot (or none): its kind, recipient, subject and text.
json draft_json(Db& db, const std::string& organization_id, const RequestFacts& f,
                const std::optional<ProposedSlot>& slot) {
  const auto to = text_field(f.contact, "email");
  if (!to) throw conflict("COORDONNEES_INCOMPLETES");
  const auto name = text_field(f.contact, "name");
  // The light is not part of the stored reading, so a red one is recognised by its content: a
  // question, a reason, no slot, and none of the three orange reasons. The is_string test has to
  // precede the comparisons, since value("reason", "") throws when the stored reason is null.
  const bool red = f.reading.is_object() && text_field(f.reading, "question") &&
                   f.reading.value("reason", json()).is_string() && !f.reading.value("slot", json()).is_object() &&
                   f.reading.value("reason", "") != "STOCK" && f.reading.value("reason", "") != "PLANNING" &&
                   f.reading.value("reason", "") != "HORAIRES";
  // A question comes before a slot: while the need is unclear, the draft asks about it even when a
  // slot was passed in.
  const std::string kind = red ? "QUESTION" : slot ? "CRENEAU" : "MERCI";
  const std::string hello = name ? "Bonjour " + *name + ",\n\n" : "Bonjour,\n\n";
  const std::string end = "\n\nBien cordialement,\n" + company_name(db, organization_id);
  std::string subject, text;
  if (kind == "QUESTION") {
    subject = "Votre demande : une précision";
    // Read without a test because QUESTION is chosen only when the question is a string.
    text = hello + "Merci pour votre demande. " + *text_field(f.reading, "question") + end;
  } else if (kind == "CRENEAU") {
    subject = "Votre demande : un créneau pour vous";
    text = hello + "Merci pour votre demande. Je peux vous proposer ce créneau : " + slot_text(*slot) +
           ".\n\nDites-moi simplement s'il vous convient en répondant à cet email." + end;
  } else {
    subject = "Votre demande";
    text = hello + "Merci pour votre demande : je l'ai bien reçue et je reviens vers vous très vite." + end;
  }
  // A name longer than a recipient's is cut on a whole character.
  json to_name =
      name ? json(fit_text(*name, {TextVariant::MessageLine, 1, kToNameChars, false}).value_or("")) : json(nullptr);
  // An empty name becomes null, and create_reply then leaves toName out of the payload.
  if (to_name == "") to_name = nullptr;
  return {{"kind", kind},
          {"to", *to},
          {"toName", to_name},
          {"subject", fit_text(subject, {TextVariant::MessageLine, 1, kSubjectChars}).value_or(subject)},
          {"text", text},
          {"slot", kind == "CRENEAU" ? slot_json(*slot, true) : json(nullptr)}};
}

// Finds the slot for a draft without holding it. except_action sets one reply's own hold aside.
std::optional<ProposedSlot> next_slot(Db& db, const std::string& organization_id, const RequestFacts& f, TimePoint now,
                                      const std::optional<std::string>& except_action = std::nullopt) {
  const LocalZone zone(f.zone);
  const DayNumber today = zone.day_of(now);
  // The planning is loaded for more days than are searched, counting 31 days a month plus one
  // month. With a horizon of 2 months that is 93 days, where two months have 62 at most.
  const TimeRange window{zone.at(today, 0), zone.at(today + 31 * (kSlotHorizonMonths + 1), 0)};
  const auto inputs = request_planning(db, organization_id, now, window, except_action);
  const auto job = job_of(db, organization_id, f, inputs, today);
  // No slot while a restocking delay is unknown, or while the working hours are still missing.
  // Once the hours are set, an old HORAIRES reading no longer stands in the way.
  if (!job.slot_possible ||
      (f.reading.is_object() && f.reading.value("reason", json()) == "HORAIRES" && inputs.needs_hours()))
    return std::nullopt;
  // The wished window goes first, so a free slot inside it wins over an earlier one outside it.
  if (auto s = first_slot(inputs, job.minutes, job.from, job.window_end)) return s;
  return first_slot(inputs, job.minutes, today, job.horizon);
}

// Uses the same hold conditions as kLiveReplies but leaves out BOOKED and does not ask for a slot.
// A reply without a slot therefore blocks a second one too, while a reply already sent does not.
bool reply_under_way(Db& db, const std::string& request_id, TimePoint now) {
  SQLite::Statement q(
      db,
      "SELECT 1 FROM request_replies r LEFT JOIN actions a ON a.id = r.action_id WHERE r.request_id = ? "
      "AND r.state = 'HELD' AND ((r.action_id IS NULL AND r.created_at > ?) OR "
      "a.status IN ('PENDING_APPROVAL','APPROVED','EXECUTING'))");
  q.bind(1, request_id);
  // The oldest creation time that still counts for a row without action. At 10:05:00 a row from
  // 10:04:30 blocks, one from 10:03:50 no longer does.
  q.bind(2, to_millis(now - kUnfinishedReply));
  return q.executeStep();
}
}  // namespace

// Adds the slots of live replies to the planning's own bookings, so that drafts, readings and
// approvals see the same busy time. Without it two requests could be offered the same slot.
PlanningInputs request_planning(Db& db, const std::string& organization_id, TimePoint now, const TimeRange& window,
                                const std::optional<std::string>& except_action) {
  auto inputs = planning_inputs(db, organization_id, now, window);
  SQLite::Statement q(db, kLiveReplies);
  q.bind(1, organization_id);
  q.bind(2, to_millis(now - kUnfinishedReply));
  while (q.executeStep()) {
    // At approval the reply's own hold would make its slot look taken, so it is skipped. A row
    // with no action yet has nothing to compare and stays busy.
    if (except_action && !q.getColumn(0).isNull() && q.getColumn(0).getString() == *except_action) continue;
    // create_reply fills first_day and last_day only for a slot of several days. Such a slot
    // blocks whole days, other slots just their minutes.
    if (!q.getColumn(3).isNull()) {
      inputs.bookings.push_back(
          Booking::whole_days(*parse_day(q.getColumn(3).getString()), *parse_day(q.getColumn(4).getString())));
    } else {
      const auto start = from_millis(q.getColumn(1).getInt64());
      const auto end = from_millis(q.getColumn(2).getInt64());
      inputs.bookings.push_back(
          Booking::timed(start, int(std::chrono::duration_cast<std::chrono::minutes>(end - start).count())));
    }
  }
  return inputs;
}

// Changes nothing in the store: the slot shown is not held until create_reply, which checks it
// again.
json Requests::reply_draft(const std::string& organization_id, const std::string& request_id) {
  const auto now = s_.clock.now();
  return s_.store.read([&](Db& db) {
    const auto f = facts_of(db, organization_id, request_id);
    return draft_json(db, organization_id, f, next_slot(db, organization_id, f, now));
  });
}

// Works in three steps: a HELD row reserves the slot, the action is created outside that write,
// then the row receives the action's id. In between, the row has no action and holds the slot for
// kUnfinishedReply at most.
std::string Requests::create_reply(const std::string& organization_id, const std::string& request_id,
                                   const std::string& subject, const std::string& text,
                                   const std::optional<TimePoint>& slot_start) {
  const auto now = s_.clock.now();
  NewAction action;
  action.kind = "REQUEST_REPLY";
  const auto reply_id = new_id();
  s_.store.write([&](Db& db) {
    const auto f = facts_of(db, organization_id, request_id);
    const auto to = text_field(f.contact, "email");
    if (!to) throw conflict("COORDONNEES_INCOMPLETES");
    // save_contact sets this flag, so nothing is prepared for an address that was only read from a
    // text.
    if (!f.confirmed) throw conflict("EMAIL_A_CONFIRMER");
    if (reply_under_way(db, request_id, now)) throw conflict("REPONSE_EN_COURS");
    std::optional<ProposedSlot> slot;
    if (slot_start) {
      const LocalZone zone(f.zone);
      const DayNumber today = zone.day_of(now);
      const TimeRange window{zone.at(today, 0), zone.at(today + 31 * (kSlotHorizonMonths + 1), 0)};
      const auto inputs = request_planning(db, organization_id, now, window);
      // The caller gives only the start. The length is computed here, and a start that no longer
      // fits gives CRENEAU_PRIS.
      slot = slot_at(inputs, job_of(db, organization_id, f, inputs, today).minutes, *slot_start);
      if (!slot) throw conflict("CRENEAU_PRIS");
    }
    // Only toName is taken from this draft; the subject and text are the caller's.
    auto draft = draft_json(db, organization_id, f, slot);
    // The hooks of register_sending read these keys back: slot with its instants at approval,
    // requestId once sent. Renaming one means changing both places.
    action.payload = {{"requestId", request_id},
                      {"to", *to},
                      {"subject", subject},
                      {"text", text},
                      {"slot", slot ? slot_json(*slot, true) : json(nullptr)}};
    if (draft["toName"].is_string()) action.payload["toName"] = draft["toName"];
    const LocalZone zone(f.zone);
    SQLite::Statement q(db,
                        "INSERT INTO request_replies (id, organization_id, request_id, starts_at, ends_at, first_day, "
                        "last_day, state, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'HELD', ?)");
    q.bind(1, reply_id);
    q.bind(2, organization_id);
    q.bind(3, request_id);
    // Without a slot, parameters 4 to 7 stay unbound, which SQLite stores as NULL. kLiveReplies
    // then passes over the row, while reply_under_way still sees it.
    if (slot) {
      q.bind(4, to_millis(slot->starts_at));
      q.bind(5, to_millis(slot->ends_at));
      if (slot->jours > 1) {
        q.bind(6, day_text(slot->day));
        q.bind(7, day_text(zone.day_of(slot->ends_at)));
      }
    }
    q.bind(8, to_millis(now));
    q.exec();
  });
  std::string action_id;
  try {
    action_id = actions_->create(organization_id, action);
  } catch (...) {
    // Removing the row frees the slot and the request at once instead of after the minute, and the
    // caller still gets the original error.
    s_.store.write([&](Db& db) {
      SQLite::Statement d(db, "DELETE FROM request_replies WHERE id = ?");
      d.bind(1, reply_id);
      d.exec();
    });
    throw;
  }
  // From here on the hold follows the status of the action and no longer the age of the row.
  s_.store.write([&](Db& db) {
    SQLite::Statement q(db, "UPDATE request_replies SET action_id = ? WHERE id = ?");
    q.bind(1, action_id);
    q.bind(2, reply_id);
    q.exec();
  });
  return action_id;
}

// Frees the slot first and rejects the action afterwards, then drafts again with the slots open
// now.
json Requests::reply_next(const std::string& organization_id, const std::string& request_id,
                          const std::string& action_id) {
  s_.store.write([&](Db& db) {
    facts_of(db, organization_id, request_id);
    SQLite::Statement q(
        db, "SELECT id FROM request_replies WHERE action_id = ? AND request_id = ? AND organization_id = ?");
    q.bind(1, action_id);
    q.bind(2, request_id);
    q.bind(3, organization_id);
    if (!q.executeStep()) throw not_found("ACTION_INTROUVABLE");
    // Only a HELD reply is freed; a BOOKED one was sent and keeps its slot.
    SQLite::Statement free(db, "UPDATE request_replies SET state = 'FREED' WHERE action_id = ? AND state = 'HELD'");
    free.bind(1, action_id);
    free.exec();
  });
  // The taken reply leaves the list to approve; one already sent or refused stays as it is.
  try {
    actions_->reject(organization_id, action_id);
  } catch (const Failure& failure) {
    if (failure.kind() != FailureKind::Conflict) throw;
  }
  return reply_draft(organization_id, request_id);
}

void Requests::register_sending() {
  SendingHooks hooks;
  // None lets the approval go on; a code refuses it. A reply without a slot has nothing to check.
  hooks.approval_refusal = [this](Db& db, const std::string& organization_id, const std::string& action_id,
                                  const json& payload) -> std::optional<std::string> {
    const auto slot = payload.value("slot", json());
    if (!slot.is_object()) return std::nullopt;
    const auto start = parse_instant(slot.value("startsAt", ""));
    const auto end = parse_instant(slot.value("endsAt", ""));
    // A slot whose instants cannot be read cannot be checked either, so it is refused like a taken
    // one.
    if (!start || !end) return "CRENEAU_PRIS";
    // The engine is asked again, this reply's own hold aside.
    const auto now = s_.clock.now();
    // A day is added on each side to load the planning around the slot: for Tuesday 9:00 to 10:30
    // it asks for Monday 9:00 to Wednesday 10:30.
    const auto inputs = request_planning(db, organization_id, now, {*start - 24h, *end + 24h}, action_id);
    // slot_json writes jours only above 1, so a missing key means a slot within one day.
    if (still_free(inputs, *start, *end, slot.value("jours", 1))) return std::nullopt;
    return "CRENEAU_PRIS";
  };
  hooks.sent = [](Db& db, const std::string& organization_id, const std::string& action_id, const json& payload,
                  TimePoint) {
    // BOOKED keeps the slot busy whatever becomes of the action, since kLiveReplies does not look
    // at the action's status for it.
    SQLite::Statement booked(db, "UPDATE request_replies SET state = 'BOOKED' WHERE action_id = ? AND state = 'HELD'");
    booked.bind(1, action_id);
    booked.exec();
    // A request ignored in the meantime stays ignored although its reply went out.
    SQLite::Statement done(db,
                           "UPDATE requests SET status = 'TRAITEE' WHERE id = ? AND organization_id = ? AND "
                           "status <> 'IGNOREE'");
    done.bind(1, payload.value("requestId", ""));
    done.bind(2, organization_id);
    done.exec();
  };
  actions_->on_sending("REQUEST_REPLY", std::move(hooks));
}

}  // namespace pelmar

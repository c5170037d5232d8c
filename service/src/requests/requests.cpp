/*
 * Takes a request from its arrival to a client record or a quote. Each one is stored as A_LIRE; a
 * background thread claims waiting rows, reads them by fixed rules and stores a light, a reason, a
 * possible slot and the contact. The owner's calls then move the status from NOUVELLE to
 * A_TRAITER, TRAITEE or IGNOREE, apart from the reading state. The store is the only link between
 * the thread and the calls, so each step checks the row's state again before changing it.
 */
#include "requests/requests.h"

#include <algorithm>

#include "clients/clients.h"
#include "common/failure.h"
#include "common/ids.h"
#include "common/json_writer.h"
#include "common/organization_dates.h"
#include "common/text_rules.h"
#include "common/time_zones.h"
#include "planning/calendars.h"
#include "quotes/quotes.h"
#include "requests/request_limits.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace request_limits;
using namespace std::chrono_literals;

// read_row takes these by position, so a column added or moved here has to change there as well.
constexpr const char* kColumns =
    "id, source, received_at, status, reading_state, light, reading, contact, contact_confirmed, wanted, form_items, "
    "wished, attachments_count, quote_id, client_id, sender, honeypot, status_before_ignore";

// The json fields may be null, for a column with no value; light, quote_id and client_id are then
// either null or a string, which lets request_json pass them on as they are.
struct Row {
  std::string id, source, status, reading_state;
  TimePoint received_at;
  json light, reading, contact, form_items, wished, quote_id, client_id, sender;
  bool contact_confirmed = false, honeypot = false;
  std::string wanted;
  int attachments = 0;
  std::optional<std::string> status_before_ignore;
};

json nullable_text(const SQLite::Column& c) { return c.isNull() ? json(nullptr) : json(c.getString()); }
// An empty column and text that does not parse both give the fallback, so one damaged value does
// not keep the request from being shown.
json stored_json(const SQLite::Column& c, json fallback) {
  if (c.isNull()) return fallback;
  auto parsed = json::parse(c.getString(), nullptr, false);
  return parsed.is_discarded() ? fallback : parsed;
}

Row read_row(SQLite::Statement& q) {
  Row r;
  r.id = q.getColumn(0).getString();
  r.source = q.getColumn(1).getString();
  r.received_at = from_millis(q.getColumn(2).getInt64());
  r.status = q.getColumn(3).getString();
  r.reading_state = q.getColumn(4).getString();
  r.light = nullable_text(q.getColumn(5));
  r.reading = stored_json(q.getColumn(6), nullptr);
  r.contact = stored_json(q.getColumn(7), json::object());
  r.contact_confirmed = q.getColumn(8).getInt() != 0;
  r.wanted = q.getColumn(9).getString();
  r.form_items = stored_json(q.getColumn(10), json::array());
  r.wished = stored_json(q.getColumn(11), nullptr);
  r.attachments = q.getColumn(12).getInt();
  r.quote_id = nullable_text(q.getColumn(13));
  r.client_id = nullable_text(q.getColumn(14));
  r.sender = stored_json(q.getColumn(15), nullptr);
  r.honeypot = q.getColumn(16).getInt() != 0;
  if (!q.getColumn(17).isNull()) r.status_before_ignore = q.getColumn(17).getString();
  return r;
}

// The organisation is part of the search, so this also serves as the access check. Several updates
// below go by id alone and rely on it having been called first.
Row load_row(Db& db, const std::string& organization_id, const std::string& request_id) {
  SQLite::Statement q(db, std::string("SELECT ") + kColumns + " FROM requests WHERE id = ? AND organization_id = ?");
  q.bind(1, request_id);
  q.bind(2, organization_id);
  if (!q.executeStep()) throw not_found("DEMANDE_INTROUVABLE");
  return read_row(q);
}

std::string zone_of(Db& db, const std::string& organization_id) {
  return effective_time_zone(organization_time_zone(db, organization_id));
}

json contact_field(const json& contact, const char* key) {
  return contact.contains(key) && contact[key].is_string() ? contact[key] : json(nullptr);
}

// The four keys are written even when empty, with null as the value. contact_of reads the same
// shape back.
json contact_json(const RequestContact& c) {
  const auto v = [](const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); };
  return {{"name", v(c.name)}, {"email", v(c.email)}, {"phone", v(c.phone)}, {"address", v(c.address)}};
}

// The client's words on one line, cut for the list.
std::string summary_of(const Row& r) {
  std::string flat;
  bool space = false;
  for (char c : r.wanted) {
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
      // A blank is only remembered here and written before the next visible character. Leading and
      // trailing blanks disappear and a run becomes one: "  a \n b " gives "a b".
      space = !flat.empty();
      continue;
    }
    if (space) flat.push_back(' ');
    space = false;
    flat.push_back(c);
  }
  // A request made only of ticked articles has no words, so the labels of its articles stand in
  // for them.
  if (flat.empty() && r.form_items.is_array() && !r.form_items.empty()) {
    for (const auto& item : r.form_items) {
      if (!flat.empty()) flat += ", ";
      flat += item.value("label", "");
    }
  }
  return fit_text(flat, {TextVariant::WideLine, 0, kSummaryChars, false}).value_or("");
}

// read_one stores a window with "from"; receive stores only the kind and the date. Until the
// reading is done, the window shown runs from the day of receipt to the horizon.
json wished_before_reading(const Row& r, const std::string& zone) {
  if (r.wished.is_object() && r.wished.contains("from")) return r.wished;
  const auto today = calendar_date_in(r.received_at, zone);
  return {{"kind", "ASAP"}, {"date", nullptr}, {"from", today}, {"to", add_months(today, kSlotHorizonMonths)}};
}

json summary_json(const Row& r, const std::string& zone) {
  return {{"id", r.id},
          {"source", r.source},
          {"receivedAt", format_instant(r.received_at)},
          {"timeZone", zone},
          {"name", contact_field(r.contact, "name")},
          {"summary", summary_of(r)},
          {"status", r.status},
          {"readingState", r.reading_state},
          {"light", r.light},
          {"attachmentsCount", r.attachments}};
}

// Null both when the request has no client and when that client is no longer found in the
// organisation.
json client_name(Db& db, const std::string& organization_id, const json& client_id) {
  if (!client_id.is_string()) return nullptr;
  SQLite::Statement q(db, "SELECT name FROM clients WHERE id = ? AND organization_id = ?");
  q.bind(1, client_id.get<std::string>());
  q.bind(2, organization_id);
  return q.executeStep() ? json(q.getColumn(0).getString()) : json(nullptr);
}

json request_json(Db& db, const std::string& organization_id, const Row& r) {
  const auto zone = zone_of(db, organization_id);
  auto j = summary_json(r, zone);
  // The full view gives the name inside contact and the words in wanted, so the two short forms of
  // the list are dropped.
  j.erase("name");
  j.erase("summary");
  j["contact"] = {{"name", contact_field(r.contact, "name")},
                  {"email", contact_field(r.contact, "email")},
                  {"phone", contact_field(r.contact, "phone")},
                  {"address", contact_field(r.contact, "address")}};
  j["contactConfirmed"] = r.contact_confirmed;
  j["wanted"] = r.wanted;
  j["formItems"] = r.form_items;
  j["wished"] = wished_before_reading(r, zone);
  j["detail"] = r.reading;
  j["quoteId"] = r.quote_id;
  j["clientId"] = r.client_id;
  j["clientName"] = client_name(db, organization_id, r.client_id);
  return j;
}

// Goes by id alone: the caller has to have loaded the row for its organisation first.
void set_status(Db& db, const std::string& request_id, const std::string& status) {
  SQLite::Statement q(db, "UPDATE requests SET status = ? WHERE id = ?");
  q.bind(1, status);
  q.bind(2, request_id);
  q.exec();
}

std::optional<RequestContact> contact_of(const json& j) {
  if (!j.is_object()) return std::nullopt;
  RequestContact c;
  const auto field = [&](const char* key) -> std::optional<std::string> {
    return j.contains(key) && j[key].is_string() ? std::optional(j[key].get<std::string>()) : std::nullopt;
  };
  c.name = field("name");
  c.email = field("email");
  c.phone = field("phone");
  c.address = field("address");
  return c;
}

// The window the wished time means: from today to the end of the week, of the month, the day
// itself, or the whole horizon.
std::pair<DayNumber, DayNumber> window_of(const Wished& w, DayNumber today, DayNumber horizon_end) {
  // The end is the first day not included. With Monday as 0, a Wednesday gives today + 5, the next
  // Monday, so Sunday is still in the window.
  if (w.kind == "SEMAINE") return {today, today + (7 - weekday_of(today))};
  if (w.kind == "MOIS") {
    const date::year_month_day ymd{date::sys_days(date::days(today))};
    // The + 1 on the next line makes the last day of the month count: on the 10th of a 30-day
    // month the window holds 21 days.
    const auto last = date::year_month_day_last(ymd.year(), date::month_day_last(ymd.month()));
    return {today, DayNumber(date::sys_days(last).time_since_epoch().count()) + 1};
  }
  // A date already past becomes today. DATE without a readable date falls through to the whole
  // horizon.
  if (w.kind == "DATE" && w.date) return {std::max(*w.date, today), std::max(*w.date, today) + 1};
  return {today, horizon_end};
}

// When the text with the label cannot be fitted, the opening words alone are asked.
std::string question_about(const std::string& label, const char* before, const char* after) {
  return fit_text(std::string(before) + label + after, {TextVariant::WideLine, 1, kQuestionChars}).value_or(before);
}

// The light and reading stay null for a request caught by the honeypot; wished and contact are
// filled in either case.
struct Reading {
  std::string state = "LUE";
  json light, reading, wished, contact;
};

// What the assistant makes of a request: its reading, its light and the window of its wished time.
Reading read_one(Db& db, const std::string& organization_id, const Row& r, TimePoint now) {
  // The light is red when the need is unclear, orange when stock, hours or the planning stand in
  // the way, and green when a slot exists in the wished window. Nothing is written here;
  // read_waiting stores the result.
  const auto zone_name = zone_of(db, organization_id);
  const LocalZone zone(zone_name);
  const DayNumber today = zone.day_of(now);
  const DayNumber horizon = *parse_day(add_months(day_text(today), kSlotHorizonMonths));
  Reading out;

  std::vector<FormLine> form_lines;
  for (const auto& item : r.form_items)
    if (item.contains("itemId")) form_lines.push_back({item.value("itemId", ""), item.value("qty", "")});
  std::optional<Wished> given;
  // Only a LIEN request brings a wished time of its own. For other sources it is left to
  // understand_request to find it in the words.
  if (r.source == "LIEN" && r.wished.is_object()) {
    Wished w;
    w.kind = r.wished.value("kind", "ASAP");
    if (r.wished.contains("date") && r.wished["date"].is_string())
      w.date = parse_day(r.wished["date"].get<std::string>());
    given = w;
  }
  const auto catalog = reading_catalog(db, organization_id);
  const auto u = understand_request(r.wanted, contact_of(r.sender), form_lines, given, catalog, today);
  const auto [from, to] = window_of(u.wished, today, horizon);
  // window_of excludes its end while the stored "to" includes it, hence to - 1. job_of adds the
  // day back when it prepares a reply.
  out.wished = {{"kind", u.wished.kind},
                {"date", u.wished.date ? json(day_text(*u.wished.date)) : json(nullptr)},
                {"from", day_text(from)},
                {"to", day_text(std::max(from, to - 1))}};
  out.contact = contact_json(u.contact);
  // Stops before the catalog and the planning are weighed. count leaves this state out, so such a
  // request does not show up as new.
  if (r.honeypot) {
    out.state = "INDESIRABLE";
    return out;
  }

  json lines = json::array();
  for (const auto& l : u.lines)
    lines.push_back({{"itemId", l.item_id ? json(*l.item_id) : json(nullptr)},
                     {"label", l.label},
                     {"qtyMilli", l.qty_milli ? json(*l.qty_milli) : json(nullptr)},
                     {"unit", l.unit ? json(*l.unit) : json(nullptr)}});
  json reason = nullptr, question = nullptr, slot = nullptr;
  json missing = json::array();
  bool restock_known = false;
  const auto unmatched =
      std::find_if(u.lines.begin(), u.lines.end(), [](const auto& l) { return !l.item_id.has_value(); });
  const auto no_qty = std::find_if(u.lines.begin(), u.lines.end(), [](const auto& l) { return !l.qty_milli; });
  // The order of these cases matters: the last branch reads item_id and qty_milli of each line
  // without a test, which holds only because lines lacking either were caught before it.
  if (u.lines.empty()) {
    out.light = "ROUGE";
    reason = "VIDE";
    question = "Pouvez-vous préciser ce dont vous avez besoin ?";
  } else if (unmatched != u.lines.end()) {
    out.light = "ROUGE";
    reason = "NON_RELIE";
    question = question_about(unmatched->label, "Pouvez-vous préciser ce que vous entendez par « ", " » ?");
  } else if (no_qty != u.lines.end()) {
    out.light = "ROUGE";
    reason = "QUANTITE";
    question = question_about(no_qty->label, "Quelle quantité souhaitez-vous pour « ", " » ?");
  } else {
    // Stock first: what must be ordered delays the job by its restocking.
    int restock_days = 0;
    restock_known = true;
    for (const auto& l : u.lines) {
      const auto item = std::find_if(catalog.begin(), catalog.end(), [&](const auto& c) { return c.id == *l.item_id; });
      // Only the kind ARTICLE is checked against the stock. 3000 thousandths asked with 2000
      // available makes it missing; exactly 3000 available does not.
      if (item == catalog.end() || item->kind != "ARTICLE" || item->available_milli >= *l.qty_milli) continue;
      missing.push_back(item->label);
      // Orders run side by side, so the longest delay counts: 3 and 7 days give 7. One missing
      // article without a delay makes the whole restocking unknown.
      if (item->restock_days) restock_days = std::max(restock_days, *item->restock_days);
      else restock_known = false;
    }
    const auto window = TimeRange{zone.at(today, 0), zone.at(horizon + 1, 0)};
    const auto inputs = request_planning(db, organization_id, now, window);
    const int length = job_minutes(u.lines, catalog, inputs.rules.default_duration_minutes);
    std::optional<ProposedSlot> found;
    // Missing stock is named before missing hours. If both apply, the reason is STOCK and
    // first_slot finds nothing without hours.
    if (!missing.empty()) {
      out.light = "ORANGE";
      reason = "STOCK";
      // The job starts after the restocking even if that passes the wished window, so the search
      // goes on to the horizon.
      if (restock_known) found = first_slot(inputs, length, std::max(from, today + restock_days), horizon);
    } else if (inputs.needs_hours()) {
      out.light = "ORANGE";
      reason = "HORAIRES";
    } else {
      // Tried in the wished window first. If that is full, the light turns orange and the first
      // slot up to the horizon is offered, if there is one.
      found = first_slot(inputs, length, from, to);
      if (found) {
        out.light = "VERT";
      } else {
        out.light = "ORANGE";
        reason = "PLANNING";
        found = first_slot(inputs, length, today, horizon);
      }
    }
    // Stored without instants: it informs the owner, and a reply computes its slot again.
    if (found) slot = slot_json(*found, false);
  }
  if (!restock_known) restock_known = false;
  // restockKnown is true only when something is missing and each missing article has a delay. The
  // age of the calendars is looked up only when there is a slot it could put in doubt.
  out.reading = {
      {"reason", reason},    {"lines", lines},
      {"missing", missing},  {"restockKnown", missing.empty() ? false : restock_known},
      {"slot", slot},        {"staleAgenda", slot.is_null() ? json(nullptr) : stale_calendar(db, organization_id, now)},
      {"question", question}};
  return out;
}
}  // namespace

// Archived articles are left out. The order by creation, then rowid, is stable, so a text that
// could match two articles meets them in the same order each time.
std::vector<CatalogEntry> reading_catalog(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db,
                      "SELECT id, label, kind, unit, vat_category, unit_price_cents, duration_minutes, restock_days, "
                      "physical_milli - reserved_milli FROM catalog_items WHERE organization_id = ? AND archived = 0 "
                      "ORDER BY created_at, rowid");
  q.bind(1, organization_id);
  std::vector<CatalogEntry> out;
  while (q.executeStep()) {
    CatalogEntry e;
    e.id = q.getColumn(0).getString();
    e.label = q.getColumn(1).getString();
    e.kind = q.getColumn(2).getString();
    e.unit = q.getColumn(3).getString();
    e.vat_category = q.getColumn(4).getString();
    e.unit_price_cents = q.getColumn(5).getInt64();
    // A missing duration stays none and differs from 0: job_minutes skips the line, and a missing
    // restock_days makes the restocking unknown.
    if (!q.getColumn(6).isNull()) e.duration_minutes = q.getColumn(6).getInt();
    if (!q.getColumn(7).isNull()) e.restock_days = q.getColumn(7).getInt();
    e.available_milli = q.getColumn(8).getInt64();
    out.push_back(std::move(e));
  }
  return out;
}

Requests::Requests(Services& services, std::shared_ptr<Actions> actions)
    : s_(services),
      actions_(std::move(actions)),
      link_tokens_(services.codes, services.secrets, "request link"),
      inbound_tokens_(services.codes, services.secrets, "inbound address") {
  // A reading under way when the service stopped is read again.
  s_.store.write(
      [](Db& db) { db.exec("UPDATE requests SET reading_state = 'A_LIRE' WHERE reading_state = 'EN_COURS'"); });
  register_sending();
  // Started last, when the interrupted rows are waiting again and the sending hooks are
  // registered.
  reader_ = std::thread([this] { reader_loop(); });
}

void Requests::receive_mail_from(const std::filesystem::path& folder) {
  mailbox_ = std::make_unique<InboundMailbox>(*this, folder);
}

Requests::~Requests() {
  // The mailbox was given a reference to this object, so it goes first. The thread is then told to
  // stop and joined before the members it uses are destroyed.
  mailbox_.reset();
  {
    std::lock_guard lock(wake_mutex_);
    // Set under the lock, so the thread cannot test the flag, miss the change and then go to
    // sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  reader_.join();
}

// Sets the flag as well as notifying: a wake that comes during a pass is still seen when the
// thread waits again.
void Requests::wake_reader() {
  {
    std::lock_guard lock(wake_mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

void Requests::reader_loop() {
  std::unique_lock lock(wake_mutex_);
  while (!stopping_) {
    // The timeout makes a pass at least every half second of waiting, so rows stored by receive
    // without a wake are found too.
    wake_.wait_for(lock, 500ms, [this] { return stopping_ || woken_; });
    if (stopping_) break;
    // Cleared before the pass and not after it, or a request arriving during the pass would lose
    // its wake.
    woken_ = false;
    // Released while reading, so wake_reader and the destructor do not wait for a whole pass.
    lock.unlock();
    try {
      read_waiting();
    } catch (const std::exception&) {
      // A failed pass is tried again on the next one.
    }
    lock.lock();
  }
}

// Claims up to 50 waiting requests in one write, then reads and stores them one by one. Returns
// how many were claimed, or 0 when the assistant is off.
int Requests::read_waiting() {
  std::lock_guard lock(read_mutex_);
  // Taken once, so the claim and the decision to read cannot disagree if the switch changes during
  // the pass.
  const bool assistant = switches_.assistant;
  const auto taken = s_.store.write([&](Db& db) {
    std::vector<std::pair<std::string, std::string>> ids;
    SQLite::Statement q(db, "SELECT id, organization_id FROM requests WHERE reading_state = 'A_LIRE' LIMIT 50");
    while (q.executeStep()) ids.emplace_back(q.getColumn(0).getString(), q.getColumn(1).getString());
    SQLite::Statement u(db, "UPDATE requests SET reading_state = ? WHERE id = ?");
    for (const auto& [id, org] : ids) {
      // With the assistant off, requests are set aside for the owner and leave the queue; read()
      // can put them back later.
      u.bind(1, assistant ? "EN_COURS" : "A_LIRE_VOUS_MEME");
      u.bind(2, id);
      u.exec();
      // SQLite needs a statement reset before it can be bound and run again for the next row.
      u.reset();
    }
    return ids;
  });
  if (!assistant) return 0;
  for (const auto& [id, org] : taken) {
    s_.store.write([&, &id = id, &org = org](Db& db) {
      const auto row = load_row(db, org, id);
      // The row is loaded again after the claim; if its state has changed since, the reading is
      // dropped instead of overwriting it.
      if (row.reading_state != "EN_COURS") return;
      const auto reading = read_one(db, org, row, s_.clock.now());
      // The contact as read fills what the owner has not confirmed yet.
      const json contact = row.contact_confirmed ? row.contact : reading.contact;
      SQLite::Statement q(db,
                          "UPDATE requests SET reading_state = ?, light = ?, reading = ?, wished = ?, contact = ? "
                          "WHERE id = ?");
      q.bind(1, reading.state);
      // Binding no value stores NULL, which is what a request caught by the honeypot gets for its
      // light and reading.
      if (reading.light.is_string()) q.bind(2, reading.light.get<std::string>());
      else q.bind(2);
      if (reading.reading.is_null()) q.bind(3);
      else q.bind(3, reading.reading.dump());
      q.bind(4, reading.wished.dump());
      q.bind(5, contact.dump());
      q.bind(6, id);
      q.exec();
    });
  }
  return int(taken.size());
}

// Builds the JSON straight from the columns, without parsing each reading. The ignored requests
// are a list of their own; both run from the newest, with the rowid deciding between equal times.
std::string Requests::list(const std::string& organization_id, bool ignored) {
  return s_.store.read([&](Db& db) {
    const auto zone = zone_of(db, organization_id);
    // Only what a row shows: the name out of the contact, the first words of the request.
    SQLite::Statement q(db, std::string("SELECT id, source, received_at, status, reading_state, light, "
                                        "json_extract(contact, '$.name'), substr(wanted, 1, 400), "
                                        "CASE WHEN wanted = '' THEN form_items END, attachments_count "
                                        "FROM requests WHERE organization_id = ? AND ") +
                                (ignored ? "status = 'IGNOREE'" : "status <> 'IGNOREE'") +
                                " ORDER BY received_at DESC, rowid DESC");
    q.bind(1, organization_id);
    JsonWriter w;
    w.begin_array();
    const auto text_or_null = [](const SQLite::Column& c) {
      return c.isNull() ? std::optional<std::string>() : std::optional(c.getString());
    };
    while (q.executeStep()) {
      Row r;
      // Only the two fields summary_of reads are filled. The query returns the ticked articles
      // just for requests without words, where the summary needs them.
      r.wanted = q.getColumn(7).getString();
      r.form_items = stored_json(q.getColumn(8), json::array());
      w.begin_object();
      w.key("id").value(q.getColumn(0).getString());
      w.key("source").value(q.getColumn(1).getString());
      w.key("receivedAt").value(format_instant(from_millis(q.getColumn(2).getInt64())));
      w.key("timeZone").value(zone);
      w.key("name").value(text_or_null(q.getColumn(6)));
      w.key("summary").value(summary_of(r));
      w.key("status").value(q.getColumn(3).getString());
      w.key("readingState").value(q.getColumn(4).getString());
      w.key("light").value(text_or_null(q.getColumn(5)));
      w.key("attachmentsCount").value(std::int64_t(q.getColumn(9).getInt()));
      w.end_object();
    }
    w.end_array();
    return w.take();
  });
}

json Requests::count(const std::string& organization_id) {
  return s_.store.read([&](Db& db) {
    SQLite::Statement q(db,
                        "SELECT COUNT(*) FROM requests WHERE organization_id = ? AND status = 'NOUVELLE' "
                        "AND reading_state <> 'INDESIRABLE'");
    q.bind(1, organization_id);
    // COUNT gives one row even when nothing matches, so the result of the step needs no test.
    q.executeStep();
    return json{{"nouvelles", q.getColumn(0).getInt64()}};
  });
}

// Runs inside the caller's write and does not wake the reader: a caller that wants a prompt
// reading does so after its write, as paste does.
std::string Requests::receive(Db& db, const std::string& organization_id, const IncomingRequest& in, TimePoint now) {
  auto id = new_id();
  SQLite::Statement q(db,
                      "INSERT INTO requests (id, organization_id, source, received_at, status, reading_state, sender, "
                      "contact, wanted, form_items, wished, honeypot, attachments_count) "
                      "VALUES (?, ?, ?, ?, 'NOUVELLE', 'A_LIRE', ?, ?, ?, ?, ?, ?, ?)");
  q.bind(1, id);
  q.bind(2, organization_id);
  q.bind(3, in.source);
  q.bind(4, to_millis(now));
  if (in.sender) q.bind(5, contact_json(*in.sender).dump());
  else q.bind(5);
  // The contact starts as the sender, or as four nulls, so the request can be shown before it is
  // read. The sender is also kept apart, because the reading starts from it.
  q.bind(6, contact_json(in.sender.value_or(RequestContact{})).dump());
  q.bind(7, in.wanted);
  q.bind(8, in.form_items.dump());
  // Only the kind and the date are kept. The missing "from" tells wished_before_reading that no
  // window has been worked out yet.
  if (in.wished)
    q.bind(9,
           json{{"kind", in.wished->kind}, {"date", in.wished->date ? json(day_text(*in.wished->date)) : json(nullptr)}}
               .dump());
  else q.bind(9);
  q.bind(10, in.honeypot ? 1 : 0);
  q.bind(11, in.attachments);
  q.exec();
  return id;
}

std::string Requests::paste(const std::string& organization_id, const std::string& text) {
  IncomingRequest in;
  in.source = "COLLE";
  in.wanted = text;
  auto id = s_.store.write([&](Db& db) { return receive(db, organization_id, in, s_.clock.now()); });
  // After the write, so that the woken thread finds the row.
  wake_reader();
  return id;
}

// Opening marks a new request as seen, which takes it out of count; get shows the same without any
// change. Other statuses are left alone.
json Requests::open(const std::string& organization_id, const std::string& request_id) {
  return s_.store.write([&](Db& db) {
    auto r = load_row(db, organization_id, request_id);
    if (r.status == "NOUVELLE") {
      set_status(db, request_id, "A_TRAITER");
      // The row in hand is changed too, so the answer shows the new status without a second load.
      r.status = "A_TRAITER";
    }
    return request_json(db, organization_id, r);
  });
}

json Requests::get(const std::string& organization_id, const std::string& request_id) {
  return s_.store.read(
      [&](Db& db) { return request_json(db, organization_id, load_row(db, organization_id, request_id)); });
}

// Only a request set aside while the assistant was off can be sent back to be read. LUE and
// INDESIRABLE both answer DEJA_LUE, and the state is checked before the switch, so those answers
// do not depend on it.
void Requests::read(const std::string& organization_id, const std::string& request_id) {
  s_.store.write([&](Db& db) {
    const auto r = load_row(db, organization_id, request_id);
    if (r.reading_state == "A_LIRE" || r.reading_state == "EN_COURS") throw conflict("LECTURE_EN_COURS");
    if (r.reading_state != "A_LIRE_VOUS_MEME") throw conflict("DEJA_LUE");
    if (!switches_.assistant) throw Failure(FailureKind::Unavailable, "ASSISTANT_INDISPONIBLE");
    SQLite::Statement q(db, "UPDATE requests SET reading_state = 'A_LIRE' WHERE id = ?");
    q.bind(1, request_id);
    q.exec();
  });
  wake_reader();
}

json Requests::save_contact(const std::string& organization_id, const std::string& request_id,
                            const RequestContact& contact) {
  return s_.store.write([&](Db& db) {
    // Called for its refusal: the update below goes by id alone.
    load_row(db, organization_id, request_id);
    // Once confirmed, the contact is no longer replaced by what a later reading finds, and
    // create_reply and create_client accept it.
    SQLite::Statement q(db, "UPDATE requests SET contact = ?, contact_confirmed = 1 WHERE id = ?");
    q.bind(1, contact_json(contact).dump());
    q.bind(2, request_id);
    q.exec();
    return request_json(db, organization_id, load_row(db, organization_id, request_id));
  });
}

json Requests::create_client(const std::string& organization_id, const std::string& request_id) {
  const auto row = s_.store.read([&](Db& db) { return load_row(db, organization_id, request_id); });
  // Asked again, the request answers with the client it already has, before any check of the
  // contact.
  if (row.client_id.is_string()) return get(organization_id, request_id);
  if (!row.contact_confirmed) throw conflict("COORDONNEES_A_CONFIRMER");
  const auto contact = contact_of(row.contact).value_or(RequestContact{});
  if (!contact.name) throw conflict("COORDONNEES_INCOMPLETES");
  ClientInput in;
  in.name = *contact.name;
  in.email = contact.email;
  // The client record keeps shorter fields: what passes them is cut, never refused.
  if (contact.phone) in.phone = fit_text(*contact.phone, {TextVariant::WideLine, 0, 20, false});
  if (contact.address) in.address_line1 = fit_text(*contact.address, {TextVariant::NormalisedLine, 0, 120, false});
  const auto client = Clients(s_).create(organization_id, in);
  return s_.store.write([&](Db& db) {
    // The client is created outside this write, so another call may have linked one meanwhile. The
    // first link is kept, and the row is loaded again to show the one that counts.
    SQLite::Statement q(db, "UPDATE requests SET client_id = ? WHERE id = ? AND client_id IS NULL");
    q.bind(1, client["id"].get<std::string>());
    q.bind(2, request_id);
    q.exec();
    return request_json(db, organization_id, load_row(db, organization_id, request_id));
  });
}

std::string Requests::prepare_quote(const std::string& organization_id, const std::string& request_id) {
  const auto [row, catalog] = s_.store.read([&](Db& db) {
    return std::pair(load_row(db, organization_id, request_id), reading_catalog(db, organization_id));
  });
  // A quote already linked is returned as it is; changes to the reading or the catalog since then
  // do not touch it.
  if (row.quote_id.is_string()) return row.quote_id.get<std::string>();
  if (row.reading_state == "A_LIRE" || row.reading_state == "EN_COURS" || row.reading_state == "A_LIRE_VOUS_MEME")
    throw conflict("A_LIRE");
  // A request caught by the honeypot has a null reading, so it ends up with no lines and is
  // refused with A_PRECISER.
  const json lines = row.reading.is_object() ? row.reading.value("lines", json::array()) : json::array();
  if (lines.empty()) throw conflict("A_PRECISER");
  QuoteSyncBody body;
  body.edited_at = format_instant(s_.clock.now());
  // The request stands for the device draft: asked again, it lands on the same quote.
  body.local_draft_id = request_id;
  if (row.client_id.is_string()) body.input.client_id = row.client_id.get<std::string>();
  for (const auto& l : lines) {
    QuoteLineInput line;
    // 1000 thousandths is one unit, used when no quantity was read. job_minutes makes the same
    // choice.
    line.qty_milli = l["qtyMilli"].is_number_integer() ? l["qtyMilli"].get<std::int64_t>() : 1000;
    line.label = l.value("label", "");
    // The article is looked up in the catalog as it is now, so the price, unit and label are
    // today's. One archived since the reading is not found and becomes a free line with the label
    // as read.
    const auto item = l["itemId"].is_string()
                          ? std::find_if(catalog.begin(), catalog.end(),
                                         [&](const auto& c) { return c.id == l["itemId"].get<std::string>(); })
                          : catalog.end();
    if (item != catalog.end()) {
      line.catalog_item_id = item->id;
      line.label = item->label;
      line.unit = item->unit;
      line.unit_price_cents = item->unit_price_cents;
      line.vat_category = item->vat_category;
    } else {
      // A line outside the catalog gets a unit and a VAT category but no price here, since nothing
      // in the request gives one.
      line.unit = "FORFAIT";
      line.vat_category = "NORMAL";
    }
    body.input.lines.push_back(std::move(line));
    // Further lines are dropped, so a long request still gives a quote.
    if (body.input.lines.size() >= kMaxQuoteLines) break;
  }
  const auto quote = Quotes(s_).create(organization_id, body);
  auto quote_id = quote["id"].get<std::string>();
  // The link is stored after the quote exists. If it is not stored, the next call finds no
  // quote_id and asks again with the same local_draft_id. An ignored request keeps its status.
  s_.store.write([&](Db& db) {
    SQLite::Statement q(db,
                        "UPDATE requests SET quote_id = ?, status = CASE WHEN status = 'IGNOREE' THEN status "
                        "ELSE 'TRAITEE' END WHERE id = ?");
    q.bind(1, quote_id);
    q.bind(2, request_id);
    q.exec();
  });
  return quote_id;
}

// A request already dealt with cannot be ignored. Ignoring twice changes nothing, and must not:
// the second time would save IGNOREE as the status to return to, and reopen would then have no
// effect.
json Requests::ignore(const std::string& organization_id, const std::string& request_id) {
  return s_.store.write([&](Db& db) {
    const auto r = load_row(db, organization_id, request_id);
    if (r.status == "TRAITEE") throw conflict("ETAT_CHANGE");
    if (r.status != "IGNOREE") {
      SQLite::Statement q(db, "UPDATE requests SET status = 'IGNOREE', status_before_ignore = ? WHERE id = ?");
      q.bind(1, r.status);
      q.bind(2, request_id);
      q.exec();
    }
    return request_json(db, organization_id, load_row(db, organization_id, request_id));
  });
}

// Goes back to the status held before, so a request ignored while NOUVELLE counts as new again.
// Without a saved status it becomes A_TRAITER.
json Requests::reopen(const std::string& organization_id, const std::string& request_id) {
  return s_.store.write([&](Db& db) {
    const auto r = load_row(db, organization_id, request_id);
    if (r.status != "IGNOREE") throw conflict("ETAT_CHANGE");
    set_status(db, request_id, r.status_before_ignore.value_or("A_TRAITER"));
    return request_json(db, organization_id, load_row(db, organization_id, request_id));
  });
}

}  // namespace pelmar

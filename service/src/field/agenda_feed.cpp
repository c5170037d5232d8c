/*
 * Publishes an organization's missions as an iCalendar feed behind a link that holds a token, and
 * lets the organization show, renew or revoke that link. The token is stored twice: a hash, by
 * which published() finds the feed, and a sealed copy, from which answer() rebuilds the address.
 * The row in agenda_feeds also carries the state: no row means the link was never set up, a row
 * without a token means it was revoked.
 */
#include "field/agenda_feed.h"

#include <libical/ical.h>

#include <memory>

#include "common/ids.h"
#include "common/local_times.h"
#include "common/time_zones.h"
#include "field/mission_words.h"
#include "planning/libical_lock.h"
#include "planning/planning_settings.h"

namespace pelmar {

namespace {
using nlohmann::json;

// seal() and open() are both given this text, so it has to be identical at writing and at reading.
std::string bound_to(const std::string& organization_id) { return "agenda feed " + organization_id; }

bool is_link_token(const std::string& token) {
  return token.size() == 32 && token.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// start and end are set together or not at all, and write_calendar() reads end after testing start
// only.
struct FeedMission {
  std::string id, title;
  std::optional<TimePoint> start, end;  // timed
  std::string first_day, last_day;      // untimed
};

// Whole seconds are kept and milliseconds dropped; the 0 asks libical for a time of day rather
// than a bare date.
icaltimetype utc_time(TimePoint t) {
  return icaltime_from_timet_with_zone(time_t(to_millis(t) / 1000), 0, icaltimezone_get_utc_timezone());
}

// Starts from libical's null date, which is marked as a date without time or zone, so an untimed
// mission keeps its day wherever the calendar is read.
icaltimetype date_value(DayNumber day) {
  const date::year_month_day ymd{date::sys_days{date::days{day}}};
  icaltimetype t = icaltime_null_date();
  t.year = int(ymd.year());
  t.month = int(unsigned(ymd.month()));
  t.day = int(unsigned(ymd.day()));
  return t;
}

std::string write_calendar(const std::vector<FeedMission>& missions, const std::string& generic_title, bool show_titles,
                           TimePoint now) {
  // The lock is declared before the calendar, so it is released last and still covers the freeing
  // of the libical objects.
  std::lock_guard lock(libical_mutex());
  std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> calendar(
      icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
                          icalproperty_new_prodid("-//Pelmar//Planning//FR"), nullptr),
      &icalcomponent_free);
  auto* name = icalproperty_new_x("Pelmar");
  icalproperty_set_x_name(name, "X-WR-CALNAME");
  icalcomponent_add_property(calendar.get(), name);
  for (const auto& m : missions) {
    auto* event = icalcomponent_new_vevent();
    // The UID comes from the mission's id, so a calendar that reads the feed again updates the
    // event instead of adding another.
    icalcomponent_add_property(event, icalproperty_new_uid((m.id + "@pelmar").c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(utc_time(now)));
    if (m.start) {
      icalcomponent_add_property(event, icalproperty_new_dtstart(utc_time(*m.start)));
      icalcomponent_add_property(event, icalproperty_new_dtend(utc_time(*m.end)));
    } else {
      icalcomponent_add_property(event, icalproperty_new_dtstart(date_value(*parse_day(m.first_day))));
      // DTEND is exclusive for dates, hence the extra day: a mission from 3 to 4 May ends on 5
      // May.
      icalcomponent_add_property(event, icalproperty_new_dtend(date_value(*parse_day(m.last_day) + 1)));
    }
    icalcomponent_add_property(event, icalproperty_new_summary((show_titles ? m.title : generic_title).c_str()));
    // From here the calendar owns the event and frees it with itself, as it does the properties
    // added to it.
    icalcomponent_add_component(calendar.get(), event);
  }
  char* text = icalcomponent_as_ical_string_r(calendar.get());
  std::string out = text ? text : "";
  // The _r form hands the buffer over to the caller, so it is freed here once copied.
  icalmemory_free_buffer(text);
  return out;
}
}  // namespace

AgendaFeed::AgendaFeed(Services& services, std::function<std::string()> origin)
    : s_(services), origin_(std::move(origin)) {}

json AgendaFeed::answer(Db& db, const std::string& organization_id) {
  SQLite::Statement q(db, "SELECT token_sealed, show_titles FROM agenda_feeds WHERE organization_id = ?");
  q.bind(1, organization_id);
  json out = {{"url", nullptr}, {"active", false}, {"available", true}, {"showTitles", false}};
  if (!q.executeStep()) return out;
  out["showTitles"] = q.getColumn(1).getInt() != 0;
  if (q.getColumn(0).isNull()) return out;
  out["active"] = true;
  const auto& blob = q.getColumn(0);
  const auto token = s_.secrets.open(std::string(static_cast<const char*>(blob.getBlob()), size_t(blob.getBytes())),
                                     bound_to(organization_id));
  // If the sealed token can't be opened, the feed stays active with a null url.
  if (token) out["url"] = origin_() + "/agenda/" + *token + ".ics";
  return out;
}

json AgendaFeed::state(const std::string& organization_id) {
  return s_.store.write([&](Db& db) {
    SQLite::Statement known(db, "SELECT 1 FROM agenda_feeds WHERE organization_id = ?");
    known.bind(1, organization_id);
    // The test is on the row and not on the token, so reading the state after revoke() doesn't
    // create a new link.
    if (!known.executeStep()) {
      const auto token = new_link_token();
      SQLite::Statement q(db, "INSERT INTO agenda_feeds (organization_id, token_hash, token_sealed) VALUES (?, ?, ?)");
      q.bind(1, organization_id);
      q.bind(2, s_.codes.hex("agenda feed", token));
      const auto sealed = s_.secrets.seal(token, bound_to(organization_id));
      q.bind(3, sealed.data(), int(sealed.size()));
      q.exec();
    }
    return answer(db, organization_id);
  });
}

json AgendaFeed::renew(const std::string& organization_id) {
  return s_.store.write([&](Db& db) {
    const auto token = new_link_token();
    const auto sealed = s_.secrets.seal(token, bound_to(organization_id));
    // Hash and sealed copy change together, so the old address stops matching at once. This also
    // reopens a revoked feed, and show_titles keeps its value.
    SQLite::Statement q(db,
                        "INSERT INTO agenda_feeds (organization_id, token_hash, token_sealed) VALUES (?, ?, ?) "
                        "ON CONFLICT (organization_id) DO UPDATE SET token_hash = excluded.token_hash, "
                        "token_sealed = excluded.token_sealed");
    q.bind(1, organization_id);
    q.bind(2, s_.codes.hex("agenda feed", token));
    q.bind(3, sealed.data(), int(sealed.size()));
    q.exec();
    return answer(db, organization_id);
  });
}

json AgendaFeed::revoke(const std::string& organization_id) {
  return s_.store.write([&](Db& db) {
    // The row is inserted even if there was none, so that a later state() finds it and leaves the
    // feed closed. A null hash equals no token in published().
    SQLite::Statement q(db,
                        "INSERT INTO agenda_feeds (organization_id) VALUES (?) ON CONFLICT (organization_id) "
                        "DO UPDATE SET token_hash = NULL, token_sealed = NULL");
    q.bind(1, organization_id);
    q.exec();
    return answer(db, organization_id);
  });
}

json AgendaFeed::show_titles(const std::string& organization_id, bool show) {
  // Creates the row if needed, as the update below would otherwise change nothing.
  state(organization_id);
  return s_.store.write([&](Db& db) {
    SQLite::Statement q(db, "UPDATE agenda_feeds SET show_titles = ? WHERE organization_id = ?");
    q.bind(1, show ? 1 : 0);
    q.bind(2, organization_id);
    q.exec();
    return answer(db, organization_id);
  });
}

std::optional<std::string> AgendaFeed::published(const std::string& token) {
  // Anything but 32 lower-case hex digits is turned away before the store is queried.
  if (!is_link_token(token)) return std::nullopt;
  const auto now = s_.clock.now();
  struct Feed {
    std::vector<FeedMission> missions;
    std::string generic_title;
    bool show_titles = false;
  };
  // An unknown token gives nothing, whereas a known feed without missions still gives a calendar,
  // just an empty one.
  const auto feed = s_.store.read([&](Db& db) -> std::optional<Feed> {
    SQLite::Statement q(db,
                        "SELECT f.organization_id, f.show_titles, o.trade_pack, o.time_zone FROM agenda_feeds f "
                        "JOIN organizations o ON o.id = f.organization_id WHERE f.token_hash = ?");
    q.bind(1, s_.codes.hex("agenda feed", token));
    if (!q.executeStep()) return std::nullopt;
    const auto organization_id = q.getColumn(0).getString();
    Feed f;
    f.show_titles = q.getColumn(1).getInt() != 0;
    std::optional<std::string> pack;
    if (!q.getColumn(2).isNull()) pack = q.getColumn(2).getString();
    f.generic_title = mission_words(pack).singular + " · Pelmar";
    const LocalZone zone(q.getColumn(3).getString());
    const int usual = load_planning_settings(db, organization_id).rules.default_duration_minutes;

    SQLite::Statement m(db,
                        "SELECT id, title, starts_at, duration_minutes, scheduled_on, "
                        "COALESCE(ends_on, scheduled_on) FROM missions WHERE organization_id = ? "
                        "AND status <> 'ANNULEE' AND scheduled_on IS NOT NULL "
                        "AND COALESCE(ends_on, scheduled_on) >= ? ORDER BY scheduled_on, starts_at, id");
    m.bind(1, organization_id);
    // The cut is on the last day, so a long mission that began earlier stays while its end is
    // within kFeedDaysBack days of today in the organization's zone.
    m.bind(2, day_text(zone.day_of(now) - kFeedDaysBack));
    while (m.executeStep()) {
      FeedMission fm{m.getColumn(0).getString(), m.getColumn(1).getString(), std::nullopt, std::nullopt,
                     m.getColumn(4).getString(), m.getColumn(5).getString()};
      if (!m.getColumn(2).isNull()) {
        fm.start = from_millis(m.getColumn(2).getInt64());
        // Without a duration of its own, the mission takes the planning default: with a default of
        // 90, a 09:00 start ends at 10:30.
        fm.end = *fm.start + std::chrono::minutes(m.getColumn(3).isNull() ? usual : m.getColumn(3).getInt());
      }
      f.missions.push_back(std::move(fm));
    }
    return f;
  });
  if (!feed) return std::nullopt;
  return write_calendar(feed->missions, feed->generic_title, feed->show_titles, now);
}

}  // namespace pelmar

/*
 * Links outside calendars to an organization and keeps a local copy of their busy hours for the
 * planning. Linking, the owner's request and the background refresh all go through read, which
 * claims the attempt in one write, fetches and parses outside the store, and records the result in
 * a second write. The two functions at the end work on the stored rows alone, so the planning does
 * not wait for an outside calendar. Addresses are stored sealed, with a hash beside them to
 * recognise one already linked.
 */
#include "planning/calendars.h"

#include "common/failure.h"
#include "common/ids.h"
#include "common/local_times.h"
#include "common/organization_dates.h"
#include "common/value_rules.h"
#include "planning/calendar_address.h"
#include "planning/ical_reader.h"

namespace pelmar {

namespace {
using nlohmann::json;

// What the reading of a calendar covers: the week gone by and the 60 days the planning looks ahead.
constexpr int kDaysBack = 7;
// The window stops where this day starts, so 61 takes in the whole of the 60th day after today.
constexpr int kDaysAhead = 61;

json instant_or_null(const SQLite::Column& c) {
  return c.isNull() ? json(nullptr) : json(format_instant(from_millis(c.getInt64())));
}

// The address is sealed and opened with this same text, so a new wording would not fit the
// addresses already stored.
std::string bound_to(const std::string& calendar_id) { return "calendar address " + calendar_id; }

}  // namespace

Calendars::Calendars(Services& services, std::shared_ptr<CalendarSource> source)
    : s_(services), source_(std::move(source)) {}

// refreshedAt is the last attempt and lastOkAt the last good reading: a calendar that keeps
// failing shows a recent refreshedAt, an older or null lastOkAt, and its lastError.
json Calendars::list(const std::string& organization_id) {
  return s_.store.read([&](Db& db) {
    SQLite::Statement q(db,
                        "SELECT id, kind, label, created_at, last_ok_at, refreshed_at, last_error, truncated "
                        "FROM external_calendars WHERE organization_id = ? ORDER BY created_at, id");
    q.bind(1, organization_id);
    json out = json::array();
    while (q.executeStep()) {
      out.push_back({{"id", q.getColumn(0).getString()},
                     {"kind", q.getColumn(1).getString()},
                     {"label", q.getColumn(2).getString()},
                     {"createdAt", format_instant(from_millis(q.getColumn(3).getInt64()))},
                     {"lastOkAt", instant_or_null(q.getColumn(4))},
                     {"refreshedAt", instant_or_null(q.getColumn(5))},
                     {"lastError", q.getColumn(6).isNull() ? json(nullptr) : json(q.getColumn(6).getString())},
                     {"truncated", q.getColumn(7).getInt() != 0}});
    }
    return out;
  });
}

void Calendars::add(const std::string& organization_id, const std::string& address,
                    const std::optional<std::string>& label) {
  const auto kind = calendar_kind(address);
  if (!kind) throw conflict("ADRESSE_REFUSEE");
  const auto hash = s_.codes.hex("calendar address", address);
  const auto id = new_id();
  const bool added = s_.store.write([&](Db& db) {
    SQLite::Statement known(db, "SELECT 1 FROM external_calendars WHERE organization_id = ? AND address_hash = ?");
    known.bind(1, organization_id);
    known.bind(2, hash);
    // An address already linked is no error: its row and label stay as they are and no reading
    // follows. This comes before the count, so that adding it again at the limit does not fail
    // either.
    if (known.executeStep()) return false;
    SQLite::Statement count(db, "SELECT COUNT(*) FROM external_calendars WHERE organization_id = ?");
    count.bind(1, organization_id);
    count.executeStep();
    if (size_t(count.getColumn(0).getInt64()) >= kMaxCalendars) throw conflict("TROP_D_AGENDAS");
    const auto sealed = s_.secrets.seal(address, bound_to(id));
    SQLite::Statement q(db,
                        "INSERT INTO external_calendars (id, organization_id, kind, label, address_hash, "
                        "address_sealed, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, id);
    q.bind(2, organization_id);
    q.bind(3, *kind);
    q.bind(4, label.value_or(*kind == "GOOGLE" ? "Agenda Google" : "Agenda Outlook"));
    q.bind(5, hash);
    q.bind(6, sealed.data(), int(sealed.size()));
    q.bind(7, to_millis(s_.clock.now()));
    q.exec();
    return true;
  });
  // Done after the write, since read makes writes of its own and fetches between them. A calendar
  // that does not answer leaves its error in the row, and the link stays.
  if (added) read(organization_id, id, Asked::OnLinking);
}

// Both deletes also ask for the organization, so another organization's calendar id matches
// nothing and ends as not found.
void Calendars::remove(const std::string& organization_id, const std::string& calendar_id) {
  s_.store.write([&](Db& db) {
    SQLite::Statement busy(db, "DELETE FROM calendar_busy WHERE calendar_id = ? AND organization_id = ?");
    busy.bind(1, calendar_id);
    busy.bind(2, organization_id);
    busy.exec();
    SQLite::Statement q(db, "DELETE FROM external_calendars WHERE id = ? AND organization_id = ?");
    q.bind(1, calendar_id);
    q.bind(2, organization_id);
    if (q.exec() != 1) throw not_found("INTROUVABLE");
  });
}

void Calendars::refresh(const std::string& organization_id, const std::string& calendar_id) {
  read(organization_id, calendar_id, Asked::ByOwner);
}

void Calendars::refresh_stale_later(const std::string& organization_id) {
  // A calendar last tried at this instant or earlier is due, as is one not tried yet. This is only
  // a first choice: read looks at the time again when its turn comes.
  const auto due = to_millis(s_.clock.now() - kStaleAfter);
  const auto ids = s_.store.read([&](Db& db) {
    SQLite::Statement q(db,
                        "SELECT id FROM external_calendars WHERE organization_id = ? "
                        "AND (refreshed_at IS NULL OR refreshed_at <= ?)");
    q.bind(1, organization_id);
    q.bind(2, due);
    std::vector<std::string> out;
    while (q.executeStep()) out.push_back(q.getColumn(0).getString());
    return out;
  });
  // Each task holds a shared pointer to this object and its own copies of the ids, as it may run
  // after this call has returned.
  for (const auto& id : ids)
    s_.later.post([self = shared_from_this(), organization_id, id] {
      try {
        self->read(organization_id, id, Asked::WhenStale);
      } catch (const Failure&) {
        // Removed meanwhile: nothing to read.
      }
    });
}

// What asked changes is the wait since the last attempt: the owner is told when it is too soon, a
// background refresh stops without a word, and a first reading on linking has no wait. A failed
// reading is not thrown but stored as the calendar's last error.
void Calendars::read(const std::string& organization_id, const std::string& calendar_id, Asked asked) {
  const auto now = s_.clock.now();
  struct Claimed {
    std::string sealed;
    std::string zone;
  };
  // The attempt is stamped first, so that two askings at once read once.
  const auto claimed = s_.store.write([&](Db& db) -> std::optional<Claimed> {
    SQLite::Statement q(db,
                        "SELECT address_sealed, refreshed_at FROM external_calendars "
                        "WHERE id = ? AND organization_id = ?");
    q.bind(1, calendar_id);
    q.bind(2, organization_id);
    if (!q.executeStep()) throw not_found("INTROUVABLE");
    const auto& blob = q.getColumn(0);
    // Copied with its length, because sealed bytes may contain zeros and SQLite's pointer does not
    // outlive the row.
    Claimed c{std::string(static_cast<const char*>(blob.getBlob()), size_t(blob.getBytes())),
              organization_time_zone(db, organization_id)};
    if (!q.getColumn(1).isNull()) {
      const auto last = from_millis(q.getColumn(1).getInt64());
      if (asked == Asked::ByOwner && now - last < kRefreshInterval) throw conflict("TROP_TOT");
      if (asked == Asked::WhenStale && now - last < kStaleAfter) return std::nullopt;
    }
    // The stamp stays even if the reading then fails, so a calendar that does not answer is not
    // tried again before its wait is over either.
    SQLite::Statement stamp(db, "UPDATE external_calendars SET refreshed_at = ? WHERE id = ?");
    stamp.bind(1, to_millis(now));
    stamp.bind(2, calendar_id);
    stamp.exec();
    return c;
  });
  if (!claimed) return;

  CalendarReading reading;
  const auto address = s_.secrets.open(claimed->sealed, bound_to(calendar_id));
  if (!address) {
    reading.error = "CLE";
  } else if (!calendar_kind(*address)) {
    // The stored address is tested again at each reading, so one that calendar_kind no longer
    // accepts is not fetched.
    reading.error = "ADRESSE_REFUSEE";
  } else {
    const auto answer = source_->fetch(*address);
    if (!answer.text) {
      reading.error = answer.failure;
    } else {
      const LocalZone zone(claimed->zone);
      // The day is the organization's, not UTC's: at 23:30 UTC a zone two hours ahead is already
      // in the next day. If today is day 100, the window runs from the start of day 93 to the
      // start of day 161.
      const auto today = zone.day_of(now);
      reading =
          read_calendar(*answer.text, {zone.at(today - kDaysBack, 0), zone.at(today + kDaysAhead, 0)}, claimed->zone);
    }
  }

  s_.store.write([&](Db& db) {
    if (!reading.ok()) {
      // The hours of the last good reading stay, under the warning that they may be out of date.
      SQLite::Statement q(db, "UPDATE external_calendars SET last_error = ? WHERE id = ?");
      // last_ok_at is left alone, as stale_calendar counts from it how long the calendar has gone
      // unread.
      q.bind(1, reading.error);
      q.bind(2, calendar_id);
      q.exec();
      return;
    }
    // This update goes first because its row count tells whether the calendar still exists;
    // inserting without knowing could leave busy hours that belong to no calendar.
    SQLite::Statement q(db,
                        "UPDATE external_calendars SET last_ok_at = ?, last_error = NULL, truncated = ? WHERE id = ?");
    q.bind(1, to_millis(now));
    q.bind(2, reading.truncated ? 1 : 0);
    q.bind(3, calendar_id);
    if (q.exec() != 1) return;  // removed while it was read
    // The hours are replaced as a whole, so that an event moved or deleted outside does not linger
    // here.
    SQLite::Statement gone(db, "DELETE FROM calendar_busy WHERE calendar_id = ?");
    gone.bind(1, calendar_id);
    gone.exec();
    SQLite::Statement insert(db,
                             "INSERT INTO calendar_busy (calendar_id, organization_id, start_at, end_at) "
                             "VALUES (?, ?, ?, ?)");
    for (const auto& r : reading.busy) {
      // SQLite refuses new values on a statement that has run until it is reset.
      insert.reset();
      insert.bind(1, calendar_id);
      insert.bind(2, organization_id);
      insert.bind(3, to_millis(r.start));
      insert.bind(4, to_millis(r.end));
      insert.exec();
    }
  });
}

// Finds the ranges that overlap the window. For a window from 9 to 12, a range from 8 to 9 only
// touches it and is left out, while one from 8 to 10 comes back whole, not cut to the window.
// Ranges of several calendars may overlap each other.
std::vector<TimeRange> calendar_busy(Db& db, const std::string& organization_id, const TimeRange& window) {
  SQLite::Statement q(db,
                      "SELECT start_at, end_at FROM calendar_busy WHERE organization_id = ? AND start_at < ? "
                      "AND end_at > ? ORDER BY start_at");
  q.bind(1, organization_id);
  q.bind(2, to_millis(window.end));
  q.bind(3, to_millis(window.start));
  std::vector<TimeRange> out;
  while (q.executeStep())
    out.push_back({from_millis(q.getColumn(0).getInt64()), from_millis(q.getColumn(1).getInt64())});
  return out;
}

// Picks the one calendar to warn about: among those whose last reading failed, the one unread for
// longest, provided that is more than kUnreadWarning. One that has not been read well yet counts
// from its creation. The answer is null when there is none.
json stale_calendar(Db& db, const std::string& organization_id, TimePoint now) {
  SQLite::Statement q(db,
                      "SELECT label, COALESCE(last_ok_at, created_at) AS since FROM external_calendars "
                      "WHERE organization_id = ? AND last_error IS NOT NULL AND COALESCE(last_ok_at, created_at) < ? "
                      "ORDER BY since, id LIMIT 1");
  q.bind(1, organization_id);
  q.bind(2, to_millis(now - kUnreadWarning));
  if (!q.executeStep()) return nullptr;
  return {{"label", q.getColumn(0).getString()}, {"since", format_instant(from_millis(q.getColumn(1).getInt64()))}};
}

}  // namespace pelmar

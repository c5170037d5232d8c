#pragma once
// The owner's linked outside calendars (at most 3): their secret addresses, kept sealed and
// found by their keyed hash, never answered or logged; their busy hours as last read; and
// their readings: when linked, when the owner asks (at most once a minute), and when the
// planning is looked at after 15 minutes.
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "planning/calendar_source.h"
#include "planning/free_ranges.h"
#include "service.h"

namespace pelmar {

inline constexpr size_t kMaxCalendars = 3;
inline constexpr std::chrono::seconds kRefreshInterval{60};
inline constexpr std::chrono::minutes kStaleAfter{15};
inline constexpr std::chrono::hours kUnreadWarning{2};

class Calendars : public std::enable_shared_from_this<Calendars> {
 public:
  Calendars(Services& services, std::shared_ptr<CalendarSource> source);

  // `ExternalCalendar`s, oldest first.
  nlohmann::json list(const std::string& organization_id);
  // Refusals: ADRESSE_REFUSEE, TROP_D_AGENDAS. An address already linked is left as it is.
  void add(const std::string& organization_id, const std::string& address, const std::optional<std::string>& label);
  void remove(const std::string& organization_id, const std::string& calendar_id);
  // TROP_TOT within a minute of the last reading.
  void refresh(const std::string& organization_id, const std::string& calendar_id);
  // After the answer, reads again every calendar of the organisation last read 15 minutes ago or more.
  void refresh_stale_later(const std::string& organization_id);

 private:
  enum class Asked { ByOwner, OnLinking, WhenStale };
  void read(const std::string& organization_id, const std::string& calendar_id, Asked asked);

  Services& s_;
  std::shared_ptr<CalendarSource> source_;
};

// Inside the caller's transaction: the busy hours last read that meet the window, in order.
std::vector<TimeRange> calendar_busy(Db& db, const std::string& organization_id, const TimeRange& window);
// `{label, since}` of a calendar whose last reading failed and which has not been read since
// it was linked or last read 2 hours ago; null when none.
nlohmann::json stale_calendar(Db& db, const std::string& organization_id, TimePoint now);

}  // namespace pelmar

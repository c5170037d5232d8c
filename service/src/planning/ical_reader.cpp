#include "planning/ical_reader.h"

#include <libical/ical.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "common/time_zones.h"
#include "planning/libical_lock.h"

namespace pelmar {

namespace {
// Nesting of a calendar as published: VCALENDAR > VEVENT > VALARM, VTIMEZONE > STANDARD.
constexpr int kMaxDepth = 6;
// Recurrence steps over the whole text, those before the window included: a rule may repeat
// every second since 1970, and its occurrences before the window cost as much as the others.
constexpr long kMaxSteps = 50'000;
// And in time: a rule that matches rarely, or never, makes libical search long inside one step.
constexpr std::chrono::milliseconds kMaxReadingTime{2000};

using Component = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

bool starts_with_word(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(line[i])) != word[i]) return false;
  return true;
}

// A line without its line end; `spaces` also drops the white space that ends it.
std::string_view trim_line(std::string_view line, bool spaces = false) {
  while (!line.empty() && (line.back() == '\r' || (spaces && (line.back() == ' ' || line.back() == '\t'))))
    line.remove_suffix(1);
  return line;
}

struct Prepared {
  std::string error;
  std::string text;  // what libical is given
};

// Before any parsing: is this a calendar at all, and is its nesting whole and shallow? The text
// libical parses keeps only what gives time: events with their times, rules, identity, status
// and transparency, and the zones they name. Titles, descriptions, attendees, alarms and other
// components never reach it, which also spares most of the parsing of a large calendar.
Prepared prepare(std::string_view text) {
  static const std::set<std::string_view> kEventLines = {"DTSTART", "DTEND", "DURATION", "RRULE",  "RDATE",
                                                         "EXDATE",  "UID",   "STATUS",   "TRANSP", "RECURRENCE-ID"};
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {"PAS_UN_AGENDA", ""};
  text.remove_prefix(first);
  const auto first_line = trim_line(text.substr(0, text.find('\n')), true);
  if (first_line.size() != 15 || !starts_with_word(first_line, "BEGIN:VCALENDAR")) return {"PAS_UN_AGENDA", ""};
  if (text.find('\0') != std::string_view::npos) return {"ILLISIBLE", ""};

  Prepared out;
  out.text.reserve(text.size() / 2);
  std::vector<std::string> open;  // the components around the line, upper-cased
  int dropped_from = -1;          // depth at which a component left out began
  bool kept = false;              // the last line's fate, which its folded continuations share
  for (size_t at = 0; at < text.size();) {
    const auto next = text.find('\n', at);
    const auto raw = text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
    at = next == std::string_view::npos ? text.size() : next + 1;
    const auto line = trim_line(raw);
    if (line.empty()) continue;
    if (line[0] == ' ' || line[0] == '\t') {
      if (kept) out.text.append(raw).push_back('\n');
      continue;
    }
    std::string name(line.substr(0, line.find_first_of(";:")));
    for (auto& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (name == "BEGIN" || name == "END") {
      const auto bare = trim_line(line, true);
      std::string component(bare.substr(std::min(bare.size(), size_t(bare.find(':') + 1))));
      for (auto& c : component) c = char(std::toupper(static_cast<unsigned char>(c)));
      if (name == "BEGIN") {
        open.push_back(component);
        if (int(open.size()) > kMaxDepth) return {"ILLISIBLE", ""};
        const bool wanted = open.size() == 1   ? component == "VCALENDAR"
                            : open.size() == 2 ? component == "VEVENT" || component == "VTIMEZONE"
                                               : open[1] == "VTIMEZONE";
        if (dropped_from < 0 && !wanted) dropped_from = int(open.size());
      } else {
        if (open.empty() || open.back() != component) return {"ILLISIBLE", ""};
      }
      kept = dropped_from < 0;
      if (name == "END") {
        if (dropped_from == int(open.size())) dropped_from = -1;
        open.pop_back();
      }
    } else {
      kept = dropped_from < 0 && open.size() >= 2 && (open[1] == "VTIMEZONE" || kEventLines.count(name));
    }
    if (kept) out.text.append(line).append("\r\n");
  }
  // A text cut short (a download that stopped) leaves components open.
  if (!open.empty()) return {"ILLISIBLE", ""};
  return out;
}

// How the local fields of a time are read.
struct TimeBasis {
  const icaltimezone* vtimezone = nullptr;  // a VTIMEZONE of the text
  std::optional<LocalZone> zone;            // a known zone name; none for floating times
};

class Reader {
 public:
  Reader(icalcomponent* root, const TimeRange& window, const std::string& time_zone)
      : root_(root), window_(window), home_(time_zone) {
    first_day_ = home_.day_of(window.start) - 2;
    last_day_ = home_.day_of(window.end) + 2;
  }

  void read() {
    if (icalcomponent_isa(root_) == ICAL_VCALENDAR_COMPONENT) {
      read_calendar(root_);
    } else {
      for (auto* c = icalcomponent_get_first_component(root_, ICAL_VCALENDAR_COMPONENT); c && !stopped();
           c = icalcomponent_get_next_component(root_, ICAL_VCALENDAR_COMPONENT))
        read_calendar(c);
    }
    std::sort(out_.busy.begin(), out_.busy.end(), [](const TimeRange& a, const TimeRange& b) {
      return a.start < b.start || (a.start == b.start && a.end < b.end);
    });
  }

  CalendarReading result() && { return std::move(out_); }

 private:
  bool stopped() {
    if (out_.error.empty() && !out_.truncated && spent_.elapsed() > kMaxReadingTime) out_.truncated = true;
    return !out_.error.empty() || out_.truncated;
  }

  void read_calendar(icalcomponent* calendar) {
    calendar_ = calendar;
    // A zone changes its offset once a year at most: any other rule is no zone, and libical
    // would work out its changes for years.
    for (auto* z = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); z;
         z = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT))
      for (auto* part = icalcomponent_get_first_component(z, ICAL_ANY_COMPONENT); part;
           part = icalcomponent_get_next_component(z, ICAL_ANY_COMPONENT))
        for (auto* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY))
          if (icalproperty_get_rrule(p).freq != ICAL_YEARLY_RECURRENCE) return fail();
    // Occurrences moved or cancelled one by one replace those of their series.
    for (auto* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
      auto* rid = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
      if (!rid) continue;
      const auto when = instant_of(icalproperty_get_recurrenceid(rid), basis_of(rid));
      if (when) overridden_.insert({uid_of(e), *when});
    }
    for (auto* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e && !stopped();
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
      read_event(e);
  }

  static std::string uid_of(icalcomponent* e) {
    auto* p = icalcomponent_get_first_property(e, ICAL_UID_PROPERTY);
    const char* uid = p ? icalproperty_get_uid(p) : nullptr;
    return uid ? uid : "";
  }

  TimeBasis basis_of(icalproperty* p) const {
    TimeBasis basis;
    auto* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    const char* id = param ? icalparameter_get_tzid(param) : nullptr;
    if (!id) return basis;
    if (auto* z = icalcomponent_get_timezone(calendar_, id)) basis.vtimezone = z;
    else if (is_time_zone(id)) basis.zone.emplace(id);
    return basis;
  }

  // The instant of a time of the text; nullopt for a time that reads as none.
  std::optional<TimePoint> instant_of(icaltimetype t, const TimeBasis& basis) const {
    if (icaltime_is_null_time(t) || t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60)
      return std::nullopt;
    const DayNumber day =
        date::sys_days{date::year{t.year} / date::month{unsigned(t.month)} / date::day{unsigned(t.day)}}
            .time_since_epoch()
            .count();
    if (t.is_date) return home_.at(day, 0);
    const std::int64_t second = t.hour * 3600 + t.minute * 60 + std::min(t.second, 59);
    if (icaltime_is_utc(t)) return from_millis((day * 86'400 + second) * 1000);
    if (basis.vtimezone) {
      // Far from the window the zone's rules do not matter, and are not worth working out.
      if (day < first_day_ || day > last_day_) return from_millis((day * 86'400 + second) * 1000);
      t.zone = nullptr;
      return from_millis(std::int64_t(icaltime_as_timet_with_zone(t, basis.vtimezone)) * 1000);
    }
    return (basis.zone ? *basis.zone : home_).at_second(day, second);
  }

  // The local fields of an instant as the basis writes them (UTC for a time in UTC).
  icaltimetype local_fields(TimePoint t, const TimeBasis& basis, bool utc, bool is_date) const {
    icaltimetype out = icaltime_null_time();
    const std::int64_t seconds = to_millis(t) / 1000;
    if (basis.vtimezone && !utc) {
      out = icaltime_from_timet_with_zone(time_t(seconds), is_date, basis.vtimezone);
      out.zone = nullptr;
      return out;
    }
    DayNumber day;
    std::int64_t second;
    if (utc) {
      day = seconds >= 0 ? seconds / 86'400 : (seconds - 86'399) / 86'400;
      second = seconds - day * 86'400;
    } else {
      const LocalZone& zone = basis.zone ? *basis.zone : home_;
      day = zone.day_of(t);
      second = zone.second_of(t);
    }
    const date::year_month_day ymd{date::sys_days{date::days{day}}};
    out.year = int(ymd.year());
    out.month = int(unsigned(ymd.month()));
    out.day = int(unsigned(ymd.day()));
    out.is_date = is_date;
    if (!is_date) {
      out.hour = int(second / 3600);
      out.minute = int(second / 60 % 60);
      out.second = int(second % 60);
    }
    return out;
  }

  static bool refuses_time(icalcomponent* e) {
    if (icalcomponent_get_status(e) == ICAL_STATUS_CANCELLED) return true;
    auto* transp = icalcomponent_get_first_property(e, ICAL_TRANSP_PROPERTY);
    if (!transp) return false;
    const auto value = icalproperty_get_transp(transp);
    return value == ICAL_TRANSP_TRANSPARENT || value == ICAL_TRANSP_TRANSPARENTNOCONFLICT;
  }

  void read_event(icalcomponent* e) {
    if (refuses_time(e)) return;
    auto* start_prop = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
    if (!start_prop) return fail();
    const auto basis = basis_of(start_prop);
    const icaltimetype dtstart = icalproperty_get_dtstart(start_prop);
    const auto start = instant_of(dtstart, basis);
    if (!start) return fail();

    // The length of every occurrence: to DTEND, for DURATION, else a day for a date, nothing for a time.
    std::optional<std::chrono::milliseconds> length;
    std::optional<int> days;  // all-day events last whole local days, whatever the clock changes
    if (auto* end_prop = icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY)) {
      const icaltimetype dtend = icalproperty_get_dtend(end_prop);
      if (dtstart.is_date && dtend.is_date) {
        const auto end_day = instant_of(dtend, basis);
        if (!end_day) return fail();
        days = int(home_.day_of(*end_day) - home_.day_of(*start));
      } else {
        const auto end = instant_of(dtend, basis_of(end_prop));
        if (!end) return fail();
        length = *end - *start;
      }
    } else if (auto* duration_prop = icalcomponent_get_first_property(e, ICAL_DURATION_PROPERTY)) {
      const auto d = icalproperty_get_duration(duration_prop);
      if (icaldurationtype_is_bad_duration(d)) return fail();
      const std::int64_t seconds = icaldurationtype_as_int(d);
      if (dtstart.is_date && seconds % 86'400 == 0) days = int(seconds / 86'400);
      else length = std::chrono::seconds(seconds);
    } else if (dtstart.is_date) {
      days = 1;
    } else {
      return;  // an instant takes no time
    }
    if ((days && *days <= 0) || (length && length->count() <= 0)) return;

    const std::string uid = uid_of(e);
    const bool is_override = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr;
    auto end_of = [&](TimePoint at, icaltimetype local) -> TimePoint {
      if (!days) return at + *length;
      local.day += *days;
      local = icaltime_normalize(local);
      return instant_of(local, basis).value_or(at);
    };

    // Excluded occurrences, by instant, or by day for excluded dates.
    std::set<TimePoint> excluded;
    std::set<DayNumber> excluded_days;
    for (auto* p = icalcomponent_get_first_property(e, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(e, ICAL_EXDATE_PROPERTY)) {
      const auto t = icalproperty_get_exdate(p);
      const auto when = instant_of(t, basis_of(p));
      if (!when) continue;
      if (t.is_date && !dtstart.is_date) excluded_days.insert(home_.day_of(*when));
      else excluded.insert(*when);
    }
    auto add = [&](TimePoint at, icaltimetype local) {
      if (excluded.count(at)) return;
      if (!excluded_days.empty() && excluded_days.count(home_.day_of(at))) return;
      if (!is_override && overridden_.count({uid, at})) return;
      const TimePoint end = end_of(at, local);
      if (end <= window_.start || at >= window_.end) return;
      if (out_.busy.size() >= kCalendarMaxOccurrences) {
        out_.truncated = true;
        return;
      }
      out_.busy.push_back({at, end});
    };

    bool repeats = false;
    for (auto* p = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY); p && !stopped();
         p = icalcomponent_get_next_property(e, ICAL_RRULE_PROPERTY)) {
      repeats = true;
      const auto longest = days ? std::chrono::milliseconds(std::chrono::hours(24 * (*days + 1))) : *length;
      expand(icalproperty_get_rrule(p), dtstart, basis, longest, add);
    }
    for (auto* p = icalcomponent_get_first_property(e, ICAL_RDATE_PROPERTY); p && !stopped();
         p = icalcomponent_get_next_property(e, ICAL_RDATE_PROPERTY)) {
      const auto rdate = icalproperty_get_rdate(p);
      const auto rbasis = basis_of(p);
      if (!icaltime_is_null_time(rdate.time)) {
        if (const auto at = instant_of(rdate.time, rbasis)) add(*at, rdate.time);
      } else if (!icalperiodtype_is_null_period(rdate.period)) {
        // A period of its own: from its start to its end, or for its duration.
        const auto at = instant_of(rdate.period.start, rbasis);
        if (!at) continue;
        const auto end = icaltime_is_null_time(rdate.period.end)
                             ? *at + std::chrono::seconds(icaldurationtype_as_int(rdate.period.duration))
                             : instant_of(rdate.period.end, rbasis).value_or(*at);
        if (end <= *at || end <= window_.start || *at >= window_.end) continue;
        if (out_.busy.size() >= kCalendarMaxOccurrences) out_.truncated = true;
        else out_.busy.push_back({*at, end});
      }
    }
    if (!repeats) add(*start, dtstart);
  }

  // `longest`: how long an occurrence lasts at most, so that one begun before the window is not missed.
  template <class Add>
  void expand(icalrecurrencetype rule, icaltimetype dtstart, const TimeBasis& basis, std::chrono::milliseconds longest,
              Add&& add) {
    const bool utc = icaltime_is_utc(dtstart);
    icaltimetype local_start = dtstart;
    local_start.zone = nullptr;  // the rule repeats the local time; the basis gives its instant
    // An end in UTC of a rule on local times is compared as the local time it is.
    if (!utc && !icaltime_is_null_time(rule.until) && icaltime_is_utc(rule.until) && !rule.until.is_date) {
      if (const auto until = instant_of(rule.until, {})) rule.until = local_fields(*until, basis, false, false);
    }
    // Under a day, libical tries every second, minute or hour against the other parts of the rule:
    // such rules with parts are not followed (calendar programs write none).
    const bool searching = (rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE ||
                            rule.freq == ICAL_HOURLY_RECURRENCE) &&
                           has_parts(rule);
    std::unique_ptr<icalrecur_iterator, decltype(&icalrecur_iterator_free)> it(
        searching ? nullptr : icalrecur_iterator_new(rule, local_start), &icalrecur_iterator_free);
    if (!it) {
      // A rule this reader cannot follow: its first occurrence only, and the calendar read in part.
      if (const auto at = instant_of(dtstart, basis)) add(*at, dtstart);
      out_.truncated = true;
      return;
    }
    // A rule without a count resumes near the window rather than repeating its years before it.
    const auto first = instant_of(dtstart, basis);
    const auto resume = window_.start - longest - std::chrono::hours(48);
    if (rule.count == 0 && first && *first < resume)
      icalrecur_iterator_set_start(it.get(), local_fields(resume, basis, utc, dtstart.is_date != 0));
    for (icaltimetype next = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(next);
         next = icalrecur_iterator_next(it.get())) {
      if (++steps_ > kMaxSteps) {
        out_.truncated = true;
        return;
      }
      const auto at = instant_of(next, basis);
      if (!at) return;
      if (*at >= window_.end) return;
      add(*at, next);
      if (stopped()) return;
    }
  }

  static bool has_parts(const icalrecurrencetype& r) {
    for (const short* part : {r.by_second, r.by_minute, r.by_hour, r.by_day, r.by_month_day, r.by_year_day,
                              r.by_week_no, r.by_month, r.by_set_pos})
      if (part[0] != ICAL_RECURRENCE_ARRAY_MAX) return true;
    return false;
  }

  void fail() { out_.error = "ILLISIBLE"; }

  icalcomponent* root_;
  icalcomponent* calendar_ = nullptr;
  TimeRange window_;
  LocalZone home_;
  DayNumber first_day_ = 0, last_day_ = 0;
  std::set<std::pair<std::string, TimePoint>> overridden_;
  long steps_ = 0;
  Stopwatch spent_;
  CalendarReading out_;
};
}  // namespace

CalendarReading read_calendar(std::string_view text, const TimeRange& window, const std::string& time_zone) {
  CalendarReading failed;
  if (text.size() > kCalendarMaxBytes) {
    failed.error = "TROP_GROS";
    return failed;
  }
  auto prepared = prepare(text);
  if (!prepared.error.empty()) {
    failed.error = prepared.error;
    return failed;
  }

  std::lock_guard lock(libical_mutex());
  Component root(icalparser_parse_string(prepared.text.c_str()), &icalcomponent_free);
  if (!root) {
    failed.error = "ILLISIBLE";
    return failed;
  }
  Reader reader(root.get(), window, time_zone);
  reader.read();
  auto reading = std::move(reader).result();
  if (!reading.ok()) reading.busy.clear();
  return reading;
}

}  // namespace pelmar

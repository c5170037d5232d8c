#include "common/clock.h"

#include <cstdio>

#include "common/value_rules.h"

namespace pelmar {

namespace {
std::int64_t system_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

TimePoint Clock::now() const { return from_millis(system_ms() + offset_ms_.load()); }

void Clock::set_now(TimePoint t) { offset_ms_.store(to_millis(t) - system_ms()); }

void Clock::advance(std::chrono::milliseconds by) { offset_ms_.fetch_add(by.count()); }

std::int64_t to_millis(TimePoint t) { return t.time_since_epoch().count(); }
TimePoint from_millis(std::int64_t ms) { return TimePoint(std::chrono::milliseconds(ms)); }

std::string format_instant(TimePoint t) {
  using namespace std::chrono;
  auto day = floor<days>(t);
  year_month_day ymd{day};
  auto rest = t - day;
  auto h = duration_cast<hours>(rest);
  auto m = duration_cast<minutes>(rest - h);
  auto s = duration_cast<seconds>(rest - h - m);
  auto ms = duration_cast<milliseconds>(rest - h - m - s);
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(ymd.year()), unsigned(ymd.month()),
                unsigned(ymd.day()), int(h.count()), int(m.count()), int(s.count()), int(ms.count()));
  return out;
}

std::optional<TimePoint> parse_instant(std::string_view text) {
  if (!is_instant(text)) return std::nullopt;
  using namespace std::chrono;
  auto num = [&](size_t at, size_t len) {
    int v = 0;
    for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  year_month_day ymd{year(num(0, 4)), month(unsigned(num(5, 2))), day(unsigned(num(8, 2)))};
  auto t = sys_days(ymd) + hours(num(11, 2)) + minutes(num(14, 2)) + seconds(num(17, 2));
  int ms = 0;
  if (text[19] == '.') {
    // Only milliseconds are kept; further digits are dropped, as the program does.
    int scale = 100;
    for (size_t i = 20; i < text.size() - 1 && scale > 0; ++i, scale /= 10) ms += (text[i] - '0') * scale;
  }
  return time_point_cast<milliseconds>(t) + milliseconds(ms);
}

}  // namespace pelmar

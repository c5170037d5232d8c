/*
 * Keeps the service's time as an offset from the system clock, and converts instants to and from
 * milliseconds and text. `now` adds the offset to the system time, so a clock that was set keeps
 * running. The offset is the clock's only state and is atomic, so threads may read it while
 * another moves it.
 */
#include "common/clock.h"

#include "common/value_rules.h"

namespace pelmar {

namespace {
std::int64_t system_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

TimePoint Clock::now() const { return from_millis(system_ms() + offset_ms_.load()); }

// Replaces any earlier shift. Set to 5000 when the system reads 3000, it stores 2000; once the
// system reads 3400, `now` gives 5400.
void Clock::set_now(TimePoint t) { offset_ms_.store(to_millis(t) - system_ms()); }

void Clock::advance(std::chrono::milliseconds by) { offset_ms_.fetch_add(by.count()); }

std::int64_t to_millis(TimePoint t) { return t.time_since_epoch().count(); }
TimePoint from_millis(std::int64_t ms) { return TimePoint(std::chrono::milliseconds(ms)); }

std::string format_instant(TimePoint t) {
  using namespace std::chrono;
  // floor rounds down, not towards zero, so the rest of the day is never negative.
  auto day = floor<days>(t);
  year_month_day ymd{day};
  auto rest = t - day;
  auto h = duration_cast<hours>(rest);
  auto m = duration_cast<minutes>(rest - h);
  auto s = duration_cast<seconds>(rest - h - m);
  auto ms = duration_cast<milliseconds>(rest - h - m - s);
  // Written digit by digit: the lists write thousands of these, and printf's parsing of its
  // format was most of the cost. Years are the clock's, 1970 to 9999.
  std::string out = "0000-00-00T00:00:00.000Z";
  // `end` is the position just after the field, filled from its last digit back: put(7, 3, 2)
  // writes '3' at 6 and '0' at 5.
  auto put = [&out](size_t end, unsigned value, int width) {
    for (int i = 1; i <= width; ++i, value /= 10) out[end - size_t(i)] = char('0' + value % 10);
  };
  put(4, unsigned(int(ymd.year())), 4);
  put(7, unsigned(ymd.month()), 2);
  put(10, unsigned(ymd.day()), 2);
  put(13, unsigned(h.count()), 2);
  put(16, unsigned(m.count()), 2);
  put(19, unsigned(s.count()), 2);
  put(23, unsigned(ms.count()), 3);
  return out;
}

std::optional<TimePoint> parse_instant(std::string_view text) {
  // The fixed positions and the digit arithmetic below rely on this check.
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
    // Stops before the final Z. ".5Z" gives 500; ".1239Z" gives 100 + 20 + 3 = 123, as the scale
    // has then reached 0.
    for (size_t i = 20; i < text.size() - 1 && scale > 0; ++i, scale /= 10) ms += (text[i] - '0') * scale;
  }
  return time_point_cast<milliseconds>(t) + milliseconds(ms);
}

}  // namespace pelmar

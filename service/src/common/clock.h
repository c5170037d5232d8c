#pragma once
// The service's one clock. Tests move it (never the system clock) through the
// test hooks; it keeps running from wherever it was set.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmar {

using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds>;

class Clock {
 public:
  TimePoint now() const;
  void set_now(TimePoint t);
  void advance(std::chrono::milliseconds by);

 private:
  std::atomic<std::int64_t> offset_ms_{0};
};

// Time spent on a piece of work, by the machine's steady clock (not the service's, which tests
// move): what bounds the reading of outside input in time.
class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  std::chrono::milliseconds elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// `YYYY-MM-DDTHH:MM:SS.mmmZ`, the one form instants take on the wire and in the store.
std::string format_instant(TimePoint t);
// Reads any instant the value rules accept (fraction of any length, `Z` only).
std::optional<TimePoint> parse_instant(std::string_view text);
std::int64_t to_millis(TimePoint t);
TimePoint from_millis(std::int64_t ms);

}  // namespace pelmar

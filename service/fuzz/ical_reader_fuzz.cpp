// The reading of an outside calendar, on any text an address may serve: it answers busy hours
// within the window and its bounds, or one of its refusals, and never crashes or hangs.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "planning/ical_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmar;
  static const TimeRange window{*parse_instant("2027-01-02T23:00:00Z"), *parse_instant("2027-03-05T23:00:00Z")};
  const auto reading =
      read_calendar(std::string_view(reinterpret_cast<const char*>(data), size), window, "Europe/Paris");
  if (!reading.ok()) {
    if (reading.error != "TROP_GROS" && reading.error != "PAS_UN_AGENDA" && reading.error != "ILLISIBLE") std::abort();
    if (!reading.busy.empty()) std::abort();
    return 0;
  }
  if (reading.busy.size() > kCalendarMaxOccurrences) std::abort();
  for (size_t i = 0; i < reading.busy.size(); ++i) {
    const auto& r = reading.busy[i];
    if (!(r.start < r.end) || r.end <= window.start || r.start >= window.end) std::abort();
    if (i > 0 && r.start < reading.busy[i - 1].start) std::abort();
  }
  return 0;
}

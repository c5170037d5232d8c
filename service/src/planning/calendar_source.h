#pragma once
// The outside calendars as the stand-in sees them: no network call is ever made. What an
// address answers is set through the test hooks; an address nobody set does not answer.
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace pelmar {

struct CalendarAnswer {
  std::optional<std::string> text;  // the iCalendar text served
  std::string failure;              // else INJOIGNABLE, TROP_LENT or ADRESSE_REFUSEE
};

class CalendarSource {
 public:
  void set(const std::string& address, CalendarAnswer answer);
  CalendarAnswer fetch(const std::string& address) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, CalendarAnswer> answers_;
};

}  // namespace pelmar

/*
 * Answers for outside calendars from a table keyed by the exact address, under one mutex; an
 * unknown address gets a failure without text.
 */
#include "planning/calendar_source.h"

namespace pelmar {

void CalendarSource::set(const std::string& address, CalendarAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_[address] = std::move(answer);
}

CalendarAnswer CalendarSource::fetch(const std::string& address) const {
  std::lock_guard lock(mutex_);
  const auto it = answers_.find(address);
  if (it == answers_.end()) return {std::nullopt, "INJOIGNABLE"};
  return it->second;
}

}  // namespace pelmar

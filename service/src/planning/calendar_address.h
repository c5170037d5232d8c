#pragma once
// Which outside calendar an address is: only the secret iCalendar addresses that Google and
// Outlook publish are accepted, so the service reads nothing else on the owner's behalf.
#include <optional>
#include <string>
#include <string_view>

namespace pelmar {

// `GOOGLE` for https://calendar.google.com/calendar/ical/….ics, `OUTLOOK` for
// https://outlook.office365.com/owa/calendar/….ics or outlook.live.com; nullopt otherwise.
std::optional<std::string> calendar_kind(std::string_view address);

}  // namespace pelmar

/*
 * Tells which provider's calendar an address belongs to by taking it apart from left to right: its
 * characters, the scheme, the host, then the path. The first test that fails ends in nullopt, and
 * only an address that passes them all is compared with the table of providers.
 */
#include "planning/calendar_address.h"

#include <algorithm>
#include <array>

namespace pelmar {

namespace {
// The cast matters: std::tolower is undefined for the negative values a plain char can have.
std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

struct Provider {
  const char* host;
  const char* path;
  const char* kind;
};
// The host must be equal as a whole, so "calendar.google.com:443" matches no entry. The path needs
// only to start with the one given, in the same case.
constexpr std::array kProviders = {Provider{"calendar.google.com", "/calendar/ical/", "GOOGLE"},
                                   Provider{"outlook.office365.com", "/owa/calendar/", "OUTLOOK"},
                                   Provider{"outlook.live.com", "/owa/calendar/", "OUTLOOK"}};
}  // namespace

std::optional<std::string> calendar_kind(std::string_view address) {
  // Printable ASCII only: no space, control character, backslash or query to hide anything in.
  if (std::any_of(address.begin(), address.end(),
                  [](char c) { return c <= 0x20 || c >= 0x7f || c == '\\' || c == '?' || c == '#'; }))
    return std::nullopt;
  if (lower(address.substr(0, 8)) != "https://") return std::nullopt;
  address.remove_prefix(8);
  const auto slash = address.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string host = lower(address.substr(0, slash));  // no user, no port: the host alone
  const std::string_view path = address.substr(slash);
  if (path.size() < 4 || lower(path.substr(path.size() - 4)) != ".ics") return std::nullopt;
  // Without this walk "/calendar/ical/../x.ics" would pass the prefix test below while leading out
  // of that folder; its third segment ".." refuses it.
  for (size_t at = 0; at != std::string_view::npos;) {
    const auto next = path.find('/', at + 1);
    const auto segment = path.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    if (segment == "." || segment == "..") return std::nullopt;
    at = next;
  }
  for (const auto& p : kProviders) {
    const std::string_view prefix = p.path;
    // Something must stand between the prefix and the ending: "/calendar/ical/.ics" is exactly 15
    // + 4 characters long and is refused.
    if (host == p.host && starts_with(path, prefix) && path.size() > prefix.size() + 4) return std::string(p.kind);
  }
  return std::nullopt;
}

}  // namespace pelmar

#include "navigation_policy.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace pelmar {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct Address {
  std::string scheme;                    // lower case
  std::string_view rest;                 // everything after "scheme:"
  std::optional<std::string> authority;  // lower case, when the address has one ("//" after the scheme)
};

// The scheme and authority of an absolute address (RFC 3986, section 3). The web view hands
// over canonical addresses: anything with blanks, control or non-ASCII characters is not one.
std::optional<Address> parse(std::string_view uri) {
  if (uri.empty() || std::any_of(uri.begin(), uri.end(), [](unsigned char c) { return c <= 0x20 || c >= 0x7f; })) {
    return std::nullopt;
  }
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(uri[0]))) {
    return std::nullopt;
  }
  const auto scheme = uri.substr(0, colon);
  if (!std::all_of(scheme.begin(), scheme.end(),
                   [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; })) {
    return std::nullopt;
  }
  Address a{lower(scheme), uri.substr(colon + 1), std::nullopt};
  if (a.rest.starts_with("//")) {
    const auto hier = a.rest.substr(2);
    a.authority = lower(hier.substr(0, hier.find_first_of("/?#")));
  }
  return a;
}

// Compared as written: an address that merely resembles the origin (another port, a user
// name before the host, a longer host name) is another origin.
bool is_of_origin(const Address& a, std::string_view page_origin) {
  if (a.scheme == "blob") {
    // A blob: address (a file the page made, such as a download) belongs to the origin
    // that made it, written after "blob:".
    const auto inner = parse(a.rest);
    return inner && inner->scheme != "blob" && is_of_origin(*inner, page_origin);
  }
  return a.authority && lower(page_origin) == a.scheme + "://" + *a.authority;
}

}  // namespace

NavigationVerdict decide_navigation(std::string_view uri, std::string_view page_origin, NavigationTarget target) {
  const auto address = parse(uri);
  if (!address) return NavigationVerdict::refuse;
  if (is_of_origin(*address, page_origin)) {
    // There is one window: the page's own addresses never open a second one.
    return target == NavigationTarget::window ? NavigationVerdict::stay : NavigationVerdict::refuse;
  }
  const auto& scheme = address->scheme;
  if (scheme == "http" || scheme == "https") {
    return address->authority && !address->authority->empty() ? NavigationVerdict::open_outside
                                                              : NavigationVerdict::refuse;
  }
  if (scheme == "mailto" || scheme == "tel") {
    return address->rest.empty() ? NavigationVerdict::refuse : NavigationVerdict::open_outside;
  }
  // Files, scripts, inline documents and other programs' schemes are never handed on.
  return NavigationVerdict::refuse;
}

std::string page_url_pattern(std::string_view page_origin) {
  // The web view's patterns name a host without its port: for an origin with a port (the
  // development server), the pattern covers the host's every port, and the navigation
  // policy keeps the window on the right one.
  auto origin = std::string(page_origin);
  const auto host = origin.find("://");
  const auto port = origin.find(':', host == std::string::npos ? 0 : host + 3);
  if (host != std::string::npos && port != std::string::npos) origin.erase(port);
  return origin + "/*";
}

}  // namespace pelmar

/*
 * Decides which cross-origin headers an answer gets. Both entry points compare the Origin header
 * with the configured list; preflight also checks the requested method and headers. A refusal is
 * never an error status here: the allow headers are left out, and the browser then blocks the
 * call.
 */
#include "http/cors.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace pelmar {

namespace {
const char* const kMethods = "GET, POST, PUT, DELETE";
const std::set<std::string> kMethodSet = {"GET", "POST", "PUT", "DELETE"};
// Names must be in lower case, because requested ones are lowered before the lookup. A header
// added here must also go into kHeaderList, which is what the browser is told.
const std::set<std::string> kHeaders = {"authorization", "content-type",     "x-report-id", "x-captured-at",
                                        "x-duration-ms", "x-document-title", "x-client-id", "x-audio-seconds"};
const char* const kHeaderList =
    "authorization, content-type, x-report-id, x-captured-at, x-duration-ms, x-document-title, x-client-id, "
    "x-audio-seconds";

std::string lower_trimmed(std::string s) {
  auto b = s.find_first_not_of(" \t");
  auto e = s.find_last_not_of(" \t");
  s = b == std::string::npos ? "" : s.substr(b, e - b + 1);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 127 can be as plain char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}
}  // namespace

Cors::Cors(std::vector<std::string> allowed_origins) : origins_(std::move(allowed_origins)) {}

bool Cors::allowed(const std::string& origin) const {
  // The comparison is exact, so scheme, port and letter case must match the configured text.
  return !origin.empty() && std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

void Cors::decorate(const httplib::Request& req, httplib::Response& res) const {
  // Set before the origin is checked, so a cache also keeps apart the answers that carry no allow
  // headers.
  res.set_header("Vary", "Origin");
  const auto origin = req.get_header_value("Origin");
  if (!allowed(origin)) return;
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Access-Control-Expose-Headers", "retry-after");
}

void Cors::preflight(const httplib::Request& req, httplib::Response& res) const {
  res.status = 204;
  res.set_header("Vary", "Origin");
  const auto origin = req.get_header_value("Origin");
  if (!allowed(origin)) return;
  if (!kMethodSet.count(req.get_header_value("Access-Control-Request-Method"))) return;
  std::stringstream asked(req.get_header_value("Access-Control-Request-Headers"));
  for (std::string h; std::getline(asked, h, ',');) {
    h = lower_trimmed(h);
    // One unknown name refuses the whole preflight: "Content-Type, X-Other" passes on the first
    // and stops on the second. Empty items are ignored.
    if (!h.empty() && !kHeaders.count(h)) return;
  }
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Access-Control-Allow-Methods", kMethods);
  res.set_header("Access-Control-Allow-Headers", kHeaderList);
  // A preflight is paid once per route and ten minutes, the longest the web view keeps one.
  res.set_header("Access-Control-Max-Age", "600");
}

}  // namespace pelmar

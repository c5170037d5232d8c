/*
 * Turns the command line and two environment values into a ServiceOptions, or into an OptionsError
 * with a message to show. Arguments are read left to right and the first bad one ends the parsing.
 * Defaults for the origins and the data folder are filled in after the loop, once it is known that
 * none was given. The environment comes in as parameters, so the result depends on the arguments
 * of the call alone.
 */
#include "common/options.h"

#include <charconv>
#include <string_view>

namespace pelmar {

namespace {
const std::vector<std::string> kDefaultOrigins = {"pelmar://localhost", "http://127.0.0.1:1420",
                                                  "http://localhost:1420"};

bool valid_origin(const std::string& o) {
  auto scheme_end = o.find("://");
  return scheme_end != std::string::npos && scheme_end > 0 && o.size() > scheme_end + 3 && o.back() != '/';
}

// An http or https address with a host, and perhaps a port and a path; nothing a link could not carry
// as it is (white space, controls, quotes, angle brackets), no query and no fragment.
bool valid_public_url(const std::string& u) {
  const auto scheme_end = u.find("://");
  if (scheme_end == std::string::npos) return false;
  const auto scheme = u.substr(0, scheme_end);
  if (scheme != "http" && scheme != "https") return false;
  const auto rest = u.substr(scheme_end + 3);
  // A slash or colon right after "://" would mean an empty host.
  if (rest.empty() || rest[0] == '/' || rest[0] == ':') return false;
  // Anything outside printable ASCII is refused too, so an international host name has to be given
  // in its ASCII form.
  for (unsigned char c : rest)
    if (c <= 0x20 || c >= 0x7f || std::string_view("\"'<>`?#{}|\\^").find(char(c)) != std::string_view::npos)
      return false;
  return true;
}
}  // namespace

// The default origins are repeated here by hand; change them together with kDefaultOrigins.
std::string usage_text() {
  return "usage: pelmar-service [--listen HOST:PORT] [--data-dir DIR] [--allow-origin ORIGIN]...\n"
         "                      [--public-url URL] [--test-hooks] [--demo]\n"
         "  --listen HOST:PORT     address to listen on (default 127.0.0.1:3000; port 0 picks a free one)\n"
         "  --data-dir DIR         database and mail folder (default $XDG_DATA_HOME/pelmar-service)\n"
         "  --allow-origin ORIGIN  origin allowed to call the service, repeatable\n"
         "                         (default pelmar://localhost, http://127.0.0.1:1420, http://localhost:1420)\n"
         "  --public-url URL       address clients reach the public pages at (default: the listen address)\n"
         "  --test-hooks           open the /_test/ surface used by end-to-end tests\n"
         "  --demo                 seed a demonstration organisation when the database has none\n";
}

std::variant<ServiceOptions, OptionsError> parse_options(const std::vector<std::string>& args,
                                                         const std::string& env_home, const std::string& env_xdg_data) {
  ServiceOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the text after the first "=", or else the next argument, moving i past it.
    // "--data-dir=" succeeds with an empty value, so callers that need content must test for it.
    // The next argument is taken as it is, even when it starts with "--".
    auto value = [&](std::string& out) -> bool {
      auto eq = a.find('=');
      if (eq != std::string::npos) {
        out = a.substr(eq + 1);
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    auto name = a.substr(0, a.find('='));
    std::string v;
    if (name == "--listen") {
      if (!value(v)) return OptionsError{"--listen needs HOST:PORT"};
      // The last colon splits host from port, since an IPv6 host holds colons itself: "[::1]:3000"
      // gives "[::1]" and "3000".
      auto colon = v.rfind(':');
      if (colon == std::string::npos || colon == 0) return OptionsError{"--listen needs HOST:PORT, got '" + v + "'"};
      int port = -1;
      auto digits = v.substr(colon + 1);
      auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
      // The whole text must be consumed: "80x" stops early and is refused, an empty port fails in
      // from_chars, and "-1" parses but is out of range.
      if (ec != std::errc() || p != digits.data() + digits.size() || port < 0 || port > 65535)
        return OptionsError{"--listen: invalid port '" + digits + "'"};
      o.host = v.substr(0, colon);
      // The brackets only delimit an IPv6 address, so "[::1]" is kept as "::1".
      if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']')
        o.host = o.host.substr(1, o.host.size() - 2);
      o.port = port;
    } else if (name == "--data-dir") {
      if (!value(v) || v.empty()) return OptionsError{"--data-dir needs a folder"};
      o.data_dir = v;
    } else if (name == "--allow-origin") {
      if (!value(v) || !valid_origin(v))
        return OptionsError{"--allow-origin needs an origin such as http://127.0.0.1:1420"};
      o.allowed_origins.push_back(v);
    } else if (name == "--public-url") {
      if (!value(v)) return OptionsError{"--public-url needs an address such as https://pelmar.example"};
      while (!v.empty() && v.back() == '/') v.pop_back();
      if (!valid_public_url(v)) return OptionsError{"--public-url needs an address such as https://pelmar.example"};
      o.public_url = v;
    } else if (a == "--test-hooks") {
      // The flags compare the whole argument, so "--demo=1" is an unknown option.
      o.test_hooks = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on, so a later bad argument still returns an error.
      o.help = true;
    } else {
      return OptionsError{"unknown option '" + a + "'"};
    }
  }
  // Origins given on the command line replace the defaults instead of adding to them.
  if (o.allowed_origins.empty()) o.allowed_origins = kDefaultOrigins;
  if (o.data_dir.empty()) {
    if (!env_xdg_data.empty()) o.data_dir = env_xdg_data + "/pelmar-service";
    else if (!env_home.empty()) o.data_dir = env_home + "/.local/share/pelmar-service";
    else return OptionsError{"no --data-dir given and neither XDG_DATA_HOME nor HOME is set"};
  }
  return o;
}

}  // namespace pelmar

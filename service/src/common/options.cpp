#include "common/options.h"

#include <charconv>

namespace pelmar {

namespace {
const std::vector<std::string> kDefaultOrigins = {"pelmar://localhost", "http://127.0.0.1:1420",
                                                  "http://localhost:1420"};

bool valid_origin(const std::string& o) {
  auto scheme_end = o.find("://");
  return scheme_end != std::string::npos && scheme_end > 0 && o.size() > scheme_end + 3 && o.back() != '/';
}
}  // namespace

std::string usage_text() {
  return "usage: pelmar-service [--listen HOST:PORT] [--data-dir DIR] [--allow-origin ORIGIN]...\n"
         "                      [--test-hooks] [--demo]\n"
         "  --listen HOST:PORT     address to listen on (default 127.0.0.1:3000; port 0 picks a free one)\n"
         "  --data-dir DIR         database and mail folder (default $XDG_DATA_HOME/pelmar-service)\n"
         "  --allow-origin ORIGIN  origin allowed to call the service, repeatable\n"
         "                         (default pelmar://localhost, http://127.0.0.1:1420, http://localhost:1420)\n"
         "  --test-hooks           open the /_test/ surface used by end-to-end tests\n"
         "  --demo                 seed a demonstration organisation when the database has none\n";
}

std::variant<ServiceOptions, OptionsError> parse_options(const std::vector<std::string>& args,
                                                         const std::string& env_home,
                                                         const std::string& env_xdg_data) {
  ServiceOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
      auto colon = v.rfind(':');
      if (colon == std::string::npos || colon == 0) return OptionsError{"--listen needs HOST:PORT, got '" + v + "'"};
      int port = -1;
      auto digits = v.substr(colon + 1);
      auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
      if (ec != std::errc() || p != digits.data() + digits.size() || port < 0 || port > 65535)
        return OptionsError{"--listen: invalid port '" + digits + "'"};
      o.host = v.substr(0, colon);
      if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']') o.host = o.host.substr(1, o.host.size() - 2);
      o.port = port;
    } else if (name == "--data-dir") {
      if (!value(v) || v.empty()) return OptionsError{"--data-dir needs a folder"};
      o.data_dir = v;
    } else if (name == "--allow-origin") {
      if (!value(v) || !valid_origin(v)) return OptionsError{"--allow-origin needs an origin such as http://127.0.0.1:1420"};
      o.allowed_origins.push_back(v);
    } else if (a == "--test-hooks") {
      o.test_hooks = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      return OptionsError{"unknown option '" + a + "'"};
    }
  }
  if (o.allowed_origins.empty()) o.allowed_origins = kDefaultOrigins;
  if (o.data_dir.empty()) {
    if (!env_xdg_data.empty()) o.data_dir = env_xdg_data + "/pelmar-service";
    else if (!env_home.empty()) o.data_dir = env_home + "/.local/share/pelmar-service";
    else return OptionsError{"no --data-dir given and neither XDG_DATA_HOME nor HOME is set"};
  }
  return o;
}

}  // namespace pelmar

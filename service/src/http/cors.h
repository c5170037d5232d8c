#pragma once
// Cross-origin rules: only the configured origins may call, with the methods
// and headers the program uses; `retry-after` is readable by it.
#include <httplib.h>

#include <string>
#include <vector>

namespace pelmar {

class Cors {
 public:
  explicit Cors(std::vector<std::string> allowed_origins);
  // Adds the allow headers to an answer when the request's origin is allowed.
  void decorate(const httplib::Request& req, httplib::Response& res) const;
  // Answers a preflight: 204, with allow headers only for an allowed origin asking for known methods and headers.
  void preflight(const httplib::Request& req, httplib::Response& res) const;

 private:
  bool allowed(const std::string& origin) const;
  std::vector<std::string> origins_;
};

}  // namespace pelmar

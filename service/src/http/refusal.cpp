/*
 * Builds the JSON body of a refusal and wraps it, when asked, in a complete HTTP/1.1 answer held
 * in one string.
 */
#include "http/refusal.h"

namespace pelmar {

std::string refusal_body(const std::string& code, const nlohmann::json& issues) {
  nlohmann::json body = {{"error", code}};
  // A null `issues`, the default, leaves the key out, whereas an empty array is still written.
  if (!issues.is_null()) body["issues"] = issues;
  return body.dump();
}

std::string refusal_answer(int status, const std::string& reason, const std::string& code,
                           const nlohmann::json& issues) {
  const auto body = refusal_body(code, issues);
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

nlohmann::json unreadable_request(const std::string& message) {
  return nlohmann::json::array({{{"path", ""}, {"message", message}}});
}

}  // namespace pelmar

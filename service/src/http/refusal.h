#pragma once
// The one form of a refusal on the wire: `{"error": CODE}`, with `issues` when the
// refusal names what was wrong. Used by the error map and by the front's own answers.
#include <nlohmann/json.hpp>
#include <string>

namespace pelmar {

std::string refusal_body(const std::string& code, const nlohmann::json& issues = nullptr);

// A whole answer closing the connection, for a request the HTTP library never parsed.
std::string refusal_answer(int status, const std::string& reason, const std::string& code,
                           const nlohmann::json& issues = nullptr);

// The issue of a request that could not be read as HTTP at all: it names no field.
nlohmann::json unreadable_request(const std::string& message);

}  // namespace pelmar

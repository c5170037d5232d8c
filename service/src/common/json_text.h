#pragma once
// Texts of a stored record (an identity, a client): a field that is missing, null or of
// another type reads as empty.
#include <nlohmann/json.hpp>
#include <string>

namespace pelmar {

inline std::string text_of(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace pelmar

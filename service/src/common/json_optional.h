#pragma once
// Optional values to and from JSON: none is null.
#include <nlohmann/json.hpp>
#include <optional>

namespace pelmar {

template <class T>
nlohmann::json or_null(const std::optional<T>& v) {
  return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

template <class T>
std::optional<T> optional_of(const nlohmann::json& v) {
  return v.is_null() ? std::nullopt : std::optional<T>(v.get<T>());
}

}  // namespace pelmar

#include "http/body.h"

#include <algorithm>
#include <cstring>

#include "common/failure.h"

namespace pelmar {

Fields::Fields(const nlohmann::json& body, std::initializer_list<const char*> allowed) : body_(body) {
  for (const auto& item : body.items()) {
    const auto& key = item.key();  // a name, not a structured binding: clang before 16 cannot capture those
    bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; });
    if (!known) issue(key, "champ inconnu");
  }
}

void Fields::issue(const std::string& path, const std::string& message) {
  issues_.push_back({{"path", path}, {"message", message}});
}

const nlohmann::json* Fields::string_field(const char* key) {
  auto it = body_.find(key);
  if (it == body_.end() || it->is_null()) {
    issue(key, "obligatoire");
    return nullptr;
  }
  if (!it->is_string()) {
    issue(key, "texte attendu");
    return nullptr;
  }
  return &*it;
}

std::string Fields::text(const char* key, TextRule rule) {
  auto it = body_.find(key);
  if (!rule.required && (it == body_.end() || it->is_null())) return "";
  const nlohmann::json* field = string_field(key);
  if (!field) return "";
  auto check = check_text(field->get_ref<const std::string&>(), rule);
  if (!check.ok()) {
    issue(key, check.error);
    return "";
  }
  return check.value.value_or("");
}

std::optional<std::string> Fields::optional_text(const char* key, TextRule rule) {
  auto it = body_.find(key);
  if (it == body_.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    issue(key, "texte attendu");
    return std::nullopt;
  }
  rule.required = false;
  auto check = check_text(it->get_ref<const std::string&>(), rule);
  if (!check.ok()) issue(key, check.error);
  return check.value;
}

std::string Fields::value(const char* key, ValueCheck (*check)(std::string_view)) {
  const nlohmann::json* field = string_field(key);
  if (!field) return "";
  auto result = check(field->get_ref<const std::string&>());
  if (!result.ok()) {
    issue(key, result.error);
    return "";
  }
  return *result.value;
}

void Fields::done() const {
  if (!issues_.empty()) throw Failure(FailureKind::Invalid, "INVALIDE", issues_);
}

}  // namespace pelmar

/*
 * Reads the fields of one JSON object and collects what is wrong with them instead of stopping at
 * the first error. The readers look a key up, check its type and rule, and on failure record an
 * issue and return an empty string or nullopt. Those results can look like an absent optional
 * field, so the values are only meaningful once done has returned without throwing. Each issue
 * carries the rank of its field in the allowed list, which done uses to order the answer.
 */
#include "http/body.h"

#include <algorithm>

namespace pelmar {

// Only a reference to the body is kept, so the body must outlive this reader. The order of
// `allowed` matters as well: it gives each field its rank.
Fields::Fields(const nlohmann::json& body, std::initializer_list<const char*> allowed)
    : body_(body), allowed_(allowed.begin(), allowed.end()) {
  if (!body.is_object()) return;
  for (const auto& [key, _] : body.items())
    if (std::find(allowed_.begin(), allowed_.end(), key) == allowed_.end())
      issues_.push_back({-1, key, "champ inconnu"});
}

void Fields::issue(const std::string& path, const std::string& message) {
  // Only the part before the first dot is looked up, so "lines.3.label" gets the rank of "lines".
  // A path without a dot is taken whole.
  const auto field = std::string_view(path).substr(0, path.find('.'));
  const auto at = std::find(allowed_.begin(), allowed_.end(), field);
  const int rank = at == allowed_.end() ? -1 : int(at - allowed_.begin());
  issues_.push_back({rank, path, message});
}

const nlohmann::json* Fields::find(const char* key) const {
  if (!body_.is_object()) return nullptr;
  auto it = body_.find(key);
  return it == body_.end() ? nullptr : &*it;
}

bool Fields::has(const char* key) const { return find(key) != nullptr; }

bool Fields::given(const char* key) const {
  const auto* field = find(key);
  return field && !field->is_null();
}

// Absent and null are both refused as missing. A null result means the issue is already recorded,
// so callers just return.
const nlohmann::json* Fields::string_field(const char* key) {
  const auto* field = find(key);
  if (!field || field->is_null()) {
    issue(key, "obligatoire");
    return nullptr;
  }
  if (!field->is_string()) {
    issue(key, "texte attendu");
    return nullptr;
  }
  return field;
}

std::string Fields::text(const char* key, TextRule rule) {
  // An optional field that is absent or null stops here, before string_field would report it as
  // missing.
  if (!rule.required && !given(key)) return "";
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
  auto field = raw_text(key);
  if (!field) return std::nullopt;
  // Whatever rule the caller passes, a text that normalisation empties must not be refused as
  // missing here.
  rule.required = false;
  auto check = check_text(*field, rule);
  if (!check.ok()) issue(key, check.error);
  return check.value;
}

std::string Fields::value(const char* key, ValueCheck (*check)(std::string_view)) {
  const nlohmann::json* field = string_field(key);
  if (!field) return "";
  // The rule runs only on a value known to be a string; get_ref would throw on another type.
  auto result = check(field->get_ref<const std::string&>());
  if (!result.ok()) {
    issue(key, result.error);
    return "";
  }
  return *result.value;
}

std::optional<std::string> Fields::optional_value(const char* key, ValueCheck (*check)(std::string_view)) {
  auto field = raw_text(key);
  if (!field) return std::nullopt;
  auto result = check(*field);
  if (!result.ok()) {
    issue(key, result.error);
    return std::nullopt;
  }
  return result.value;
}

std::optional<std::string> Fields::raw_text(const char* key) {
  if (!given(key)) return std::nullopt;
  const auto* field = find(key);
  if (!field->is_string()) {
    issue(key, "texte attendu");
    return std::nullopt;
  }
  return field->get<std::string>();
}

std::optional<std::int64_t> Fields::integer(const char* key, std::int64_t min, std::int64_t max, bool nullable) {
  if (!given(key)) {
    if (!nullable) issue(key, "obligatoire");
    return std::nullopt;
  }
  const auto& field = *find(key);
  // A number written with a fraction is refused even when it is whole: 3.0 parses as a float.
  if (!field.is_number_integer()) {
    issue(key, "nombre entier attendu");
    return std::nullopt;
  }
  // Unsigned values above the 64-bit signed range read as out of bounds, not as negatives.
  if (field.is_number_unsigned() && field.get<std::uint64_t>() > std::uint64_t(max)) {
    issue(key, "hors limites");
    return std::nullopt;
  }
  const auto value = field.get<std::int64_t>();
  // With bounds 0 to 100, a parsed 101 is unsigned and was refused above, while -1 is signed and
  // is refused here.
  if (value < min || value > max) {
    issue(key, "hors limites");
    return std::nullopt;
  }
  return value;
}

std::optional<bool> Fields::boolean(const char* key, bool required, bool nullable) {
  const auto* field = find(key);
  // When null is not allowed it goes on to the type check, so it is reported as a wrong type and
  // not as missing. When it is both allowed and `required` is set, it counts as missing.
  if (!field || (nullable && field->is_null())) {
    if (required) issue(key, "obligatoire");
    return std::nullopt;
  }
  if (!field->is_boolean()) {
    issue(key, "booléen attendu");
    return std::nullopt;
  }
  return field->get<bool>();
}

std::optional<std::string> Fields::choice(const char* key, std::initializer_list<const char*> words, bool nullable) {
  if (!given(key)) {
    if (!nullable) issue(key, "obligatoire");
    return std::nullopt;
  }
  const auto& field = *find(key);
  if (field.is_string()) {
    for (const char* w : words)
      if (field.get_ref<const std::string&>() == w) return std::string(w);
  }
  // Reached by a word outside the list and by a value that is not a string; both get the same
  // message.
  issue(key, "valeur inconnue");
  return std::nullopt;
}

void Fields::done() const {
  if (issues_.empty()) return;
  // Sorted by the contract's order of fields; a field's own issues keep the order they were found in.
  auto sorted = issues_;
  // Stability keeps a field's own issues in the order found. With fields "a" and "b", issues found
  // as b, a, then an unknown "x" come out as x (-1), a (0), b (1).
  std::stable_sort(sorted.begin(), sorted.end(), [](const Issue& a, const Issue& b) { return a.rank < b.rank; });
  nlohmann::json issues = nlohmann::json::array();
  for (const auto& i : sorted) issues.push_back({{"path", i.path}, {"message", i.message}});
  throw Failure(FailureKind::Invalid, "INVALIDE", issues);
}

}  // namespace pelmar

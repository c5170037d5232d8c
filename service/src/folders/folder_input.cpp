/*
 * Turns the JSON bodies of the folder routes into plain structs. Each reader names the keys it
 * accepts in a Fields, notes an issue for a bad value and goes on to the next field, and calls
 * done() last, so the issues are gathered before the outcome is settled. Short texts, instructions
 * and id lists go through shared helpers, which keeps their rules the same across bodies.
 * Templates already stored are read back separately, with defaults in place of issues.
 */
#include "folders/folder_input.h"

#include <algorithm>

#include "common/utf.h"
#include "common/value_rules.h"
#include "folders/folder_limits.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace folder_limits;

constexpr const char* kControl = "caractère de contrôle";
// The order matters: read_piece_template sorts the accepted checks by their position here.
constexpr const char* kChecks[] = {"LISIBLE", "DATE_VISIBLE", "ADRESSE_VISIBLE"};

// Looks only at what is left after trimming, so a separator that the trim removes at either end is
// not held against the text. Input that is not valid UTF-8 gives false and is left for check_text
// to judge.
bool has_separator(std::string_view input) {
  const auto decoded = decode_utf8(input);
  if (!decoded) return false;
  const auto trimmed = trim_js(*decoded);
  return trimmed.find(U'\u2028') != std::u32string::npos || trimmed.find(U'\u2029') != std::u32string::npos;
}

// The shared bounded text, with the folders' word for what it refuses.
TextCheck folder_text(std::string_view input, TextRule rule) {
  // Tested ahead of check_text and whatever the rule, so instructions refuse these separators too,
  // although they keep line breaks.
  if (has_separator(input)) return {std::nullopt, kControl};
  auto check = check_text(input, rule);
  // Matches the shared rule's exact wording; if that message changes, this line must change with
  // it.
  if (check.error == "caractère interdit") check.error = kControl;
  return check;
}

// Leaves out untouched unless the text passes. A missing key is reported here; a key that is given
// but yields no raw text gets no issue from this function.
void short_text(Fields& f, const char* key, std::size_t max, std::string& out) {
  const auto raw = f.raw_text(key);
  if (!raw) {
    if (!f.given(key)) f.issue(key, "obligatoire");
    return;
  }
  const auto check = check_folder_short_text(*raw, max);
  if (!check.ok()) return f.issue(key, check.error);
  out = *check.value;
}

// Returns the valid, distinct ids in the order given. An absent key, a non-list or a wrong size
// ends the reading at once, while a bad entry is reported by its index and skipped: with listIds,
// a repeat in third place is reported at listIds.2. The result can therefore be shorter than min
// when issues were noted.
std::vector<std::string> uuid_list(Fields& f, const json& body, const char* key, std::size_t min, std::size_t max) {
  std::vector<std::string> out;
  if (!f.given(key)) {
    f.issue(key, "obligatoire");
    return out;
  }
  // Indexing a const json with an absent key is undefined, so the given() test has to come first.
  const auto& list = body[key];
  if (!list.is_array()) {
    f.issue(key, "liste attendue");
    return out;
  }
  // Checking the size before the loop also bounds the duplicate search, which rescans out for each
  // entry.
  if (list.size() < min || list.size() > max) {
    f.issue(key, "liste hors limites");
    return out;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string() || !is_uuid(list[i].get<std::string>())) {
      f.issue(std::string(key) + "." + std::to_string(i), "identifiant invalide");
      continue;
    }
    const auto id = list[i].get<std::string>();
    if (std::find(out.begin(), out.end(), id) != out.end()) {
      f.issue(std::string(key) + "." + std::to_string(i), "en double");
      continue;
    }
    out.push_back(id);
  }
  return out;
}
}  // namespace

TextCheck check_folder_short_text(std::string_view input, std::size_t max) {
  return folder_text(input, {TextVariant::WideLine, 1, max, true});
}

TextCheck check_folder_instructions(std::string_view input) {
  auto check = folder_text(input, {TextVariant::Block, 0, kInstructionsMax, false});
  // An accepted text may come without a value; it becomes an empty string here so that callers can
  // dereference value once ok() holds.
  if (check.ok() && !check.value) check.value = "";
  return check;
}

json PieceTemplate::to_json() const {
  return {{"label", label}, {"instructions", instructions}, {"accept", accept}, {"checks", checks}};
}

PieceTemplate read_piece_template(const json& body) {
  Fields f(body, {"label", "instructions", "accept", "checks"});
  PieceTemplate t;
  short_text(f, "label", kLabelMax, t.label);
  if (const auto raw = f.raw_text("instructions")) {
    const auto check = check_folder_instructions(*raw);
    if (!check.ok()) f.issue("instructions", check.error);
    else t.instructions = *check.value;
  } else if (!f.given("instructions")) {
    // The text may be empty, but the key itself has to be there.
    f.issue("instructions", "obligatoire");
  }
  t.accept = f.choice("accept", {"PHOTO", "PDF", "LES_DEUX"}, false).value_or("");
  if (!f.given("checks") || !body["checks"].is_array()) {
    f.issue("checks", f.given("checks") ? "liste attendue" : "obligatoire");
  } else {
    for (const auto& c : body["checks"]) {
      // is_string is tested first because get<std::string> throws on any other JSON type.
      const auto known = std::find_if(std::begin(kChecks), std::end(kChecks),
                                      [&](const char* k) { return c.is_string() && c.get<std::string>() == k; });
      if (known == std::end(kChecks)) {
        f.issue("checks", "contrôle inconnu");
        // These issues carry no index, so the first bad entry is enough and reading stops there.
        break;
      }
      if (std::find(t.checks.begin(), t.checks.end(), *known) != t.checks.end()) {
        f.issue("checks", "contrôle en double");
        break;
      }
      t.checks.push_back(*known);
    }
    // Kept in the order of the set, as the editor keeps them.
    std::sort(t.checks.begin(), t.checks.end(), [](const std::string& a, const std::string& b) {
      // The rank is the index in kChecks, and only names found there were pushed. ADRESSE_VISIBLE
      // then LISIBLE rank 2 and 0, so LISIBLE ends up first.
      auto rank = [](const std::string& c) {
        return std::find_if(std::begin(kChecks), std::end(kChecks), [&](const char* k) { return c == k; }) -
               std::begin(kChecks);
      };
      return rank(a) < rank(b);
    });
  }
  f.done();
  return t;
}

PieceListBody read_piece_list_body(const json& body) {
  Fields f(body, {"name", "items", "catalogItemIds"});
  PieceListBody out;
  short_text(f, "name", kLabelMax, out.name);
  if (!f.given("items") || !body["items"].is_array()) {
    f.issue("items", f.given("items") ? "liste attendue" : "obligatoire");
  } else if (body["items"].empty() || body["items"].size() > kPiecesMax) {
    f.issue("items", "liste hors limites");
  } else {
    // Each piece is read with its own Fields and its own done(), under a path such as items.1 for
    // the second one.
    for (size_t i = 0; i < body["items"].size(); ++i)
      f.nested("items." + std::to_string(i), [&] { out.items.push_back(read_piece_template(body["items"][i])); });
  }
  // The minimum of 0 lets the list be empty, but uuid_list still requires the key.
  out.catalog_item_ids = uuid_list(f, body, "catalogItemIds", 0, kLinkedArticlesMax);
  f.done();
  return out;
}

OpenFolderBody read_open_folder_body(const json& body) {
  Fields f(body, {"clientId", "title", "listIds", "missionId"});
  OpenFolderBody out;
  out.client_id = f.value("clientId", check_uuid);
  if (f.given("title")) {
    std::string title;
    short_text(f, "title", kTitleMax, title);
    // short_text refuses an empty text, so title is still empty here only if it did not pass, and
    // the option stays unset.
    if (!title.empty()) out.title = title;
  }
  out.list_ids = uuid_list(f, body, "listIds", 1, kListsPerFolder);
  out.mission_id = f.optional_value("missionId", check_uuid);
  f.done();
  return out;
}

DecisionBody read_decision_body(const json& body) {
  // Settled before Fields is built, because the accepted keys depend on it: seenSeq when
  // accepting, reason otherwise. The is_object test comes first since value() throws on anything
  // but an object.
  const bool accepting = body.is_object() && body.value("decision", json()) == "ACCEPTER";
  Fields f(body, accepting ? std::initializer_list<const char*>{"decision", "seenSeq"}
                           : std::initializer_list<const char*>{"decision", "reason"});
  DecisionBody out;
  const auto decision = f.choice("decision", {"ACCEPTER", "REFAIRE"}, false);
  out.accept = decision == "ACCEPTER";
  if (out.accept) {
    // The upper bound is 2^40, or 1,099,511,627,776; the cast comes before the shift because a
    // 32-bit int could not hold it.
    out.seen_seq = f.integer("seenSeq", 1, std::int64_t(1) << 40, true);
  } else if (decision) {
    // Read only for a recognised REFAIRE, so a missing or unknown decision does not also bring an
    // issue about the reason.
    short_text(f, "reason", kReasonMax, out.reason);
  }
  f.done();
  return out;
}

DepotEmailBody read_depot_email_body(const json& body) {
  Fields f(body, {"to", "subject", "text", "saveEmailOnClient"});
  DepotEmailBody out;
  out.to = f.value("to", check_email);
  // A message line refuses every control character: a line break would reach the mail headers.
  out.subject = f.text("subject", {TextVariant::MessageLine, 1, 200});
  out.text = f.text("text", {TextVariant::MessageBody, 1, 20000});
  out.save_email_on_client = f.boolean("saveEmailOnClient", true).value_or(false);
  f.done();
  return out;
}

// Absent keys take defaults, such as LES_DEUX for accept, and nothing is checked against the
// limits. A value of the wrong JSON type throws.
PieceTemplate piece_template_of(const json& stored) {
  PieceTemplate t;
  t.label = stored.value("label", std::string());
  t.instructions = stored.value("instructions", std::string());
  t.accept = stored.value("accept", std::string("LES_DEUX"));
  for (const auto& c : stored.value("checks", json::array())) t.checks.push_back(c.get<std::string>());
  return t;
}

}  // namespace pelmar

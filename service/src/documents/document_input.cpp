#include "documents/document_input.h"

#include <regex>
#include <set>

#include "common/failure.h"
#include "common/text_rules.h"
#include "common/utf.h"
#include "common/value_rules.h"
#include "http/body.h"

namespace pelmar {

namespace {
using nlohmann::json;

// Pages run from 1 to kMaxPages and each may carry one block, so a longer list could not pass
// anyway; this limit refuses it before any entry is read.
constexpr std::int64_t kMaxPlacements = 50;
constexpr std::int64_t kMaxPages = 50;

// Returns 0 to 15, or -1 for any other character, which percent_decoded takes as a refusal.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// regex_match has to cover the whole input, so only 64 lowercase hexadecimal digits pass.
// Uppercase is refused rather than converted, which matters because signing compares digests as
// plain strings.
ValueCheck check_digest(std::string_view input) {
  static const std::regex hex("[0-9a-f]{64}");
  if (!std::regex_match(input.begin(), input.end(), hex)) return {std::nullopt, "empreinte invalide"};
  return {std::string(input), ""};
}

// A fraction of the page, from 0 to 1 included.
std::optional<double> fraction(Fields& f, const json& body, const char* key) {
  if (!f.given(key)) {
    f.issue(key, "obligatoire");
    return std::nullopt;
  }
  const auto& v = body[key];
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused
  // too. 0 and 1 themselves pass.
  if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1)) {
    f.issue(key, "nombre de 0 à 1 attendu");
    return std::nullopt;
  }
  return v.get<double>();
}

pdf::Placement read_placement(const json& body) {
  Fields f(body, {"page", "x", "y", "size", "kind"});
  pdf::Placement p{};
  p.page = int(f.integer("page", 1, kMaxPages, false).value_or(1));
  // The 0 only fills the struct: when fraction returns nothing it has already recorded an issue
  // under the same key.
  p.x = fraction(f, body, "x").value_or(0);
  p.y = fraction(f, body, "y").value_or(0);
  p.size = pdf::block_size_named(f.choice("size", {"PETIT", "NORMAL", "GRAND"}, false).value_or(""))
               .value_or(pdf::BlockSize::Normal);
  p.kind = pdf::block_kind_named(f.choice("kind", {"COMPLET", "PARAPHE"}, false).value_or(""))
               .value_or(pdf::BlockKind::Complet);
  f.done();
  return p;
}
}  // namespace

std::optional<std::string> percent_decoded(std::string_view encoded) {
  std::string out;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out.push_back(encoded[i]);
      continue;
    }
    // Both digits must exist: "%4" has size 2, so 0 + 2 >= 2 refuses it, while "%41" has size 3
    // and goes on.
    if (i + 2 >= encoded.size()) return std::nullopt;
    const int hi = hex_value(encoded[i + 1]), lo = hex_value(encoded[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "%C3" gives 12 * 16 + 3 = 195, a single byte and not yet a character.
    out.push_back(char(hi * 16 + lo));
    i += 2;
  }
  // Checked on the whole result, since one character may span several escapes: "%C3%A9" is valid
  // only once both bytes are joined.
  if (!decode_utf8(out)) return std::nullopt;
  return out;
}

ImportHeaders read_import_headers(const std::optional<std::string>& title,
                                  const std::optional<std::string>& client_id) {
  ImportHeaders out;
  json issues = json::array();
  // Empty both for an absent header and for one that fails to decode, so the branches below test
  // title first to tell the two apart.
  const auto decoded = title ? percent_decoded(*title) : std::nullopt;
  if (!title) {
    issues.push_back({{"path", "x-document-title"}, {"message", "obligatoire"}});
  } else if (!decoded) {
    issues.push_back({{"path", "x-document-title"}, {"message", "caractère interdit"}});
  } else {
    const auto check = check_text(*decoded, {TextVariant::WideLine, 1, kDocumentTitleMax});
    if (!check.ok()) issues.push_back({{"path", "x-document-title"}, {"message", check.error}});
    else out.title = *check.value;
  }
  if (client_id) {
    if (!is_uuid(*client_id)) issues.push_back({{"path", "x-client-id"}, {"message", "identifiant invalide"}});
    else out.client_id = *client_id;
  }
  if (!issues.empty()) throw Failure(FailureKind::Invalid, "INVALIDE", issues);
  return out;
}

SignBody read_sign_body(const json& body) {
  Fields f(body, {"expectedSha256", "baseSeq", "expectedLatestSeq", "placements"});
  SignBody out;
  out.expected_sha256 = f.value("expectedSha256", check_digest);
  out.base_seq = f.integer("baseSeq", 0, 1000, false).value_or(0);
  out.expected_latest_seq = f.integer("expectedLatestSeq", 0, 1000, false).value_or(0);
  // given() is asked before body["placements"] is touched, because indexing a const json object
  // with a missing key is undefined.
  if (!f.given("placements") || !body["placements"].is_array()) {
    f.issue("placements", f.given("placements") ? "liste attendue" : "obligatoire");
  } else if (body["placements"].empty() || std::int64_t(body["placements"].size()) > kMaxPlacements) {
    f.issue("placements", "liste hors limites");
  } else {
    std::set<int> pages;
    for (size_t i = 0; i < body["placements"].size(); ++i) {
      const auto prefix = "placements." + std::to_string(i);
      // True only once read_placement has returned and its result was pushed, so the back() used
      // below belongs to entry i and not to an earlier one.
      const bool read = [&] {
        bool ok = false;
        f.nested(prefix, [&] {
          out.placements.push_back(read_placement(body["placements"][i]));
          ok = true;
        });
        return ok;
      }();
      // insert() reports false for a page already seen. An omitted page counts as 1, so it
      // collides with an explicit 1; if the second entry repeats a page, the issue is placed on
      // "placements.1.page".
      if (read && !pages.insert(out.placements.back().page).second) f.issue(prefix + ".page", "Un seul bloc par page.");
    }
  }
  f.done();
  return out;
}

DocumentEmailBody read_document_email_body(const json& body) {
  Fields f(body, {"seq", "expectedSha256", "to", "subject", "text", "saveEmailOnClient"});
  DocumentEmailBody out;
  out.seq = f.integer("seq", 0, 1000, false).value_or(0);
  out.expected_sha256 = f.value("expectedSha256", check_digest);
  out.to = f.value("to", check_email);
  out.subject = f.text("subject", {TextVariant::MessageLine, 1, 200});
  out.text = f.text("text", {TextVariant::MessageBody, 1, 20000});
  out.save_email_on_client = f.boolean("saveEmailOnClient", true).value_or(false);
  f.done();
  return out;
}

}  // namespace pelmar

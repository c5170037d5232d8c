/*
 * Checks the payload of an action, a mail of one of seven kinds, and rebuilds it from the accepted
 * fields alone. checked_payload picks the fields for the kind and runs them through a
 * PayloadReader, which gathers issues instead of stopping at the first, so that one Failure
 * reports them all. The result may be read only after done() has passed. Later, text_to_send puts
 * the real link in place of the marker that the check required in a DEPOT_EMAIL text.
 */
#include "actions/action_payload.h"

#include <algorithm>
#include <array>
#include <regex>

#include "common/failure.h"
#include "common/text_rules.h"
#include "common/utf.h"
#include "common/value_rules.h"

namespace pelmar {

namespace {
using nlohmann::json;

constexpr std::array kKinds = {"EMAIL",          "QUOTE_EMAIL", "INVOICE_EMAIL", "INVOICE_REMINDER",
                               "DOCUMENT_EMAIL", "DEPOT_EMAIL", "REQUEST_REPLY"};

// Collects the issues of one payload; every field is read once, unknown ones are refused.
class PayloadReader {
 public:
  // Keeps a reference to the body, which must outlive the reader. A body that isn't an object gets
  // this single issue, since find() then stays silent for the fields.
  PayloadReader(const json& body, std::vector<std::string> allowed) : body_(body) {
    if (!body.is_object()) {
      issue("", "objet attendu");
      return;
    }
    for (const auto& [key, _] : body.items())
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) issue(key, "champ inconnu");
  }

  void text(const char* key, TextRule rule) {
    const json* v = find(key, !rule.required);
    if (!v) return;
    if (!v->is_string()) return issue(key, "texte attendu");
    auto check = check_text(v->get<std::string>(), rule);
    if (!check.ok()) return issue(key, check.error);
    // A text can pass its check and still give no value; its key is then left out of the result.
    if (check.value) out_[key] = *check.value;
  }

  void value(const char* key, ValueCheck (*check)(std::string_view), bool optional = false) {
    const json* v = find(key, optional);
    if (!v) return;
    if (!v->is_string()) return issue(key, "texte attendu");
    auto result = check(v->get<std::string>());
    if (!result.ok()) return issue(key, result.error);
    out_[key] = *result.value;
  }

  void pattern(const char* key, const std::regex& re, const char* message) {
    const json* v = find(key, false);
    if (!v) return;
    // regex_match must cover the whole string, so the patterns need no anchors.
    if (!v->is_string() || !std::regex_match(v->get<std::string>(), re)) return issue(key, message);
    out_[key] = *v;
  }

  void integer(const char* key, int64_t min, int64_t max, bool optional = false) {
    const json* v = find(key, optional);
    if (!v) return;
    if (!v->is_number_integer()) return issue(key, "nombre entier attendu");
    // A number above the int64 range turns negative here: 18446744073709551615 becomes -1. It is
    // still refused as long as min is zero or more, as in the calls below.
    auto n = v->get<int64_t>();
    if (n < min || n > max) return issue(key, "hors limites");
    out_[key] = n;
  }

  void one_of(const char* key, std::initializer_list<const char*> values) {
    const json* v = find(key, false);
    if (!v) return;
    if (!v->is_string() || std::none_of(values.begin(), values.end(), [&](const char* x) { return *v == x; }))
      return issue(key, "valeur inconnue");
    out_[key] = *v;
  }

  void file_name(const char* key) {
    const json* v = find(key, false);
    if (!v) return;
    if (!v->is_string()) return issue(key, "texte attendu");
    const auto name = v->get<std::string>();
    const auto points = decode_utf8(name);
    // A name that isn't valid UTF-8 counts as length 0 and so fails the minimum. That minimum of 5
    // leaves at least one character before ".pdf".
    const size_t length = points ? utf16_length(*points) : 0;
    const bool shape =
        length >= 5 && length <= 120 && name.size() >= 4 && name.compare(name.size() - 4, 4, ".pdf") == 0;
    const bool clean = std::none_of(name.begin(), name.end(), [](char c) {
      // Without the cast, the bytes of an accented letter would be negative where char is signed,
      // and would be refused as control characters.
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '/' || c == ';';
    });
    if (!shape || !clean) return issue(key, "nom de fichier interdit");
    out_[key] = name;
  }

  void id_list(const char* key, size_t min, size_t max) {
    const json* v = find(key, false);
    if (!v) return;
    if (!v->is_array() || v->size() < min || v->size() > max) return issue(key, "liste hors limites");
    // Stops at the first bad identifier, so a list yields one issue at most.
    for (const auto& id : *v)
      if (!id.is_string() || !is_uuid(id.get<std::string>())) return issue(key, "identifiant invalide");
    out_[key] = *v;
  }

  // A nested object read by its own reader (the proposed slot).
  template <class F>
  void object_or_null(const char* key, F&& read) {
    auto it = body_.find(key);
    // Unlike find(), this tells a missing key from a null one: the key must be there, and null is
    // a valid answer that is kept in the result.
    if (it == body_.end()) return issue(key, "obligatoire");
    if (it->is_null()) {
      out_[key] = nullptr;
      return;
    }
    PayloadReader inner = read(*it);
    // Inner issues take the outer key as prefix, so a bad date in the slot is reported at
    // "slot.date".
    for (const auto& i : inner.issues_) issue(std::string(key) + "." + i["path"].get<std::string>(), i["message"]);
    out_[key] = inner.out_;
  }

  void issue(const std::string& path, const std::string& message) {
    issues_.push_back({{"path", path}, {"message", message}});
  }
  const json& out() const { return out_; }
  // Gives the accepted value, or an empty string when the field was missing or refused; call it
  // after the field has been read.
  const std::string text_of(const char* key) const { return out_.value(key, std::string()); }
  void done() const {
    if (!issues_.empty()) throw Failure(FailureKind::Invalid, "INVALIDE", issues_);
  }

 private:
  const json* find(const char* key, bool optional) {
    if (!body_.is_object()) return nullptr;
    auto it = body_.find(key);
    // An explicit null counts as missing: an issue for a required field, nothing for an optional
    // one.
    if (it == body_.end() || it->is_null()) {
      if (!optional) issue(key, "obligatoire");
      return nullptr;
    }
    return &*it;
  }

  const json& body_;
  json out_ = json::object();
  json issues_ = json::array();
};

const std::regex kHex64("[0-9a-f]{64}");
const std::regex kQuoteNumber("D-[0-9]{4}-[0-9]{4,}");
// Takes F or A as first letter, where a reminder below takes F only. The last group has four
// digits or more, so both F-2000-0001 and F-2000-12345 match.
const std::regex kInvoiceNumber("[FA]-[0-9]{4}-[0-9]{4,}");
const std::regex kReminderNumber("F-[0-9]{4}-[0-9]{4,}");
// Just under the int64 maximum, about 9.22e18, so an accepted amount fits the type.
constexpr int64_t kMaxCents = 9'000'000'000'000'000'000;

// Must stay in step with checked_payload: a field read there but not listed here is refused as
// unknown, and one listed but not read is dropped without an issue.
std::vector<std::string> fields_of(const std::string& kind) {
  std::vector<std::string> common = {"to", "toName", "subject", "text"};
  std::vector<std::string> more;
  if (kind == "QUOTE_EMAIL") more = {"quoteId", "quoteNumber", "pdfSha256", "totalTtcCents"};
  if (kind == "INVOICE_EMAIL") more = {"invoiceId", "invoiceNumber", "pdfSha256", "totalTtcCents"};
  if (kind == "INVOICE_REMINDER") more = {"invoiceId", "invoiceNumber", "step", "pdfSha256", "balanceCents", "dueOn"};
  if (kind == "DOCUMENT_EMAIL") more = {"documentId", "seq", "sha256", "fileName"};
  if (kind == "DEPOT_EMAIL") more = {"folderId", "linkId", "variant", "step", "pieceIds"};
  if (kind == "REQUEST_REPLY") more = {"requestId", "slot"};
  common.insert(common.end(), more.begin(), more.end());
  return common;
}
}  // namespace

bool is_action_kind(const std::string& kind) { return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end(); }

bool is_adjustable_kind(const std::string& kind) {
  return kind == "EMAIL" || kind == "INVOICE_REMINDER" || kind == "DEPOT_EMAIL";
}

// Counts matches that don't overlap: "aa" is found twice in "aaaa". The needle must not be empty,
// or the search would never move on.
size_t count_occurrences(const std::string& text, const std::string& needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
  return count;
}

json checked_payload(const std::string& kind, const json& payload) {
  // An unknown kind is refused at once, on its own, since it decides which fields are allowed.
  if (!is_action_kind(kind)) throw invalid_field("kind", "valeur inconnue");
  PayloadReader r(payload, fields_of(kind));
  r.value("to", check_email);
  r.text("toName", {TextVariant::MessageLine, 1, 100, false});
  r.text("subject", {TextVariant::MessageLine, 1, 200});
  r.text("text", {TextVariant::MessageBody, 1, 20000});
  if (kind == "QUOTE_EMAIL" || kind == "INVOICE_EMAIL") {
    const bool quote = kind == "QUOTE_EMAIL";
    r.value(quote ? "quoteId" : "invoiceId", check_uuid);
    r.pattern(quote ? "quoteNumber" : "invoiceNumber", quote ? kQuoteNumber : kInvoiceNumber, "numéro invalide");
    r.pattern("pdfSha256", kHex64, "empreinte invalide");
    r.integer("totalTtcCents", 0, kMaxCents);
  } else if (kind == "INVOICE_REMINDER") {
    r.value("invoiceId", check_uuid);
    r.pattern("invoiceNumber", kReminderNumber, "numéro invalide");
    r.integer("step", 1, 3);
    r.pattern("pdfSha256", kHex64, "empreinte invalide");
    r.integer("balanceCents", 1, kMaxCents);
    r.value("dueOn", check_date);
  } else if (kind == "DOCUMENT_EMAIL") {
    r.value("documentId", check_uuid);
    r.integer("seq", 0, kMaxCents);
    r.pattern("sha256", kHex64, "empreinte invalide");
    r.file_name("fileName");
  } else if (kind == "DEPOT_EMAIL") {
    r.value("folderId", check_uuid);
    r.value("linkId", check_uuid);
    r.one_of("variant", {"LIEN", "RELANCE"});
    r.integer("step", 1, 2, true);
    r.id_list("pieceIds", 1, 30);
    // Exactly one marker, because text_to_send replaces only the first and a second would be
    // mailed as it stands. When the text itself was refused, text_of is empty and this issue is
    // added to the earlier one.
    if (count_occurrences(r.text_of("text"), kFolderLinkMarker) != 1) r.issue("text", "repère du lien manquant");
  } else if (kind == "REQUEST_REPLY") {
    r.value("requestId", check_uuid);
    // The inner reader is returned without calling done(), so its issues join those of the whole
    // payload.
    r.object_or_null("slot", [](const json& slot) {
      PayloadReader s(slot, {"date", "debut", "fin", "jours", "startsAt", "endsAt"});
      s.value("date", check_date);
      s.value("debut", check_time_of_day);
      s.value("fin", check_time_of_day);
      s.integer("jours", 2, 60, true);
      s.value("startsAt", check_instant);
      s.value("endsAt", check_instant);
      return s;
    });
  }
  // Throws if there was any issue, so a partly filled result never gets out.
  r.done();
  return r.out();
}

std::string text_to_send(const std::string& kind, const std::string& text, const std::optional<std::string>& link_url) {
  // Without a link the text comes back unchanged, marker included.
  if (kind != "DEPOT_EMAIL" || !link_url) return text;
  std::string out = text;
  const std::string marker = kFolderLinkMarker;
  auto at = out.find(marker);
  if (at != std::string::npos) out.replace(at, marker.size(), *link_url);
  return out;
}

}  // namespace pelmar

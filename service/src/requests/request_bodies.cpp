/*
 * Turns the JSON bodies of the request routes into plain values. Each reader hands the body and
 * its key names to a Fields object, takes the values through it and lets problems gather there as
 * issues. The call to done comes after the last check, so a result is returned only once the whole
 * body has been looked at. Addresses end up in lower case, which lets them be compared as plain
 * strings.
 */
#include "requests/request_bodies.h"

#include <algorithm>

#include "common/utf.h"
#include "http/body.h"
#include "requests/request_limits.h"

namespace pelmar {

namespace {
using nlohmann::json;
using namespace request_limits;

// Text that does not decode as UTF-8 counts as blank too.
bool blank(const std::string& s) {
  const auto decoded = decode_utf8(s);
  return !decoded || trim_js(*decoded).empty();
}
}  // namespace

std::string read_paste_body(const json& body) {
  Fields f(body, {"text"});
  auto text = f.text("text", {TextVariant::Block, 1, kPasteChars});
  f.done();
  return text;
}

RequestContact read_contact_body(const json& body) {
  Fields f(body, {"name", "email", "phone", "address"});
  RequestContact c;
  c.name = f.text("name", {TextVariant::WideLine, 1, kNameChars});
  // An empty e-mail counts as none.
  if (body.is_object() && body.contains("email") && body["email"].is_string() &&
      body["email"].get<std::string>().empty())
    c.email = std::nullopt;
  else c.email = f.optional_value("email", check_email);
  if (c.email)
    std::transform(c.email->begin(), c.email->end(), c.email->begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
  c.phone = f.optional_text("phone", {TextVariant::WideLine, 0, kPhoneChars, false});
  c.address = f.optional_text("address", {TextVariant::WideLine, 0, kAddressChars, false});
  f.done();
  return c;
}

ReplyBody read_reply_body(const json& body) {
  Fields f(body, {"subject", "text", "slotStartsAt"});
  ReplyBody r;
  r.subject = f.text("subject", {TextVariant::MessageLine, 1, kSubjectChars});
  if (f.ok() && blank(r.subject)) f.issue("subject", "vide");
  r.text = f.text("text", {TextVariant::MessageBody, 1, kReplyTextChars});
  // An empty text skips this test because the minimum of 1 above already covers it, which avoids a
  // second issue on the same field.
  if (!r.text.empty() && blank(r.text)) f.issue("text", "vide");
  if (auto at = f.optional_value("slotStartsAt", check_instant)) r.slot_starts_at = parse_instant(*at);
  f.done();
  return r;
}

std::vector<std::string> read_senders_body(const json& body) {
  Fields f(body, {"senders"});
  std::vector<std::string> out;
  if (!body.is_object() || !body.contains("senders") || !body["senders"].is_array()) {
    f.issue("senders", "liste attendue");
  } else if (body["senders"].size() > 3) {
    // The count is taken before duplicates are merged: four entries are refused even when two of
    // them are the same.
    f.issue("senders", "3 adresses au plus");
  } else {
    for (size_t i = 0; i < body["senders"].size(); ++i) {
      const auto& v = body["senders"][i];
      const auto check = v.is_string() ? check_email(v.get<std::string>()) : ValueCheck{std::nullopt, "texte attendu"};
      if (!check.ok()) {
        f.issue("senders." + std::to_string(i), check.error);
        continue;
      }
      auto lower = *check.value;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      // Compared after lowering, so two entries that differ only in case give one; the order of
      // first appearance is kept.
      if (std::find(out.begin(), out.end(), lower) == out.end()) out.push_back(lower);
    }
  }
  f.done();
  return out;
}

}  // namespace pelmar

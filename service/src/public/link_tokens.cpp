/*
 * Issues the tokens of public addresses, finds them again by hash and reopens their seals.
 */
#include "public/link_tokens.h"

#include "common/ids.h"

namespace pelmar {

namespace {
// 32 lower-case hexadecimal digits, as new_link_token() makes them.
bool is_token_form(std::string_view t) {
  if (t.size() != 32) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}
}  // namespace

IssuedToken LinkTokens::issue(const std::string& record_id) const {
  IssuedToken t;
  t.token = new_link_token();
  t.lookup_hash = hashes_.hex(purpose_, t.token);
  // The seal's context joins purpose and record id. open() must build exactly the same string, so
  // changing its form would make the seals already stored unreadable.
  t.sealed = box_.seal(t.token, purpose_ + ":" + record_id);
  return t;
}

std::optional<std::string> LinkTokens::lookup_hash(std::string_view token) const {
  // Malformed input is turned away before any hashing, upper-case digits included.
  if (!is_token_form(token)) return std::nullopt;
  return hashes_.hex(purpose_, token);
}

std::optional<std::string> LinkTokens::open(std::string_view sealed, const std::string& record_id) const {
  auto token = box_.open(sealed, purpose_ + ":" + record_id);
  if (!token || !is_token_form(*token)) return std::nullopt;
  return token;
}

}  // namespace pelmar

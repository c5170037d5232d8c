#pragma once
// The bodies of the requests' routes, checked against their contracts: every issue refused
// together with 400.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "requests/request_reading.h"

namespace pelmar {

// `{text}`: line ends made line feeds, trimmed, 1 to 20 000 characters, no control but the line feed.
std::string read_paste_body(const nlohmann::json& body);
// `{name, email, phone, address}`: the e-mail in lower case, empty texts as null.
RequestContact read_contact_body(const nlohmann::json& body);
struct ReplyBody {
  std::string subject, text;
  std::optional<TimePoint> slot_starts_at;
};
ReplyBody read_reply_body(const nlohmann::json& body);
// `{senders}`: at most 3 e-mail addresses, in lower case, each once.
std::vector<std::string> read_senders_body(const nlohmann::json& body);

}  // namespace pelmar

#pragma once
// Pages the service publishes for its users' clients (a folder's deposit page; later the request
// page). Each is rendered from a template that escapes every value it is given, and answered
// under strict headers: nothing loads but the pages' own stylesheet, forms post only back to the
// service, no other site may frame the page, it is never sniffed, sent on as a referrer or kept.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "http/api.h"

namespace pelmar {

inline constexpr const char* kPublicStylesheetPath = "/public/style.css";

// The page a template makes with these values: objects and lists open sections, false, null and
// empty lists close them, every other value is written as HTML-escaped text. A template that
// could write a value unescaped (`{{{…}}}`, `{{&…}}`, a change of delimiters, a partial) is a
// programming fault: it throws std::logic_error, as does one that does not parse.
std::string render_page(std::string_view page_template, const nlohmann::json& values);

// A page answer with the public pages' headers.
Reply page_reply(int status, std::string html);
// A page of one heading and one notice (a refusal, a link no longer valid), under those headers.
Reply notice_page(int status, const std::string& heading, const std::string& message, const std::string& stylesheet);
// 303 to a page of the service (after a form is posted), under the same headers.
Reply see_other(const std::string& location);

// The stylesheet every public page links to.
void add_public_page_routes(Api& api);

}  // namespace pelmar

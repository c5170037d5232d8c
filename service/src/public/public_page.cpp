/*
 * Renders the public HTML pages and gives them their shared headers. A template is first checked
 * for unescaped tags, then parsed, then filled from JSON converted to mustache data. page_reply
 * wraps the resulting HTML, and both notices and redirects are built on it. The stylesheet is
 * served from a constant by its own route.
 */
#include "public/public_page.h"

#include <kainjow/mustache.hpp>
#include <stdexcept>

namespace pelmar {

namespace {
namespace mustache = kainjow::mustache;

// `default-src 'none'` leaves out scripts, images, fonts and frames; the stylesheet is the
// service's own, and a form may post only back to it.
constexpr const char* kPolicy = "default-src 'none'; style-src 'self'; form-action 'self'; frame-ancestors 'none'";

// Kept in a file of its own for the browser: `style-src 'self'` blocks inline styles, so a style
// block or attribute in a template would have no effect.
constexpr const char* kStylesheet =
    R"css(body{margin:0;font-family:system-ui,sans-serif;color:#1a1a1a;background:#f6f7f9;line-height:1.45}
main{max-width:40rem;margin:0 auto;padding:1.5rem 1rem 3rem}
h1{font-size:1.5rem;margin:.5rem 0 1rem}
h2{font-size:1.1rem;margin:0 0 .25rem}
.company{color:#4a5060;margin:0}
.piece{background:#fff;border:1px solid #dde1e8;border-radius:.5rem;padding:1rem;margin:1rem 0}
.status{font-weight:600;margin:.25rem 0}
.pending{color:#8a5a00}
.ok{color:#1e6b34}
.reason{background:#fff6e5;border-left:3px solid #d08c00;padding:.5rem .75rem}
.help{color:#4a5060;font-size:.9rem}
label{display:block;margin:.75rem 0 .25rem}
button{margin-top:.75rem;padding:.5rem 1rem;border:0;border-radius:.375rem;background:#1f3b8a;color:#fff;font-size:1rem}
.notice{background:#fff;border:1px solid #dde1e8;border-radius:.5rem;padding:1rem}
)css";

// Converts recursively, since objects and lists may hold one another. Null becomes false, so a
// section on it stays closed.
mustache::data to_data(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::object: {
      mustache::data out = mustache::data::type::object;
      for (const auto& [key, value] : v.items()) out.set(key, to_data(value));
      return out;
    }
    case nlohmann::json::value_t::array: {
      mustache::data out = mustache::data::type::list;
      for (const auto& item : v) out.push_back(to_data(item));
      return out;
    }
    case nlohmann::json::value_t::boolean:
      return v.get<bool>() ? mustache::data::type::bool_true : mustache::data::type::bool_false;
    case nlohmann::json::value_t::null: return mustache::data::type::bool_false;
    case nlohmann::json::value_t::string: return v.get<std::string>();
    // Numbers end up here and become their JSON text: 12 gives "12", and 0 gives the text "0"
    // rather than false.
    default: return v.dump();
  }
}

// Every tag of a template must be an escaped variable, a section or a comment.
void refuse_unescaped_tags(std::string_view t) {
  // Looks at the character right after each `{{`. In `{{heading}}` it is `h` and passes; in
  // `{{{heading}}}` it is a third brace and throws. A template that ends in `{{` yields '\0' here
  // and is left to the parser.
  for (size_t at = t.find("{{"); at != std::string_view::npos; at = t.find("{{", at + 2)) {
    const char next = at + 2 < t.size() ? t[at + 2] : '\0';
    if (next == '{' || next == '&' || next == '=' || next == '>')
      throw std::logic_error("a public page template writes a value unescaped");
  }
}

std::vector<std::pair<std::string, std::string>> page_headers() {
  return {{"Content-Security-Policy", kPolicy},
          {"Referrer-Policy", "no-referrer"},
          {"Cache-Control", "no-store"},
          {"X-Frame-Options", "DENY"}};
}
}  // namespace

std::string render_page(std::string_view page_template, const nlohmann::json& values) {
  refuse_unescaped_tags(page_template);
  mustache::mustache tmpl{std::string(page_template)};
  if (!tmpl.is_valid()) throw std::logic_error("a public page template does not parse: " + tmpl.error_message());
  return tmpl.render(to_data(values));
}

Reply page_reply(int status, std::string html) {
  Reply r = Reply::file(std::move(html), "text/html; charset=utf-8");
  r.status = status;
  // This replaces the whole header list, so a header of one particular answer has to be added
  // after page_reply returns, as see_other does with Location.
  r.headers = page_headers();
  return r;
}

Reply notice_page(int status, const std::string& heading, const std::string& message, const std::string& stylesheet) {
  // The stylesheet's address is a value like the others and is escaped within its attribute.
  static constexpr const char* kNotice = R"html(<!doctype html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{heading}}</title>
<link rel="stylesheet" href="{{stylesheet}}">
</head>
<body>
<main>
<h1>{{heading}}</h1>
<p class="notice">{{message}}</p>
</main>
</body>
</html>
)html";
  return page_reply(status,
                    render_page(kNotice, {{"heading", heading}, {"message", message}, {"stylesheet", stylesheet}}));
}

Reply see_other(const std::string& location) {
  // A 303 makes the browser fetch the location with GET, so reloading the page it lands on does
  // not post the form again.
  Reply r = page_reply(303, "");
  r.headers.emplace_back("Location", location);
  return r;
}

void add_public_page_routes(Api& api) {
  api.add("GET", kPublicStylesheetPath, Access::Public, [](Call&) {
    Reply r = Reply::file(kStylesheet, "text/css; charset=utf-8");
    // The stylesheet gets the same headers as the pages, `no-store` included, so browsers fetch it
    // again rather than keep it.
    r.headers = page_headers();
    return r;
  });
}

}  // namespace pelmar

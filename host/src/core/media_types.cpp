/*
 * Maps a path to a media type by its last extension, with a generic byte stream for a missing or
 * unknown one.
 */
#include "media_types.h"

#include <array>
#include <utility>

namespace pelmar {

std::string_view media_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> types{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".jpg", "image/jpeg"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".pfb", "application/x-font-type1"},
      {".wasm", "application/wasm"},
      {".bcmap", "application/octet-stream"},
      {".icc", "application/vnd.iccprofile"},
      {".map", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".webmanifest", "application/manifest+json"},
  }};
  const auto slash = path.rfind('/');
  // Cutting at the last slash first keeps a dot in a directory name from counting: "/v1.2/readme"
  // has no extension.
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    const auto ext = name.substr(dot);
    for (const auto& [known, type] : types) {
      // The comparison is case-sensitive and includes the dot: "app.js.map" gives ".map" and so
      // application/json, while "LOGO.PNG" falls through to the default.
      if (ext == known) return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace pelmar

#include "common/file_names.h"

#include "common/utf.h"

namespace pelmar {

namespace {
constexpr size_t kMaxCharacters = 100;

bool refused_in_names(char32_t c) {
  if (c <= 0x1f || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029) return true;
  return std::u32string_view(U"\"\\/;:*?<>|").find(c) != std::u32string_view::npos;
}

bool ends_with_pdf(const std::u32string& s) {
  if (s.size() < 4) return false;
  const auto tail = s.substr(s.size() - 4);
  return tail[0] == U'.' && (tail[1] == U'p' || tail[1] == U'P') && (tail[2] == U'd' || tail[2] == U'D') &&
         (tail[3] == U'f' || tail[3] == U'F');
}
}  // namespace

std::string clean_file_stem(std::string_view title) {
  // Bytes that are not UTF-8 cannot be part of a title the service accepted; nothing is kept of them.
  const auto decoded = decode_utf8(title);
  if (!decoded) return "";
  std::u32string spaced;
  for (char32_t c : *decoded) {
    const bool space = refused_in_names(c) || is_js_space(c);
    if (space) {
      if (spaced.empty() || spaced.back() != U' ') spaced.push_back(U' ');
    } else {
      spaced.push_back(c);
    }
  }
  auto stem = trim_js(spaced);
  if (ends_with_pdf(stem)) stem = trim_js(stem.substr(0, stem.size() - 4));
  // Whole characters: a character outside the basic plane is never cut in two.
  if (stem.size() > kMaxCharacters) stem = trim_js(stem.substr(0, kMaxCharacters));
  return encode_utf8(stem);
}

std::string signed_file_name(std::string_view title, std::int64_t seq) {
  auto stem = clean_file_stem(title);
  if (stem.empty()) stem = "document";
  return stem + (seq > 0 ? " - signé" : "") + ".pdf";
}

std::string attachment_disposition(std::string_view name) {
  static const char* hex = "0123456789ABCDEF";
  std::string plain, encoded;
  for (unsigned char c : name) {
    const bool safe = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      std::string_view("-._~").find(char(c)) != std::string_view::npos;
    if (safe) {
      encoded.push_back(char(c));
    } else {
      encoded.push_back('%');
      encoded.push_back(hex[c >> 4]);
      encoded.push_back(hex[c & 15]);
    }
    // Past ASCII, and the quote and backslash that would end the plain name, become underscores.
    if (c < 0x80 && c >= 0x20 && c != '"' && c != '\\') plain.push_back(char(c));
    else if ((c & 0xC0) != 0x80) plain.push_back('_');
  }
  return "attachment; filename=\"" + plain + "\"; filename*=UTF-8''" + encoded;
}

std::string folder_archive_name(std::string_view title) {
  auto stem = clean_file_stem(title);
  if (stem.empty()) stem = "dossier";
  return "Dossier - " + stem + ".zip";
}

}  // namespace pelmar

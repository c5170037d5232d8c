#include "company/invoice_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <regex>

#include "common/numbers.h"
#include "common/utf.h"

namespace pelmar {

namespace {
using nlohmann::json;

constexpr size_t kMaxLines = 500;
constexpr size_t kMaxInflated = 16 * 1024 * 1024;

std::optional<std::string> inflate_stream(std::string_view data) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return std::nullopt;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = uInt(data.size());
  std::string out;
  char buffer[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - zs.avail_out);
    if (out.size() > kMaxInflated) rc = Z_MEM_ERROR;
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

// The streams of the file, deflated ones inflated; others kept as they are.
std::vector<std::string> content_streams(std::string_view pdf) {
  std::vector<std::string> streams;
  size_t at = 0;
  while ((at = pdf.find("stream", at)) != std::string_view::npos) {
    if (at >= 3 && pdf.substr(at - 3, 3) == "end") {
      at += 6;
      continue;
    }
    size_t begin = at + 6;
    if (begin < pdf.size() && pdf[begin] == '\r') ++begin;
    if (begin < pdf.size() && pdf[begin] == '\n') ++begin;
    const size_t end = pdf.find("endstream", begin);
    if (end == std::string_view::npos) break;
    const size_t dict = pdf.rfind("<<", at);
    const bool deflated = dict != std::string_view::npos && pdf.substr(dict, at - dict).find("/FlateDecode") != std::string_view::npos;
    auto data = pdf.substr(begin, end - begin);
    if (deflated) {
      if (auto inflated = inflate_stream(data)) streams.push_back(*inflated);
    } else {
      streams.emplace_back(data);
    }
    at = end + 9;
  }
  return streams;
}

// Text bytes as the standard fonts show them: UTF-16 with its mark, else the Windows code page.
std::string text_of_bytes(const std::string& bytes) {
  std::u32string out;
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF) {
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) out += char32_t((uint8_t(bytes[i]) << 8) | uint8_t(bytes[i + 1]));
    return encode_utf8(out);
  }
  static const char32_t k80[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                   0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                   0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  for (unsigned char c : bytes) out += c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : char32_t(c);
  return encode_utf8(out);
}

class ContentReader {
 public:
  explicit ContentReader(std::string_view s) : s_(s) {}

  void run(std::vector<std::string>& lines) {
    while (i_ < s_.size() && lines.size() < kMaxLines) {
      const char c = s_[i_];
      if (c == '(') {
        operands_.push_back(literal());
      } else if (c == '<' && i_ + 1 < s_.size() && s_[i_ + 1] != '<') {
        operands_.push_back(hex());
      } else if (c == '[' || c == ']') {
        if (c == ']') in_array_ = false;
        else in_array_ = true;
        ++i_;
      } else if (c == '%') {
        while (i_ < s_.size() && s_[i_] != '\n' && s_[i_] != '\r') ++i_;
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'' || c == '"' || c == '*') {
        size_t b = i_;
        while (i_ < s_.size() && (std::isalpha(static_cast<unsigned char>(s_[i_])) || s_[i_] == '*' || s_[i_] == '\'' || s_[i_] == '"')) ++i_;
        op(std::string(s_.substr(b, i_ - b)), lines);
      } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
        size_t b = i_;
        ++i_;
        while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.')) ++i_;
        // A wide negative kerning inside a TJ array stands for a space between words.
        if (in_array_) {
          try {
            if (std::stod(std::string(s_.substr(b, i_ - b))) < -200) operands_.push_back(" ");
          } catch (...) {
          }
        }
      } else {
        ++i_;
      }
    }
    flush(lines);
  }

 private:
  std::string literal() {
    std::string out;
    int depth = 0;
    ++i_;
    while (i_ < s_.size()) {
      char c = s_[i_++];
      if (c == '\\' && i_ < s_.size()) {
        char e = s_[i_++];
        switch (e) {
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case '\r': if (i_ < s_.size() && s_[i_] == '\n') ++i_; break;
          case '\n': break;
          default:
            if (e >= '0' && e <= '7') {
              int v = e - '0';
              for (int k = 0; k < 2 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7'; ++k) v = v * 8 + (s_[i_++] - '0');
              out += char(v & 0xFF);
            } else {
              out += e;
            }
        }
      } else if (c == '(') {
        ++depth;
        out += c;
      } else if (c == ')') {
        if (depth-- == 0) break;
        out += c;
      } else {
        out += c;
      }
    }
    return text_of_bytes(out);
  }

  std::string hex() {
    ++i_;
    std::string digits, bytes;
    while (i_ < s_.size() && s_[i_] != '>') {
      if (std::isxdigit(static_cast<unsigned char>(s_[i_]))) digits += s_[i_];
      ++i_;
    }
    ++i_;
    if (digits.size() % 2) digits += '0';
    for (size_t k = 0; k < digits.size(); k += 2) bytes += char(std::stoi(digits.substr(k, 2), nullptr, 16));
    return text_of_bytes(bytes);
  }

  void op(const std::string& name, std::vector<std::string>& lines) {
    if (name == "Tj" || name == "TJ") {
      for (auto& o : operands_) line_ += o;
    } else if (name == "'" || name == "\"") {
      flush(lines);
      for (auto& o : operands_) line_ += o;
    } else if (name == "Td" || name == "TD" || name == "T*" || name == "Tm" || name == "ET" || name == "BT") {
      flush(lines);
    }
    operands_.clear();
  }

  void flush(std::vector<std::string>& lines) {
    auto decoded = decode_utf8(line_);
    line_.clear();
    if (!decoded) return;
    auto trimmed = encode_utf8(trim_js(*decoded));
    if (!trimmed.empty() && lines.size() < kMaxLines) lines.push_back(trimmed);
  }

  std::string_view s_;
  size_t i_ = 0;
  bool in_array_ = false;
  std::vector<std::string> operands_;
  std::string line_;
};

std::string lower_ascii(std::string s) {
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
  return s;
}

// Cuts a UTF-8 text to at most `max` UTF-16 code units, whole characters only.
std::string cut(const std::string& text, size_t max) {
  auto decoded = decode_utf8(text);
  if (!decoded) return "";
  std::u32string out;
  size_t units = 0;
  for (char32_t c : *decoded) {
    const size_t n = c > 0xFFFF ? 2 : 1;
    if (units + n > max) break;
    units += n;
    out += c;
  }
  return encode_utf8(trim_js(out));
}
}  // namespace

std::vector<std::string> pdf_text_lines(std::string_view pdf) {
  std::vector<std::string> lines;
  for (const auto& stream : content_streams(pdf)) {
    if (stream.find("BT") == std::string::npos) continue;
    ContentReader(stream).run(lines);
    if (lines.size() >= kMaxLines) break;
  }
  return lines;
}

json read_invoice_lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += lower_ascii(l) + "\n";
  const std::string kind = std::regex_search(all, std::regex(R"(\bfacture\b)")) ? "FACTURE"
                           : std::regex_search(all, std::regex(R"(\bdevis\b)")) ? "DEVIS"
                                                                                : "AUTRE";
  // A sold line ends with its unit price in euros; totals, taxes, deposits and discounts are not sold lines.
  static const std::regex priced(R"(^(.*?[^\s:.\-])[\s:.\-]+((?:\d{1,3}(?: \d{3})+|\d+)(?:[.,]\d{1,2})?) ?(?:€|EUR|euros?)(?: ?HT)?$)");
  static const std::regex not_sold(R"(\b(total|sous-total|tva|acompte|remise|net a payer|net à payer|montant|reste)\b)");
  json sold = json::array();
  for (const auto& raw : lines) {
    auto line = replace_all(replace_all(replace_all(raw, "\xC2\xA0", " "), "\xE2\x80\x94", "-"), "\xE2\x80\x93", "-");
    if (std::regex_search(lower_ascii(line), not_sold)) continue;
    std::smatch m;
    if (!std::regex_match(line, m, priced)) continue;
    sold.push_back({{"label", cut(m[1].str(), 2000)}, {"unitPriceText", cut(m[2].str(), 200)}});
  }
  std::string address = "INCONNU";
  if (std::regex_search(all, std::regex(R"(\b(vous|votre|vos)\b)"))) address = "VOUS";
  else if (std::regex_search(all, std::regex(R"(\b(tu|te|ton|ta|tes|toi)\b)"))) address = "TU";
  return {{"kind", kind}, {"lines", sold}, {"clientAddress", address}};
}

json extraction_of(const json& reading, bool any_text) {
  if (!any_text) return {{"ok", false}, {"reason", "ILLISIBLE"}};
  if (reading["kind"] == "AUTRE") return {{"ok", false}, {"reason", "PAS_UNE_FACTURE"}};
  json offers = json::array();
  for (const auto& line : reading["lines"]) {
    if (offers.size() >= 20) break;
    const auto label = cut(line["label"].get<std::string>(), 80);
    if (label.empty()) continue;
    json price = nullptr;
    if (line["unitPriceText"].is_string()) {
      auto cents = parse_amount_cents(line["unitPriceText"].get<std::string>());
      if (cents && *cents <= 100'000'000) price = *cents;
    }
    offers.push_back({{"label", label}, {"priceCents", price}});
  }
  const auto& address = reading["clientAddress"];
  return {{"ok", true},
          {"extraction",
           {{"kind", reading["kind"]}, {"offers", offers}, {"clientAddress", address == "INCONNU" ? json(nullptr) : address}}}};
}

}  // namespace pelmar

// The reading assistant's rules on any words a client may write (on the request page, pasted or
// forwarded) against a small catalog: at most 30 lines, labels of at most 200 characters, a
// quantity only when positive, and never a crash or a hang.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/utf.h"
#include "requests/request_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmar;
  static const std::vector<CatalogEntry> catalog{
      {"i1", "Tuile", "ARTICLE", "PIECE", "NORMAL", 250, 10, 5, 1000},
      {"i2", "Pose de carrelage", "PRESTATION", "M2", "NORMAL", 4000, 30, std::nullopt, 0},
      {"i3", "Débouchage", "PRESTATION", "FORFAIT", "NORMAL", 9000, 90, std::nullopt, 0}};
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto u =
      understand_request(text, std::nullopt, {{"i1", std::string(text.substr(0, 12))}}, std::nullopt, catalog, 20820);
  if (u.lines.size() > 30) std::abort();
  for (const auto& l : u.lines) {
    const auto decoded = decode_utf8(l.label);
    if (l.label.size() > 4 * 200 || (decoded && utf16_length(*decoded) > 200)) std::abort();
    if (l.qty_milli && *l.qty_milli <= 0) std::abort();
  }
  return 0;
}

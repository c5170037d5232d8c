// What the assistant understands of any text (dictation and voice notes): lines within their
// rules, a summary within its length, never a crash or a hang.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assistant/understanding.h"
#include "common/numbers.h"
#include "common/utf.h"

// Feeds one input to both readings, understand_order and suggestion_of; having no answer is
// allowed, while an answer that breaks its rules aborts so that libFuzzer keeps the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmar;
  static const std::vector<KnownItem> catalog = {
      {"a1", "Pose de carrelage", "M2", "NORMAL", 4500},
      {"a2", "Main d'œuvre", "HEURE", "NORMAL", 4000},
      {"a3", "Joint silicone", "PIECE", "NORMAL", 850},
  };
  static const std::vector<KnownClient> clients = {{"c1", "Zoruv"}, {"c2", "Boulangerie Martin"}};
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto order = understand_order(text, catalog, clients)) {
    // An order without lines must come back as no order at all.
    if (order->lines.empty() || order->lines.size() > kMaxHeardLines) std::abort();
    for (const auto& l : order->lines) {
      // Quantities are in thousandths, so the upper bound is a million units. The label is decoded
      // here first, which lets the length check below dereference the result.
      if (l.qty_milli < 1 || l.qty_milli > 1'000'000'000 || l.label.empty() || !decode_utf8(l.label)) std::abort();
      // For a unit counted whole, 2000 passes and 1500 aborts.
      if (!unit_allows_fractions(l.unit) && l.qty_milli % 1000 != 0) std::abort();
      if (decode_utf8(l.label)->size() > 200) std::abort();
    }
    if (order->client_heard && !decode_utf8(*order->client_heard)) std::abort();
  }
  if (const auto s = suggestion_of(text, catalog)) {
    const auto summary = decode_utf8(s->summary);
    if (!summary || summary->empty() || summary->size() > kMaxSummaryChars) std::abort();
  }
  return 0;
}

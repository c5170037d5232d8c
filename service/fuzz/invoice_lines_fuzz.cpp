// The reading of an old invoice's text lines into the prefill's extraction: the regular
// expressions and the price parser, on any lines a PDF may show.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "company/invoice_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') lines.emplace_back();
    else lines.back() += char(data[i]);
  }
  const auto answer = pelmar::extraction_of(pelmar::read_invoice_lines(lines), true);
  // The extraction's contract: at most 20 offers, labels of 1 to 80 characters, prices within bounds.
  if (answer["ok"] == true) {
    const auto& offers = answer["extraction"]["offers"];
    if (offers.size() > 20) std::abort();
    for (const auto& offer : offers) {
      const auto& label = offer["label"].get_ref<const std::string&>();
      if (label.empty() || label.size() > 80 * 3) std::abort();
      if (!offer["priceCents"].is_null() && (offer["priceCents"] < 0 || offer["priceCents"] > 100'000'000))
        std::abort();
    }
  }
  (void)answer.dump();
  return 0;
}

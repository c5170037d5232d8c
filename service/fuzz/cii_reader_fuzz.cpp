// The reading of a supplier's structured invoice, on any bytes the platform may hand over: it
// answers nothing or an invoice whose credit notes are never positive, and never crashes or hangs.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "einvoice/cii_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmar;
  const auto read = read_cii(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read) return 0;
  if (read->is_credit_note && read->total_ttc_cents && *read->total_ttc_cents > 0) std::abort();
  if (read->number && read->number->size() > 4 * 60) std::abort();
  if (!read->total_ttc_cents && !read->amounts_to_check) std::abort();
  return 0;
}

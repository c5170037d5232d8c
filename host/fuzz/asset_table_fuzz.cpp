// The asset table's answer to any request path the web view may ask for: always a file
// of the table (the page itself at worst), whole, with a media type.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "asset_table.h"

namespace pelmar {
AssetTable fixture_assets();  // the table of host/tests/fixtures/dist
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto table = pelmar::fixture_assets();
  const auto result = pelmar::serve(table, std::string_view(reinterpret_cast<const char*>(data), size));
  if (!result) std::abort();
  const auto& served = result.value();
  const auto* entry = table.find(served.path);
  if (entry == nullptr || served.body.size() != entry->size || served.media_type.empty()) std::abort();
  return 0;
}

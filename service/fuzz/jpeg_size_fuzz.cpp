// A photo's size read from its JPEG header, on any bytes: a size of at least one pixel a side,
// or none, never a crash or a hang.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "field/jpeg_size.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto found = pelmar::jpeg_size(bytes);
  if (found && (found->width < 1 || found->height < 1)) std::abort();
  return 0;
}

// A file a client deposits, typed from its first bytes and scanned as the file helper scans it
// (files/file_scan.h): an image decoded whole, a PDF opened by qpdf. Whatever the bytes, the
// verdict is a value: no crash, no hang, and a clean verdict only for a type the service keeps.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/file_scan.h"
#include "files/file_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto type = pelmar::file_type_of(bytes);
  const auto verdict = pelmar::scan_file(bytes);
  if (verdict.clean && !type) std::abort();
  if (verdict.clean && pelmar::holds_antivirus_test_signature(bytes)) std::abort();
  return 0;
}

// The typing of a report's file by its first bytes and the length its container announces, on
// any bytes a device may send: an answer or none, never a crash, a hang or a read past the end.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/report_media.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelmar;
  // A copy of its own size, so that the sanitizer sees any read past the end.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view view(bytes);
  const auto media = report_media_of(view);
  if (media && *media == ReportMedia::Jpeg && size < 3) std::abort();
  for (const auto kind : {ReportMedia::Ogg, ReportMedia::Mp4, ReportMedia::WebM}) {
    const auto ms = container_duration_ms(kind, view);
    if (ms && *ms < 0) std::abort();
  }
  return 0;
}

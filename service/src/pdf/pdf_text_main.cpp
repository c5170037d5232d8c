// pelmar-pdf-text: reads a PDF on standard input and writes the lines of text it shows,
// one a line. The service runs it once for each uploaded file (pdf_text_apart.h), so that
// a file that would make the PDF library take all memory or time ends this process,
// never the service: it limits itself before it reads a byte.
#include <cstdio>
#include <string>

#include "common/helper_limits.h"
#include "pdf/pdf_text.h"

#if defined(__SANITIZE_ADDRESS__)
#define PELMAR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMAR_ASAN 1
#endif
#endif

#ifdef PELMAR_ASAN
// The sanitizers reserve terabytes of address space, so there the bound is on resident memory.
extern "C" const char* __asan_default_options() { return "hard_rss_limit_mb=768"; }
#endif

namespace {
constexpr std::size_t kMaxInput = 8 * 1024 * 1024;  // above the upload limit of every route
constexpr std::size_t kMaxMemory = 768ull * 1024 * 1024;
constexpr unsigned kMaxCpuSeconds = 5;
}  // namespace

int main() {
  pelmar::limit_this_helper(kMaxCpuSeconds, kMaxMemory);
  const auto pdf = pelmar::read_standard_input(kMaxInput);
  if (!pdf) return 2;
  std::string out;
  for (const auto& line : pelmar::pdf_text_lines(*pdf)) out += line + '\n';
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

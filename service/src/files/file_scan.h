#pragma once
// The deposit scanner: a deterministic stand-in for the antivirus and file checks a hosted
// service would run on what a client deposits. A file passes when it holds no antivirus test
// signature and reads whole as what its first bytes say: an image decoded to its last pixel
// (40 megapixels at most), a PDF that qpdf opens as it is, unencrypted, without JavaScript,
// launch actions, embedded files, rich media or a dynamic form. Anything else is refused.
// The scanning itself runs in the file helper's process (file_helper.h).
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmar {

inline constexpr std::uint64_t kScanMaxPixels = 40'000'000;
inline constexpr std::uint32_t kScanMaxSide = 20'000;

struct ScanVerdict {
  bool clean = false;
  // Why not: VIRUS, ILLISIBLE, TROP_GRAND, PROTEGE, CONTENU_ACTIF, TYPE_INCONNU.
  std::string reason;
  // Of an image, in pixels; of a PDF, its first page in points.
  std::uint32_t width = 0, height = 0;
};

// Whether the bytes hold the industry's harmless antivirus test file, anywhere.
bool holds_antivirus_test_signature(std::string_view bytes);

ScanVerdict scan_file(std::string_view bytes);

}  // namespace pelmar

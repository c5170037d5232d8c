/*
 * Reads a JPEG's width and height through the TurboJPEG header call, giving nullopt for whatever
 * it cannot measure.
 */
#include "field/jpeg_size.h"

#include <turbojpeg.h>

#include <memory>

namespace pelmar {

std::optional<PixelSize> jpeg_size(std::string_view bytes) {
  // The library takes the length as unsigned long, which is 32 bits wide on some platforms; a
  // longer input is refused rather than cut by the cast below.
  if (bytes.empty() || bytes.size() > 0xFFFFFFFFul) return std::nullopt;
  // The unique_ptr destroys the decompressor on each return path below.
  const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
  if (!handle) return std::nullopt;
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling, &colorspace) != 0)
    return std::nullopt;
  if (width <= 0 || height <= 0) return std::nullopt;
  return PixelSize{width, height};
}

}  // namespace pelmar

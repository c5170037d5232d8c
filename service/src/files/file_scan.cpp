/*
 * Decides whether a deposited file is accepted, and measures it. scan_file looks for the antivirus
 * test signature, finds the type from the bytes and passes them to the scanner for that type.
 * Image scanners check the announced dimensions before decoding, so a small file cannot demand a
 * huge picture; the PDF scanner maps the examination's refusals and facts to the verdict's
 * reasons. A refusal carries a reason and zero dimensions.
 */
#include "files/file_scan.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <variant>

#include "company/images.h"
#include "files/file_types.h"
#include "pdf/pdf_examine.h"

namespace pelmar {

namespace {
// The standard test string, kept in two halves so that this source is not itself taken for one.
const std::string& test_signature() {
  static const std::string s =
      std::string(R"(X5O!P%@AP[4\PZX54(P^)7CC)7}$EICAR)") + "-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";
  return s;
}

ScanVerdict refused(const char* reason) { return {false, reason, 0, 0}; }

// Needs four bytes from at. Going through uint8_t keeps bytes of 0x80 and above from being
// sign-extended: 00 00 04 B0 gives 1200.
std::uint32_t be32(std::string_view b, size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Both limits count: 8000 by 5000 is exactly 40 million and passes, while 20000 by 20000 has
// allowed sides but too many pixels.
bool within_pixels(std::uint64_t w, std::uint64_t h) {
  return w > 0 && h > 0 && w <= kScanMaxSide && h <= kScanMaxSide && w * h <= kScanMaxPixels;
}

ScanVerdict scan_png(std::string_view b) {
  // A PNG's width is at bytes 16 to 19 and its height at 20 to 23, hence the 24 bytes needed
  // before reading them.
  if (b.size() < 24) return refused("ILLISIBLE");
  const auto w = be32(b, 16), h = be32(b, 20);
  if (!within_pixels(w, h)) return refused("TROP_GRAND");
  switch (check_png(b, {1, 1, kScanMaxSide, kScanMaxSide})) {
    case PngCheck::Ok: return {true, "", w, h};
    case PngCheck::OutOfBounds: return refused("TROP_GRAND");
    case PngCheck::NotPng: break;
  }
  return refused("ILLISIBLE");
}

// libjpeg reports a fatal error by calling error_exit, which must not return; a warning (data
// missing at the end, a damaged segment it papers over) counts as damage too.
struct JpegErrors {
  // Must stay the first member: jpeg_fail casts the library's pointer to base back to the whole
  // JpegErrors.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};
[[noreturn]] void jpeg_fail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
// libjpeg gives warnings a negative level; trace messages, at zero or above, are ignored.
void jpeg_message(j_common_ptr info, int level) {
  if (level < 0) jpeg_fail(info);
}
void jpeg_silent(j_common_ptr) {}

ScanVerdict scan_jpeg(std::string_view b) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = jpeg_fail;
  errors.base.emit_message = jpeg_message;
  errors.base.output_message = jpeg_silent;
  // Volatile because these change after setjmp and are read after a longjmp, when ordinary locals
  // would have indeterminate values.
  volatile int outcome = 0;  // 1 whole, 2 too large
  volatile std::uint32_t width = 0, height = 0;
  jpeg_create_decompress(&info);
  // jpeg_fail comes back here with 1, which skips the decoding and leaves outcome at 0, so the
  // file is ILLISIBLE. Keep objects with destructors out of this block, since the jump would not
  // run them.
  if (setjmp(errors.jump) == 0) {
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(b.data()), static_cast<unsigned long>(b.size()));
    jpeg_read_header(&info, TRUE);
    width = info.image_width;
    height = info.image_height;
    if (!within_pixels(width, height)) {
      outcome = 2;
    } else {
      jpeg_start_decompress(&info);
      // From the library's own pool, which jpeg_destroy_decompress frees whichever way it ends.
      JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                  info.output_width * JDIMENSION(info.output_components), 1);
      while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
      jpeg_finish_decompress(&info);
      // Set only after the finish call, which can itself still meet damage and jump.
      outcome = 1;
    }
  }
  jpeg_destroy_decompress(&info);
  if (outcome == 2) return refused("TROP_GRAND");
  if (outcome == 1) return {true, "", width, height};
  return refused("ILLISIBLE");
}

ScanVerdict scan_pdf(std::string_view b) {
  const auto examined = pdf::examine_pdf(b, 1 << 20);
  if (const auto* refusal = std::get_if<pdf::PdfRefusal>(&examined))
    return refused(*refusal == pdf::PdfRefusal::Protected     ? "PROTEGE"
                   : *refusal == pdf::PdfRefusal::DynamicForm ? "CONTENU_ACTIF"
                                                              : "ILLISIBLE");
  const auto& facts = std::get<pdf::PdfFacts>(examined);
  if (facts.active_content) return refused("CONTENU_ACTIF");
  const auto& first = facts.pages.front();
  return {true, "", std::uint32_t(first.shown_width()), std::uint32_t(first.shown_height())};
}
}  // namespace

bool holds_antivirus_test_signature(std::string_view bytes) {
  return bytes.find(test_signature()) != std::string_view::npos;
}

ScanVerdict scan_file(std::string_view bytes) {
  // Comes before the type test, so the signature gives VIRUS even inside a valid image or an
  // unknown type.
  if (holds_antivirus_test_signature(bytes)) return refused("VIRUS");
  const auto type = file_type_of(bytes);
  if (!type) return refused("TYPE_INCONNU");
  switch (*type) {
    case FileType::Jpeg: return scan_jpeg(bytes);
    case FileType::Png: return scan_png(bytes);
    case FileType::Pdf: return scan_pdf(bytes);
  }
  return refused("TYPE_INCONNU");
}

}  // namespace pelmar
